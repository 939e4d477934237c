// Every title the screens show has all its glyphs in the bundled title face, so no
// title mixes in another face or shows boxes.
#include "scene_rig.h"
#include "scenes/boot/boot_scene.h"
#include "scenes/common/bind_account_dialog.h"
#include "scenes/lobby/hall_scene.h"
#include "stage/label.h"
#include "ui/theme/palette.h"

#include <QFile>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QRawFont>

namespace {

const QRawFont& title_face() {
    static const QRawFont raw = [] {
        QFile file(Palette::FONT_TITLE.file.toString());
        return file.open(QIODevice::ReadOnly) ? QRawFont(file.readAll(), 32) : QRawFont();
    }();
    return raw;
}

QString missing_glyphs(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (!c.isSpace() && !title_face().supportsCharacter(c)) out += c;
    return out;
}

// The texts of every label on the stage, shown or not, drawn in the title face.
QStringList title_texts(QGraphicsScene* scene) {
    QStringList out;
    for (QGraphicsItem* item : scene->items())
        if (auto* label = qgraphicsitem_cast<Label*>(item))
            if (!label->text().isEmpty() &&
                label->theme_font().family() == Palette::FONT_TITLE.family.toString())
                out << label->text();
    return out;
}

}  // namespace

class TitleFaceGlyphsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(title_face().isValid()); }

    void titles_on_the_screens_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");  // some of the titles the walk must find
        QTest::newRow("login screen and overlay")
            << BootScene::PATH << QStringList{BootScene::BRAND, QStringLiteral("请把手机横过来")};
        QTest::newRow("hall with its dialogs")
            << HallScene::PATH
            << QStringList{QStringLiteral("更多游戏"), QStringLiteral("设置账号密码"), QStringLiteral("余额不足")};
    }
    void titles_on_the_screens() {
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        SceneRig rig;
        if (path == HallScene::PATH) QVERIFY(rig.sign_in("glyphs"));
        rig.show(path);
        bool paid = false, answered = false;
        if (path == HallScene::PATH) {
            QVERIFY(rig.pump([&] { return rig.find("ComingSoon") != nullptr; }));
            new BindAccountDialog(rig.host().current());
            store(rig.ui().offer_deposit(QStringLiteral("开房")), &paid, &answered);
            rig.settle(5);
        }
        const QStringList titles = title_texts(rig.stage().scene());
        if (path == HallScene::PATH) Q_EMIT rig.ui()._confirm_done(false);
        for (const QString& t : expected) QVERIFY2(titles.contains(t), qPrintable(titles.join(u'|')));
        for (const QString& t : titles) QVERIFY2(missing_glyphs(t).isEmpty(), qPrintable(t + ": " + missing_glyphs(t)));
    }

    // Titles that only a flow against the server brings up.
    void titles_of_flows_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("guest sign-in refused") << QStringLiteral("游客号登不上");
    }
    void titles_of_flows() {
        QFETCH(QString, text);
        QVERIFY2(missing_glyphs(text).isEmpty(), qPrintable(missing_glyphs(text)));
    }
};

QTEST_MAIN(TitleFaceGlyphsTest)
#include "title_face_glyphs_test.moc"
