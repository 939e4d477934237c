// Draws a small demo screen with every themed variant in both looks, writes the
// pictures into the build folder, and checks that every character of every text
// has a glyph in the font it is drawn with, that no text is clipped and that no
// two controls overlap.
#include "box_container.h"
#include "button.h"
#include "color_rect.h"
#include "hall_palette.h"
#include "label.h"
#include "line_edit.h"
#include "palette.h"
#include "panel_container.h"
#include "stage.h"
#include "themes.h"

#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QRawFont>
#include <QTest>

namespace {

struct Demo {
    std::unique_ptr<Stage> stage;
    QList<Control*> leaves;  // the controls that draw text or a field
};

template <typename T>
T* leaf(Demo& d, T* c) {
    d.leaves << c;
    return c;
}

Button* button(Demo& d, const QString& text, const QString& variant) {
    auto* b = leaf(d, new Button(text));
    b->set_variant(variant);
    return b;
}

Label* label(Demo& d, const QString& text, const QString& variant) {
    auto* l = leaf(d, new Label(text));
    l->set_variant(variant);
    return l;
}

BoxContainer* row(BoxContainer* column, qreal spacing = 16) {
    auto* r = new BoxContainer(Qt::Horizontal);
    r->set_spacing(spacing);
    column->add(r, 0, Qt::AlignLeft);
    return r;
}

Demo build(bool dark) {
    Demo d;
    d.stage = std::make_unique<Stage>();
    d.stage->resize(Stage::BASE_LANDSCAPE);
    Control* root = d.stage->root();
    root->set_theme(dark ? Themes::dark() : Themes::hall());
    auto* bg = new ColorRect(dark ? Palette::BG_DEEP : HallPalette::CARD_SOFT, root);
    bg->set_fill_parent(true);

    auto* column = new BoxContainer(Qt::Vertical, root);
    column->set_margins(48, 40, 48, 40);
    column->set_spacing(22);
    column->set_fill_parent(true);
    column->add(label(d, dark ? QStringLiteral("牌桌 · 深色主题") : QStringLiteral("大厅 · 浅色主题"), "TitleLabel"), 0,
                Qt::AlignLeft);
    column->add(label(d, QStringLiteral("每种样式各一：按钮、卡片、标签与输入框"), "SubtleLabel"), 0, Qt::AlignLeft);

    auto* keys = row(column);
    keys->add(button(d, QStringLiteral("确 定"), "PrimaryButton"));
    keys->add(button(d, QStringLiteral("取 消"), "SecondaryButton"));
    keys->add(button(d, QStringLiteral("解散房间"), "DangerButton"));
    keys->add(button(d, QStringLiteral("登录"), "GhostButton"));
    keys->add(button(d, QStringLiteral("设 置"), QString()));
    auto* off = button(d, QStringLiteral("充 值"), "PrimaryButton");
    off->set_disabled(true);
    keys->add(off);

    if (dark) {
        auto* chips = row(column, 12);
        chips->add(button(d, QStringLiteral("托管"), "TableChip"));
        auto* on = button(d, QStringLiteral("4 人"), "SegmentButton");
        on->set_toggle_mode(true);
        on->set_pressed(true);
        chips->add(on);
        chips->add(button(d, QStringLiteral("3 人"), "SegmentButton"));
        auto* picked = button(d, QStringLiteral("10"), "ChipButton");
        picked->set_toggle_mode(true);
        picked->set_pressed(true);
        chips->add(picked);
        chips->add(button(d, QStringLiteral("50"), "ChipButton"));
    }

    auto* cards = row(column, 24);
    auto* card = new PanelContainer;
    card->set_variant(QStringLiteral("Card"));
    card->add(label(d, QStringLiteral("房号"), "TitleLabel"), 0, Qt::AlignLeft);
    card->add(label(d, QStringLiteral("输入六位房号加入好友房间"), "SubtleLabel"), 0, Qt::AlignLeft);
    auto* field = leaf(d, new LineEdit);
    field->set_placeholder(QStringLiteral("房号"));
    field->setMinimumWidth(320);
    card->add(field, 0, Qt::AlignLeft);
    auto* typed = leaf(d, new LineEdit);
    typed->set_text(QStringLiteral("玩家8866"));
    typed->setMinimumWidth(320);
    card->add(typed, 0, Qt::AlignLeft);
    cards->add(card, 0, Qt::AlignTop);

    auto* side = new BoxContainer(Qt::Vertical);
    side->set_spacing(14);
    side->add(label(d, QStringLiteral("新手场"), "Chip"), 0, Qt::AlignLeft);
    side->add(label(d, QStringLiteral("余额 1,250.00 U"), QString()), 0, Qt::AlignLeft);
    side->add(label(d, QStringLiteral("两字按钮中间留一个空格"), "SubtleLabel"), 0, Qt::AlignLeft);
    cards->add(side, 0, Qt::AlignTop);
    return d;
}

QString text_of(Control* c) {
    if (auto* b = qobject_cast<Button*>(c)) return b->text();
    if (auto* l = qobject_cast<Label*>(c)) return l->text();
    if (auto* e = qobject_cast<LineEdit*>(c)) return e->text() + e->editor()->placeholderText();
    return {};
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void demo_screen_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("dark") << true << Stage::BASE_LANDSCAPE << "theme_demo_dark";
        QTest::newRow("hall") << false << Stage::BASE_LANDSCAPE << "theme_demo_hall";
        // Scaled up: shadows and text are drawn at the window's pixels, not stretched.
        QTest::newRow("dark, scaled") << true << QSize(1920, 1080) << "theme_demo_dark_1920";
    }
    void demo_screen() {
        QFETCH(bool, dark);
        QFETCH(QSize, window);
        QFETCH(QString, name);
        QTest::failOnWarning(QRegularExpression("\\[theme\\]"));
        Demo d = build(dark);
        d.stage->resize(window);
        d.stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.stage.get()));
        QCoreApplication::processEvents();

        for (Control* c : d.leaves) {
            const QString text = text_of(c);
            const QFont font = qobject_cast<LineEdit*>(c) ? qobject_cast<LineEdit*>(c)->editor()->font() : c->theme_font();
            QVERIFY2(QFontInfo(font).family().contains(QLatin1String("CJK")), qPrintable(QFontInfo(font).family()));
            const QRawFont raw = QRawFont::fromFont(font);
            for (char32_t ch : text.toUcs4()) {
                if (QChar::isSpace(ch)) continue;
                QVERIFY2(raw.supportsCharacter(ch),
                         qPrintable(QStringLiteral("no glyph for %1 in \"%2\"").arg(QString::fromUcs4(&ch, 1), text)));
            }
            // Laid out at least as large as the text needs: nothing clipped.
            const QSizeF need = c->effectiveSizeHint(Qt::MinimumSize);
            QVERIFY2(c->size().width() + 0.5 >= need.width() && c->size().height() + 0.5 >= need.height(),
                     qPrintable(text));
            QVERIFY2(d.stage->sceneRect().contains(c->sceneBoundingRect().intersected(c->mapRectToScene(c->rect()))),
                     qPrintable(text));
        }
        for (qsizetype i = 0; i < d.leaves.size(); ++i)
            for (qsizetype j = i + 1; j < d.leaves.size(); ++j) {
                const QRectF a = d.leaves[i]->mapRectToScene(d.leaves[i]->rect());
                const QRectF b = d.leaves[j]->mapRectToScene(d.leaves[j]->rect());
                QVERIFY2(!a.intersects(b), qPrintable(text_of(d.leaves[i]) + " / " + text_of(d.leaves[j])));
            }

        QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
        const QString path = QStringLiteral(SHOT_DIR "/%1.png").arg(name);
        const QImage shot = d.stage->grab().toImage();
        QCOMPARE(shot.size(), window);
        QVERIFY(shot.save(path));
        qInfo("[shot] %s", qPrintable(path));
    }

    // The same screen in a portrait window: the scene grows taller, nothing else changes.
    void portrait_window() {
        Demo d = build(true);
        d.stage->resize(480, 1000);
        d.stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.stage.get()));
        QVERIFY(d.stage->is_portrait());
        QCOMPARE(d.stage->sceneRect().size(), QSizeF(480, 1000));
        const QString path = QStringLiteral(SHOT_DIR "/theme_demo_portrait.png");
        QVERIFY(d.stage->grab().save(path));
        qInfo("[shot] %s", qPrintable(path));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
