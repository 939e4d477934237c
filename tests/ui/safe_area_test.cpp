// Outer margins from the display's safe area: the arithmetic, and a container that
// follows its resizes, with a display whose window and safe rectangles the test sets.
#include "platform/display_area.h"
#include "stage/box_container.h"
#include "stage/stage.h"
#include "ui/input/safe_area.h"

#include <QGraphicsLinearLayout>
#include <QTest>

namespace {

// Window and safe area start out equal, which means no insets until a test changes one of them.
// Tests can change the fields at any time, as the rectangles are read anew on each call.
struct FakeDisplay final : DisplayArea {
    QRect window{0, 0, 1280, 720};
    QRect safe{0, 0, 1280, 720};
    FakeDisplay() { DisplayArea::install(this); }
    ~FakeDisplay() override { DisplayArea::install(nullptr); }
    QRect window_rect(const QWindow*) const override { return window; }
    QRect safe_rect(const QWindow*) const override { return safe; }
};

// The layout keeps fractions, and the conversion to int cuts them toward zero: 64.5 would read as
// 64.
QMargins layout_margins(BoxContainer* m) {
    qreal l, t, r, b;
    m->box_layout()->getContentsMargins(&l, &t, &r, &b);
    return {int(l), int(t), int(r), int(b)};
}

}  // namespace

class SafeAreaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule behind the rows, for each side: the pixels by which the window reaches past the
    // safe area, times visible size over window size, cut to a whole number and added to the base
    // margin. A side that does not reach past adds nothing.
    void margins_data() {
        QTest::addColumn<QMargins>("base");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("safe");
        QTest::addColumn<QSizeF>("visible");
        QTest::addColumn<QMargins>("want");
        const QMargins base(24, 16, 24, 16);
        QTest::newRow("all inside") << base << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 720) << QSizeF(1280, 720)
                                    << base;
        // The safe area begins 100 px left of the window and 50 px above it. Such negative
        // distances must count as zero and not shrink the base.
        QTest::newRow("window inside a larger safe area")
            << base << QRect(100, 50, 1000, 600) << QRect(0, 0, 1920, 1080) << QSizeF(1280, 720) << base;
        // Shown at half scale: 2560 x 1440 pixels for 1280 x 720 units.
        QTest::newRow("90 px notch at half scale")
            << base << QRect(0, 0, 2560, 1440) << QRect(90, 0, 2470, 1440) << QSizeF(1280, 720)
            << QMargins(24 + 45, 16, 24, 16);
        // The safe area ends at 80 + 1790 = 1870, leaving 50 px below. At 854 / 1920 the bars come
        // to 35.58 and 22.24 units, so top and bottom are 18 + 35 = 53 and 18 + 22 = 40.
        QTest::newRow("bars at top and bottom")
            << QMargins(32, 18, 32, 18) << QRect(0, 0, 1080, 1920) << QRect(0, 80, 1080, 1790) << QSizeF(480, 854)
            << QMargins(32, 18 + int(80 * 854.0 / 1920), 32, 18 + int(50 * 854.0 / 1920));
        // Both sides lose 3 px, since 3 + 2554 = 2557 of 2560. At half scale that is 1.5, cut to
        // 1, giving 25; rounding would give 26.
        QTest::newRow("insets cut toward zero")
            << base << QRect(0, 0, 2560, 1440) << QRect(3, 0, 2554, 1440) << QSizeF(1280, 720)
            << QMargins(25, 16, 25, 16);
        // The window spans 1000 to 2280 and the safe area ends at 2000, so 280 px are lost on the
        // right at a scale of one.
        QTest::newRow("window partly off the safe area on the right")
            << base << QRect(1000, 0, 1280, 720) << QRect(0, 0, 2000, 1080) << QSizeF(1280, 720)
            << QMargins(24, 16, 24 + 280, 16);
    }
    void margins() {
        QFETCH(QMargins, base);
        QFETCH(QRect, window);
        QFETCH(QRect, safe);
        QFETCH(QSizeF, visible);
        QFETCH(QMargins, want);
        QCOMPARE(SafeArea::margins(base, window, safe, visible), want);
    }

    void container_follows_resizes_and_new_bases() {
        FakeDisplay display;
        Stage stage;
        stage.resize(Stage::BASE_LANDSCAPE);
        auto* m = new BoxContainer(Qt::Vertical, stage.root());
        m->resize(1280, 720);
        display.window = QRect(0, 0, 1280, 720);
        display.safe = QRect(40, 0, 1240, 720);
        // Without numbers the base is 24 at the sides and 16 above and below. The margins are
        // right as soon as the call returns, with no resize needed.
        SafeArea::apply(m);
        QCOMPARE(layout_margins(m), QMargins(24 + 40, 16, 24, 16));
        // The display changes (a turn); the next resize takes it.
        display.safe = QRect(0, 0, 1200, 720);
        // The new width must differ from the old one, because setting the same geometry again
        // sends no resize. The inset stays at the full 80 units; scaling by the container's own
        // width would give 80 * 1200 / 1280 = 75.
        m->resize(1200, 720);
        QCOMPARE(layout_margins(m), QMargins(24, 16, 24 + 80, 16));
        // A second call replaces the base at once and keeps the current inset.
        SafeArea::apply(m, 32, 18, 32, 18);
        QCOMPARE(layout_margins(m), QMargins(32, 18, 32 + 80, 18));
        m->resize(1280, 720);
        // The resize must start from the new base and not from the margins already in the layout,
        // or the right side would grow to 32 + 160.
        QCOMPARE(layout_margins(m), QMargins(32, 18, 32 + 80, 18));
        QVERIFY(m->property(SafeArea::BOUND).toBool());
    }

    // The container has no parent and is in no stage, so its own margins must stay. The display
    // does have a 40 px inset, and the four margins all differ, so a change on any side would
    // show.
    void container_outside_a_screen_is_left_alone() {
        FakeDisplay display;
        display.safe = QRect(40, 0, 1240, 720);
        BoxContainer loose(Qt::Vertical);
        loose.set_margins(1, 2, 3, 4);
        SafeArea::apply(&loose);
        QCOMPARE(layout_margins(&loose), QMargins(1, 2, 3, 4));
    }
};

// A stage is a window, so unlike plain colour or number checks this needs the application object
// that QTEST_MAIN creates.
QTEST_MAIN(SafeAreaTest)
#include "safe_area_test.moc"
