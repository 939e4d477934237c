// Finger input on a stage with a list of buttons: taps press, drags scroll and press
// nothing, swipes coast, and only one finger and the innermost scrollable box count.
#include "stage/button.h"
#include "stage/control.h"
#include "stage/frame_clock.h"
#include "stage/scroll_box.h"
#include "stage/stage.h"
#include "support/manual_clock.h"
#include "ui/input/touch_scroll.h"
#include "ui/theme/themes.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>

namespace {

// 30 rows of 60 px make 1800 px of content in a box 400 px high, leaving far more to scroll than
// the drags and coasting below use up.
constexpr int ROWS = 30;
constexpr qreal ROW_H = 60;

// A 1280 x 720 stage (one layout unit a pixel) with a list box at (100, 100), 400 x 400,
// holding 30 buttons of 60 px, and a button outside every box. Everything touched lies
// within the offscreen screen's 800 x 600 pixels, where touches find the window.
struct Fixture {
    // Members are built in this order and destroyed in reverse, so both clocks exist before the
    // stage and outlive it. Tests move them by hand: time dates the touches, frames drives the
    // coasting, and nothing waits in real time.
    ManualClock time;
    FrameClock frames;
    Stage stage;
    ScrollBox* list = nullptr;
    QList<Button*> rows;
    Button* outside = nullptr;
    TouchScroll* touch = nullptr;
    int clicks = 0;

    Fixture() {
        stage.resize(Stage::BASE_LANDSCAPE);
        stage.root()->set_theme(Themes::dark());
        list = new ScrollBox(stage.root());
        list->setGeometry(100, 100, 400, 400);
        for (int i = 0; i < ROWS; ++i) {
            auto* b = new Button(QStringLiteral("第 %1 行").arg(i));
            // Equal minimum and maximum sizes pin each row at 60 px. With no spacing, row n starts
            // at y = 100 + 60n while the list is unscrolled, so a touch at y = 300 lands on row 3.
            b->setMinimumSize(380, ROW_H);
            b->setMaximumSize(380, ROW_H);
            list->content()->set_spacing(0);
            list->content()->add(b);
            // The handler keeps this fixture's address, so the fixture must stay where it was
            // built. Clicks on the rows and on the outside button go into one counter.
            QObject::connect(b, &Button::clicked, [this] { ++clicks; });
            rows << b;
        }
        outside = new Button(QStringLiteral("外面"), stage.root());
        outside->setGeometry(600, 100, 150, 60);
        QObject::connect(outside, &Button::clicked, [this] { ++clicks; });
        touch = TouchScroll::attach(stage);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        list->refresh();
    }

    QWidget* vp() { return stage.viewport(); }
};

QPointingDevice* screen_device() {
    // Static, so the tests in this process share one registered touch screen.
    static QPointingDevice* d = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return d;
}

// The temporary event sequence is sent when it is destroyed at the end of the statement, so each
// call delivers one touch event of its own. Positions are in viewport pixels.
void press(Fixture& f, int id, QPoint at) { QTest::touchEvent(f.vp(), screen_device()).press(id, at, f.vp()); }
void move(Fixture& f, int id, QPoint at) { QTest::touchEvent(f.vp(), screen_device()).move(id, at, f.vp()); }
void release(Fixture& f, int id, QPoint at) { QTest::touchEvent(f.vp(), screen_device()).release(id, at, f.vp()); }

// Moves finger id from `from` by `by` in `steps` equal steps, `ms` apart.
void swipe(Fixture& f, int id, QPoint from, QPoint by, int steps, qint64 ms) {
    // Sends neither press nor release; the caller does both. Time advances before each move, so
    // the speed is the step length over ms. Multiplying before dividing makes the last move land
    // exactly on from + by: -5 in 3 steps gives -2, -3, -5.
    for (int i = 1; i <= steps; ++i) {
        f.time.advance(ms);
        move(f, id, from + by * i / steps);
    }
}

}  // namespace

// Every test that touches the stage builds its own Fixture, so offsets, clicks and coasting do not
// carry over from one to the next.
class TouchScrollTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tap_below_threshold_presses_the_button_data();
    void tap_below_threshold_presses_the_button();
    void drag_scrolls_and_the_button_fires_nothing();
    void release_after_drag_reaches_no_control();
    void fling_needs_a_recent_movement_data();
    void fling_needs_a_recent_movement();
    void fling_slows_by_friction_and_stops();
    void touch_during_fling_stops_it();
    void second_finger_is_ignored();
    void innermost_scrollable_box_wins();
    void drags_and_flings_move_each_enabled_axis_data();
    void drags_and_flings_move_each_enabled_axis();
    void touch_outside_every_box_is_not_tracked();
    void a_control_that_stops_presses_above_the_list_stops_drags();
    void mouse_drag_does_not_scroll();
    void touches_not_from_a_screen_are_left_alone();
    void content_follows_the_finger_at_half_scale();
};

void TouchScrollTest::tap_below_threshold_presses_the_button_data() {
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("still") << QPoint(0, 0);
    QTest::newRow("5 px") << QPoint(0, -5);
    // 6 px across and 6 px up is about 8.5 px of travel, rounded up in the row's name.
    QTest::newRow("9 px diagonal") << QPoint(6, -6);
}

void TouchScrollTest::tap_below_threshold_presses_the_button() {
    QFETCH(QPoint, moved);
    Fixture f;
    const QPoint at(200, 130);  // row 0
    press(f, 0, at);
    // Tracking starts with the press, before it is known whether the finger will tap or drag.
    QVERIFY(f.touch->tracking());
    swipe(f, 0, at, moved, 3, 16);
    QVERIFY(!f.touch->dragging());
    release(f, 0, at + moved);
    QCOMPARE(f.clicks, 1);
    QCOMPARE(f.list->scroll(), 0.0);
}

void TouchScrollTest::drag_scrolls_and_the_button_fires_nothing() {
    Fixture f;
    const QPoint at(200, 300);
    press(f, 0, at);
    // The expected 40 px is the full distance from the press, so the travel made before the drag
    // was recognised counts too.
    swipe(f, 0, at, QPoint(0, -40), 4, 16);
    QVERIFY(f.touch->dragging());
    // The content follows the finger: 40 px up scrolls 40 px down the list.
    QCOMPARE(f.list->scroll(), 40.0);
    // Turning back within the same drag: 40 - 25 leaves the list at 15 and the finger 15 px above
    // where it was pressed.
    swipe(f, 0, at + QPoint(0, -40), QPoint(0, 25), 1, 16);
    QCOMPARE(f.list->scroll(), 15.0);
    f.time.advance(200);  // held still: no coasting
    release(f, 0, at + QPoint(0, -15));
    QVERIFY(!f.touch->dragging());
    QVERIFY(!f.touch->flinging());
    QCOMPARE(f.clicks, 0);
    QCOMPARE(f.list->scroll(), 15.0);
}

void TouchScrollTest::release_after_drag_reaches_no_control() {
    // Counts what reaches the widgets below the window.
    struct Count : QObject {
        // Returning false lets every event continue to its receiver, so counting does not change
        // the outcome. The counter is declared before the fixture and therefore outlives the
        // viewport it watches.
        int releases = 0, moves = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            releases += e->type() == QEvent::MouseButtonRelease;
            moves += e->type() == QEvent::MouseMove;
            return false;
        }
    } count;
    Fixture f;
    f.vp()->installEventFilter(&count);
    const QPoint at(200, 300);
    press(f, 0, at);
    count.moves = 0;  // the platform moves the pointer to a press first
    swipe(f, 0, at, QPoint(0, -60), 6, 16);
    // Only the cancel (one move far away, one release) got through during the drag.
    QCOMPARE(count.moves, 1);
    QCOMPARE(count.releases, 1);
    // Longer than the 120 ms limit, so the release starts no coasting and the tap below meets a
    // list at rest.
    f.time.advance(200);
    release(f, 0, at + QPoint(0, -60));
    QCOMPARE(count.releases, 1);
    // The swallow is spent: the next tap is a tap again.
    press(f, 0, QPoint(200, 130));
    // The list stands at 60, so this point, 30 px below its top edge, is at 90 in the content and
    // hits row 1 instead of row 0. Either row would count the click.
    release(f, 0, QPoint(200, 130));
    QCOMPARE(count.releases, 2);
    QCOMPARE(f.clicks, 1);
}

void TouchScrollTest::fling_needs_a_recent_movement_data() {
    QTest::addColumn<qint64>("held_ms");
    QTest::addColumn<bool>("coasts");
    QTest::newRow("released moving") << qint64(0) << true;
    QTest::newRow("held 119 ms") << qint64(119) << true;
    // The limit itself is excluded: 119 ms after the last move still coasts, 120 ms does not.
    QTest::newRow("held 120 ms") << qint64(120) << false;
}

void TouchScrollTest::fling_needs_a_recent_movement() {
    QFETCH(qint64, held_ms);
    QFETCH(bool, coasts);
    Fixture f;
    const QPoint at(200, 400);
    press(f, 0, at);
    swipe(f, 0, at, QPoint(0, -120), 6, 16);  // 20 px per 16 ms: 1250 px/s
    // No move is sent while the time passes, so only the age of the last movement grows.
    f.time.advance(held_ms);
    release(f, 0, at + QPoint(0, -120));
    QCOMPARE(f.touch->flinging(), coasts);
    const qreal before = f.list->scroll();
    f.frames.step(0.016);
    // Compares two booleans, so the held row also proves that a frame leaves the list where it
    // was.
    QCOMPARE(f.list->scroll() > before, coasts);
}

void TouchScrollTest::fling_slows_by_friction_and_stops() {
    Fixture f;
    const QPoint at(200, 400);
    press(f, 0, at);
    swipe(f, 0, at, QPoint(0, -100), 5, 16);
    release(f, 0, at + QPoint(0, -100));
    QVERIFY(f.touch->flinging());
    // Each step moved at 1250 px/s; the mean with the previous speed, from 0, reaches
    // 1250 * (1 - 1/2^5) after five.
    const qreal v0 = f.touch->velocity().y();
    // The five means are 625, 937.5, 1093.75, 1171.875 and 1210.9375. The sign is negative because
    // the finger moves up, and the scroll offset grows against it.
    QCOMPARE(v0, -1250.0 * (1 - 1.0 / 32));
    const qreal s0 = f.list->scroll();
    // The list is at 100, so this frame gives 100 + 1210.9375 * 0.02 = 124.2, which is cut to the
    // whole pixel 124.
    f.frames.step(0.02);
    // Offset minus velocity times dt, then speed times 1 - 5 dt.
    QCOMPARE(f.list->scroll(), std::trunc(s0 - v0 * 0.02));
    QCOMPARE(f.touch->velocity().y(), v0 * 0.9);
    // Starts at 1 because the step above was the first frame. The bound of 1000 ends the loop even
    // if the coasting never does.
    int frames = 1;
    qreal last = f.list->scroll();
    while (f.touch->flinging() && frames < 1000) {
        f.frames.step(0.02);
        QVERIFY(f.list->scroll() >= last);
        last = f.list->scroll();
        ++frames;
    }
    // After 28 frames the speed is about 63.4, still above 60; the 29th brings it to about 57.0
    // and ends the coasting. The last speed stays readable, so the check below asks only that it
    // is under MIN_FLING.
    QVERIFY(!f.touch->flinging());
    // 1210.9 * 0.9^n falls below 60 at n = 29.
    QCOMPARE(frames, 29);
    QVERIFY(std::abs(f.touch->velocity().y()) < TouchScroll::MIN_FLING);
    // One more frame after the stop must not move the list, although the remaining speed is not
    // zero.
    f.frames.step(0.02);
    QCOMPARE(f.list->scroll(), last);
}

void TouchScrollTest::touch_during_fling_stops_it() {
    Fixture f;
    const QPoint at(200, 400);
    press(f, 0, at);
    swipe(f, 0, at, QPoint(0, -100), 5, 16);
    release(f, 0, at + QPoint(0, -100));
    f.frames.step(0.016);
    QVERIFY(f.touch->flinging());
    // The press alone stops the coasting, with no move needed. The frame that follows checks the
    // offset as well as the flag.
    press(f, 0, at);
    QVERIFY(!f.touch->flinging());
    const qreal held = f.list->scroll();
    f.frames.step(0.016);
    QCOMPARE(f.list->scroll(), held);
    release(f, 0, at);
}

void TouchScrollTest::second_finger_is_ignored() {
    Fixture f;
    // Both points lie inside the list, so finger 1 is ignored for coming second and not for where
    // it is.
    const QPoint a(200, 400), b(400, 400);
    press(f, 0, a);
    press(f, 1, b);
    swipe(f, 1, b, QPoint(0, -50), 5, 16);
    QVERIFY(!f.touch->dragging());
    QCOMPARE(f.list->scroll(), 0.0);
    swipe(f, 0, a, QPoint(0, -30), 3, 16);
    QVERIFY(f.touch->dragging());
    // Lifting the ignored finger must not end the drag that finger 0 is making.
    release(f, 1, b + QPoint(0, -50));
    QVERIFY(f.touch->dragging());
    swipe(f, 0, a + QPoint(0, -30), QPoint(0, -20), 2, 16);
    // 30 + 20 from finger 0 only; the 50 px that finger 1 moved add nothing.
    QCOMPARE(f.list->scroll(), 50.0);
    f.time.advance(200);
    release(f, 0, a + QPoint(0, -50));
    QVERIFY(!f.touch->tracking());
}

void TouchScrollTest::innermost_scrollable_box_wins() {
    Fixture f;
    // A box inside the list's content: a short box that scrolls, then one whose content fits.
    auto* inner = new ScrollBox;
    inner->setMinimumSize(300, 120);
    inner->setMaximumSize(300, 120);
    for (int i = 0; i < 6; ++i) {
        auto* b = new Button(QStringLiteral("内 %1").arg(i));
        b->setMinimumSize(280, 40);
        inner->content()->add(b);
    }
    // Inserted ahead of the rows, so both boxes sit at the top of the list and are visible without
    // scrolling.
    f.list->content()->box_layout()->insertItem(0, inner);
    auto* fits = new ScrollBox;
    fits->setMinimumSize(300, 120);
    fits->setMaximumSize(300, 120);
    fits->content()->add(new Button(QStringLiteral("一行")));
    f.list->content()->box_layout()->insertItem(1, fits);
    // The layouts must have run before the scroll ranges are read, so pending events are handled
    // first and then each box is refreshed, the enclosing list last.
    QCoreApplication::processEvents();
    inner->refresh();
    fits->refresh();
    f.list->refresh();
    // Six buttons at least 40 px high need 240 px or more in a box of 120, so this one has room to
    // scroll.
    QVERIFY(inner->max_scroll() > 1);
    QCOMPARE(fits->max_scroll(), 0.0);

    const QPointF in_inner = inner->sceneBoundingRect().center();
    const QPointF in_fits = fits->sceneBoundingRect().center();
    QCOMPARE(f.touch->container_at(in_inner), inner);
    // A box with nothing to scroll is passed over in favour of the one around it.
    QCOMPARE(f.touch->container_at(in_fits), f.list);
    QCOMPARE(f.touch->container_at(QPointF(1100, 600)), nullptr);

    // container_at takes scene points and touches take viewport pixels. At this stage size the two
    // match, so rounding is enough.
    const QPoint at = in_inner.toPoint();
    press(f, 0, at);
    swipe(f, 0, at, QPoint(0, -30), 3, 16);
    f.time.advance(200);
    release(f, 0, at + QPoint(0, -30));
    QVERIFY(inner->scroll() > 0);
    QCOMPARE(f.list->scroll(), 0.0);
}

void TouchScrollTest::drags_and_flings_move_each_enabled_axis_data() {
    using Mode = ScrollBox::ScrollMode;
    QTest::addColumn<Mode>("h_mode");
    QTest::addColumn<Mode>("v_mode");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPointF>("dragged");  // h_scroll, scroll after the drag
    QTest::newRow("horizontal only") << Mode::AUTO << Mode::DISABLED << QPoint(-80, -45) << QPointF(80, 0);
    // A swipe along a disabled axis still counts as a drag and later as coasting, yet no offset
    // changes.
    QTest::newRow("horizontal only, vertical swipe") << Mode::AUTO << Mode::DISABLED << QPoint(0, -60) << QPointF(0, 0);
    QTest::newRow("both axes") << Mode::AUTO << Mode::AUTO << QPoint(-80, -45) << QPointF(80, 45);
    QTest::newRow("vertical only") << Mode::DISABLED << Mode::AUTO << QPoint(-80, -45) << QPointF(0, 45);
}

void TouchScrollTest::drags_and_flings_move_each_enabled_axis() {
    using Mode = ScrollBox::ScrollMode;
    QFETCH(Mode, h_mode);
    QFETCH(Mode, v_mode);
    QFETCH(QPoint, by);
    QFETCH(QPointF, dragged);
    Fixture f;
    // A 260 x 260 box on an 800 x 700 sheet, beside the list.
    auto* box = new ScrollBox(f.stage.root());
    // The sheet exceeds the box by 540 across and 440 down, so neither the drag nor the coasting
    // frame reaches an end.
    box->setGeometry(520, 200, 260, 260);
    auto* sheet = new Control;
    sheet->setMinimumSize(800, 700);
    sheet->setMaximumSize(800, 700);
    box->content()->add(sheet);
    box->set_horizontal_mode(h_mode);
    box->set_vertical_mode(v_mode);
    QCoreApplication::processEvents();
    box->refresh();
    // Taken before the drag, to show that a disabled horizontal axis leaves the content at the x
    // it had.
    const qreal content_x = box->content()->pos().x();

    const QPoint at(700, 400);
    QCOMPARE(f.touch->container_at(at), box);
    press(f, 0, at);
    // Both components divide evenly by five, -80 into -16 and -45 into -9, so no step is rounded.
    swipe(f, 0, at, by, 5, 16);
    QVERIFY(f.touch->dragging());
    QCOMPARE(QPointF(box->h_scroll(), box->scroll()), dragged);
    QCOMPARE(box->content()->pos(), QPointF(-dragged.x(), -dragged.y()));
    if (h_mode == Mode::DISABLED) QCOMPARE(box->content()->pos().x(), content_x);

    // Released moving: it coasts on the same axes.
    release(f, 0, at + by);
    QVERIFY(f.touch->flinging());
    f.frames.step(0.016);
    const QPointF coasted(box->h_scroll(), box->scroll());
    // An axis must advance exactly when it is enabled and the swipe had a part along it; otherwise
    // it must stay where the drag left it.
    QCOMPARE(coasted.x() > dragged.x(), h_mode != Mode::DISABLED && by.x() != 0);
    QCOMPARE(coasted.y() > dragged.y(), v_mode != Mode::DISABLED && by.y() != 0);
    if (h_mode == Mode::DISABLED) QCOMPARE(box->h_scroll(), 0.0);
    if (v_mode == Mode::DISABLED) QCOMPARE(box->scroll(), 0.0);
    QCOMPARE(f.list->scroll(), 0.0);
}

void TouchScrollTest::touch_outside_every_box_is_not_tracked() {
    Fixture f;
    const QPoint at(650, 130);  // the button outside
    press(f, 0, at);
    QVERIFY(!f.touch->tracking());
    // The 30 px end at x = 680, still inside the button, which spans 600 to 750. With no box
    // tracking the finger, the button keeps its press and clicks despite the long movement.
    swipe(f, 0, at, QPoint(30, 0), 3, 16);
    release(f, 0, at + QPoint(30, 0));
    QCOMPARE(f.clicks, 1);
}

void TouchScrollTest::a_control_that_stops_presses_above_the_list_stops_drags() {
    Fixture f;
    // A mask over the whole stage, as the overlay lays over a screen during a call.
    auto* mask = new Control(f.stage.root());
    mask->setGeometry(0, 0, 1280, 720);
    // Places the mask above the list in stacking order. Its mouse filter is left at the default,
    // which here stops presses, so neither the list nor its rows get the touch.
    mask->setZValue(10);
    const QPoint at(200, 300);
    QCOMPARE(f.touch->container_at(at), nullptr);
    press(f, 0, at);
    swipe(f, 0, at, QPoint(0, -60), 5, 16);
    release(f, 0, at + QPoint(0, -60));
    QCOMPARE(f.list->scroll(), 0.0);
    QCOMPARE(f.clicks, 0);

    // One that lets presses through leaves the list to the finger.
    mask->set_mouse_filter(Control::MouseFilter::PASS);
    QCOMPARE(f.touch->container_at(at), f.list);
    mask->set_mouse_filter(Control::MouseFilter::IGNORE);
    QCOMPARE(f.touch->container_at(at), f.list);
}

void TouchScrollTest::mouse_drag_does_not_scroll() {
    Fixture f;
    QWindow* w = f.stage.windowHandle();
    // The events go to the native window, so the point is converted from viewport to stage
    // coordinates.
    const QPoint at = f.vp()->mapTo(&f.stage, QPoint(200, 300));
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(w, at + QPoint(0, -12 * i));
    QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(0, -60));
    QVERIFY(!f.touch->tracking());
    QCOMPARE(f.list->scroll(), 0.0);
}

void TouchScrollTest::touches_not_from_a_screen_are_left_alone() {
    // A touch pad's touches, like touches the platform makes from a mouse, are no finger
    // on the screen.
    static QPointingDevice* pad = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
    Fixture f;
    const QPoint at(200, 300);
    QTest::touchEvent(f.vp(), pad).press(0, at, f.vp());
    QVERIFY(!f.touch->tracking());
    // 60 px in all, a distance that scrolls the list when it comes from a touch screen.
    for (int i = 1; i <= 4; ++i) QTest::touchEvent(f.vp(), pad).move(0, at + QPoint(0, -15 * i), f.vp());
    QTest::touchEvent(f.vp(), pad).release(0, at + QPoint(0, -60), f.vp());
    QCOMPARE(f.list->scroll(), 0.0);
}

void TouchScrollTest::content_follows_the_finger_at_half_scale() {
    Fixture f;
    f.stage.resize(640, 360);  // two layout units a window pixel
    // Lets the stage handle the resize before its scale and point mapping are used.
    QCoreApplication::processEvents();
    QCOMPARE(f.stage.view_scale(), 0.5);
    // The scene point (200, 300) becomes (100, 150) in the window. Touches below are given in
    // window pixels, while scroll offsets stay in layout units.
    const QPoint at = f.stage.mapFromScene(QPointF(200, 300));
    press(f, 0, at);
    // 4 window px is 8 units: still a tap.
    swipe(f, 0, at, QPoint(0, -4), 1, 16);
    QVERIFY(!f.touch->dragging());
    // Together with the first 4 px this is 20 window pixels, which at half scale is the 40 units
    // expected below.
    swipe(f, 0, at + QPoint(0, -4), QPoint(0, -16), 4, 16);
    QVERIFY(f.touch->dragging());
    QCOMPARE(f.list->scroll(), 40.0);
    f.time.advance(200);
    release(f, 0, at + QPoint(0, -20));
}

QTEST_MAIN(TouchScrollTest)
#include "touch_scroll_test.moc"
