// The room-number keypad's logic, rounded images and the segmented row.
#include "stage/button.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "ui/controls/room_code.h"
#include "ui/controls/segmented.h"
#include "ui/theme/rounded.h"
#include "ui/theme/themes.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// How many pixels of the row are fully transparent at its left and at its right end.
QPair<int, int> cleared(const QImage& img, int y) {
    // A pixel counts when its whole value is 0, colour as well as alpha. Both counts stop at the
    // image's width, so a fully cleared row gives the width twice.
    int left = 0, right = 0;
    while (left < img.width() && img.pixel(left, y) == 0) ++left;
    while (right < img.width() && img.pixel(img.width() - 1 - right, y) == 0) ++right;
    return {left, right};
}

QImage opaque(int w, int h) {
    // This format has no alpha channel, so transparent pixels in a result can come only from the
    // rounding.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 120, 40));
    return img;
}

}  // namespace

class SmallControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void room_code_press_data();
    void room_code_press();
    void room_code_display_data();
    void room_code_display();
    void rounded_rows_data();
    void rounded_rows();
    void rounded_corners_mirror_each_other();
    void rounded_radius_zero_copies();
    void segmented_selection();
    void segmented_presses_emit_changed();
    void segmented_setup_replaces_buttons();
    void segmented_wraps_when_narrow();
};

void SmallControlsTest::room_code_press_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("complete");
    QTest::newRow("five digits and a digit") << "12345" << "6" << "123456" << true;
    QTest::newRow("complete ignores digits") << "123456" << "7" << "123456" << true;
    QTest::newRow("first digit") << "" << "0" << "0" << false;
    QTest::newRow("del") << "123" << "del" << "12" << false;
    QTest::newRow("del on complete") << "123456" << "del" << "12345" << false;
    QTest::newRow("del on empty") << "" << "del" << "" << false;
    QTest::newRow("letter") << "12" << "a" << "12" << false;
    // A key must be a single digit; two at once are ignored as a whole, not added one by one.
    QTest::newRow("two digits") << "12" << "34" << "12" << false;
    QTest::newRow("empty key") << "12" << "" << "12" << false;
    // U+FF13 is the full-width 3. Unicode classes it as a digit, so a check with QChar::isDigit()
    // would let it in; the keypad takes 0 to 9 in ASCII.
    QTest::newRow("full-width digit") << "12" << QString(QChar(0xFF13)) << "12" << false;
}

void SmallControlsTest::room_code_press() {
    QFETCH(QString, code);
    QFETCH(QString, key);
    QFETCH(QString, after);
    QFETCH(bool, complete);
    const QString got = RoomCode::press(code, key);
    QCOMPARE(got, after);
    QCOMPARE(RoomCode::is_complete(got), complete);
}

void SmallControlsTest::room_code_display_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << QStringLiteral("··· ···");
    QTest::newRow("two digits") << "12" << QStringLiteral("12· ···");
    // Six places with a gap after the third, and a dot for each digit still to come. The fourth
    // digit thus lands behind the gap.
    QTest::newRow("four digits") << "1234" << QStringLiteral("123 4··");
    QTest::newRow("complete") << "987654" << QStringLiteral("987 654");
}

void SmallControlsTest::room_code_display() {
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QCOMPARE(RoomCode::display(code), shown);
}

void SmallControlsTest::rounded_rows_data() {
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cut");  // pixels cleared at each end of row y
    // 60 x 50, radius 20: the arcs' centres lie 20 rows in from the top and the bottom.
    QTest::newRow("r20 top row") << 20 << 0 << 15;
    // The middle of row 10 lies 9.5 above the arc's centre. The arc starts at 20 - sqrt(400 -
    // 90.25), about 2.4, so two whole pixels are cleared.
    QTest::newRow("r20 row 10") << 20 << 10 << 2;
    QTest::newRow("r20 last band row") << 20 << 19 << 0;
    QTest::newRow("r20 middle 20") << 20 << 20 << 0;
    QTest::newRow("r20 middle 29") << 20 << 29 << 0;
    // Row 39 is as far from the bottom row, 49, as row 10 is from the top, so the cut is the same.
    QTest::newRow("r20 row 39") << 20 << 39 << 2;
    QTest::newRow("r20 bottom row") << 20 << 49 << 15;
    // Radius 40 is more than half the shorter side: 25.
    QTest::newRow("r40 top row") << 40 << 0 << 20;
    // With the radius held to 25, the arc starts at 25 - sqrt(625 - 600.25), about 20.02, so 20
    // pixels are cleared.
    QTest::newRow("r40 bottom row") << 40 << 49 << 20;
}

void SmallControlsTest::rounded_rows() {
    QFETCH(int, radius);
    QFETCH(int, y);
    QFETCH(int, cut);
    const QImage src = opaque(60, 50);
    const QImage out = Rounded::image(src, radius);
    QCOMPARE(out.format(), QImage::Format_RGBA8888);
    QCOMPARE(out.size(), src.size());
    QCOMPARE(cleared(out, y), qMakePair(cut, cut));
    // What is not cleared keeps its colour.
    QCOMPARE(out.pixelColor(30, y), QColor(200, 120, 40));
    // The source keeps its corner: the rounding is done on a copy.
    QCOMPARE(src.pixelColor(0, 0), QColor(200, 120, 40));
}

void SmallControlsTest::rounded_corners_mirror_each_other() {
    // Even and odd sides, since a centre that is off by half a pixel shows up as unequal corners.
    // The radius of 17 is below half the shortest side, 18.5, so it is used in full.
    for (const QSize& s : {QSize(60, 50), QSize(61, 37), QSize(200, 90)}) {
        const QImage out = Rounded::image(opaque(s.width(), s.height()), 17);
        for (int y = 0; y < s.height(); ++y) {
            const auto row = cleared(out, y);
            QCOMPARE(row.first, row.second);
            QCOMPARE(cleared(out, s.height() - 1 - y), row);
        }
    }
}

void SmallControlsTest::rounded_radius_zero_copies() {
    QImage src = opaque(40, 30);
    // A corner pixel of its own colour, as the corner is where any rounding would show first.
    src.setPixelColor(0, 0, QColor(1, 2, 3));
    // A negative radius is treated like zero: the format changes, the pixels do not.
    for (int radius : {0, -5}) {
        const QImage out = Rounded::image(src, radius);
        QCOMPARE(out.format(), QImage::Format_RGBA8888);
        QCOMPARE(out, src.convertToFormat(QImage::Format_RGBA8888));
    }
}

void SmallControlsTest::segmented_selection() {
    Segmented seg;
    struct Case {
        const char* name;
        QVariant selected;
        int pressed;
    } cases[] = {
        {"none given", QVariant(), 0},
        {"among the values", QVariant(8), 2},
        {"not among the values", QVariant(5), 0},
    };
    // The same row is set up again for each case, so a selection left from the case before would
    // be caught. Without a usable value the first button is chosen.
    for (const Case& c : cases) {
        seg.setup({"2 人", "4 人", "8 局"}, {2, 4, 8}, c.selected);
        QCOMPARE(seg.buttons().size(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(seg.buttons()[i]->is_pressed(), i == c.pressed);
        QCOMPARE(seg.value(), QVariantList({2, 4, 8})[c.pressed]);
    }
    QSignalSpy changed(&seg, &Segmented::changed);
    seg.select_value(4);
    QCOMPARE(seg.value(), QVariant(4));
    seg.select_value(99);
    // A value that is not in the row selects the first button; it does not keep the 4 chosen
    // before.
    QCOMPARE(seg.value(), QVariant(2));
    // Selecting from code is silent. The signal is for presses, so a caller can set the row
    // without hearing its own change.
    QCOMPARE(changed.count(), 0);
    seg.setup({}, {});
    // An empty row has no button to fall back on, so its value is an invalid QVariant.
    QVERIFY(!seg.value().isValid());
}

void SmallControlsTest::segmented_presses_emit_changed() {
    FrameClock frames;
    Stage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    stage.root()->set_theme(Themes::dark());
    auto* seg = new Segmented(stage.root());
    seg->setup({"15 秒", "20 秒", "30 秒"}, {15, 20, 30}, 20);
    // No layout holds the row here, so it is given its preferred size by hand; the buttons need a
    // real area to be clicked.
    seg->setGeometry(QRectF(QPointF(40, 40), seg->effectiveSizeHint(Qt::PreferredSize)));
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    QSignalSpy changed(seg, &Segmented::changed);
    auto click = [&](int i) {
        // The button's centre is in scene coordinates while the click goes to the viewport, so the
        // point has to be mapped, whatever scale the stage uses.
        const QPointF c = seg->buttons()[i]->sceneBoundingRect().center();
        QTest::mouseClick(stage.viewport(), Qt::LeftButton, {}, stage.mapFromScene(c));
    };
    click(2);
    click(2);  // the selected one again: still selected, and reported again
    click(0);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed[0][0], QVariant(30));
    QCOMPARE(changed[1][0], QVariant(30));
    QCOMPARE(changed[2][0], QVariant(15));
    // Adds the pressed states as 0 or 1. A sum of 1 shows that the earlier choice was released
    // when another button was pressed.
    int pressed = 0;
    for (Button* b : seg->buttons()) pressed += b->is_pressed();
    QCOMPARE(pressed, 1);
    QCOMPARE(seg->value(), QVariant(15));
}

void SmallControlsTest::segmented_setup_replaces_buttons() {
    Segmented seg;
    seg.set_min_button_width(120);
    seg.setup({"甲", "乙"}, {1, 2});
    // A copy of the list, because setup() replaces the row's buttons and the old ones are examined
    // afterwards.
    const QList<Button*> old = seg.buttons();
    seg.set_variation(QStringLiteral("ChipButton"));
    seg.setup({"丙", "丁", "戊"}, {3, 4, 5});
    // The old buttons leave the row at once.
    for (Button* b : old) QCOMPARE(b->parentItem(), nullptr);
    QCOMPARE(seg.buttons().size(), 3);
    for (Button* b : seg.buttons()) {
        QCOMPARE(b->parentItem(), &seg);
        QCOMPARE(b->variant(), QStringLiteral("ChipButton"));
        QVERIFY(b->toggle_mode());
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        // The width of 120 was set before the first setup() and still holds for the buttons of the
        // second.
        QCOMPARE(b->minimumSize(), QSizeF(120, 44));
    }
    // No event loop runs in this test, so pending deferred deletions are carried out here by hand.
    // Old buttons removed that way must not be touched after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SmallControlsTest::segmented_wraps_when_narrow() {
    Segmented seg;
    seg.setup({"0.1 U", "0.5 U", "1 U", "5 U", "10 U"}, {1, 2, 3, 4, 5});
    const QSizeF one_line = seg.effectiveSizeHint(Qt::PreferredSize);
    QCOMPARE(one_line.height(), 44.0);
    // Three widths of 88 and the two gaps between them. Five buttons then break into a line of
    // three and a line of two.
    const qreal narrow = 3 * 88 + 2 * Segmented::SPACING;  // room for three buttons a line
    // The width is fixed and the -1 leaves the height open, so the hint answers how tall the row
    // becomes at that width: two lines of 44 and one gap.
    QCOMPARE(seg.effectiveSizeHint(Qt::PreferredSize, QSizeF(narrow, -1)).height(), 2 * 44 + Segmented::SPACING);
    seg.resize(narrow, 2 * 44 + Segmented::SPACING);
    const auto& b = seg.buttons();
    QCOMPARE(b[2]->pos().y(), 0.0);
    // The fourth button begins the second line at the left edge, one button height and one gap
    // down.
    QCOMPARE(b[3]->pos(), QPointF(0, 44 + Segmented::SPACING));
    QVERIFY(b[2]->geometry().right() <= narrow);
}

QTEST_MAIN(SmallControlsTest)
#include "small_controls_test.moc"
