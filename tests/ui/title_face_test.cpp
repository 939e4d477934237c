// The bundled title face: compiled in, registered at start-up, chosen by every title
// font, with the body text left on Debian's Noto.
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>

namespace {

// The family that the bundled file itself carries.
QString bundled_family() {
    // Read straight from the resource bytes, so the name does not depend on the font database. A
    // file that will not open gives an empty string.
    QFile file(Palette::FONT_TITLE.file.toString());
    return file.open(QIODevice::ReadOnly) ? QRawFont(file.readAll(), 32).familyName() : QString();
}

}  // namespace

class TitleFaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the test and data functions, so the font database and the themes they read
    // are already set up.
    void initTestCase() { Themes::install(); }

    void resource_carries_the_family_the_palette_names() {
        QFile file(Palette::FONT_TITLE.file.toString());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QRawFont raw(file.readAll(), 32);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), Palette::FONT_TITLE.family.toString());
        // Loading a QRawFont from bytes registers nothing, so this separately proves that the
        // install step registered the family.
        QVERIFY(QFontDatabase::families().contains(Palette::FONT_TITLE.family.toString()));
    }

    void fonts_resolve_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("family");
        const QString title = bundled_family();
        // Ends the function before a title row is added, since those rows have nothing to expect
        // without a family name.
        QVERIFY(!title.isEmpty());
        QTest::newRow("title face") << UIStyle::font_of(Palette::FONT_TITLE).at(40) << title;
        QTest::newRow("dark TitleLabel") << Themes::dark()->font("TitleLabel", "font")->at(32) << title;
        QTest::newRow("hall TitleLabel") << Themes::hall()->font("TitleLabel", "font")->at(30) << title;
        QTest::newRow("body stays on Noto") << QGuiApplication::font() << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("bold stays on Noto") << UIStyle::font_of(Palette::FONT_BOLD).at(20)
                                            << QStringLiteral("Noto Sans CJK SC");
    }
    void fonts_resolve() {
        QFETCH(QFont, font);
        QFETCH(QString, family);
        // QFontInfo gives the family that was matched. QFont::family() would return the requested
        // name even when another face had replaced it.
        QCOMPARE(QFontInfo(font).family(), family);
    }
};

QTEST_MAIN(TitleFaceTest)
#include "title_face_test.moc"
