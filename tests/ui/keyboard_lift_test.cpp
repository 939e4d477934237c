// The keyboard lift on a 1280 x 720 stage: the shift formula, focus and taps moving
// the shown screen, screen changes, and the system closing the keyboard, with a keyboard
// whose height the test sets.
#include "app/services.h"
#include "platform/virtual_keyboard.h"
#include "stage/button.h"
#include "stage/frame_clock.h"
#include "stage/line_edit.h"
#include "stage/stage.h"
#include "support/manual_clock.h"
#include "ui/input/keyboard_lift.h"
#include "ui/screens/screen.h"
#include "ui/screens/screen_host.h"
#include "ui/screens/screen_kind.h"
#include "ui/theme/themes.h"

#include <QGraphicsProxyWidget>
#include <QTest>

namespace {

struct FakeKeyboard final : VirtualKeyboard {
    qreal px = 0;
    FakeKeyboard() { VirtualKeyboard::install(this); }
    ~FakeKeyboard() override { VirtualKeyboard::install(nullptr); }
    qreal height_px() const override { return px; }
};

QGraphicsItem* proxy_of(LineEdit* e) {
    for (QGraphicsItem* c : e->childItems())
        if (qgraphicsitem_cast<QGraphicsProxyWidget*>(c)) return c;
    return nullptr;
}

}  // namespace

class KeyboardLiftTest : public QObject {
    Q_OBJECT

    struct Rig {
        ManualClock time;
        FakeKeyboard keyboard;
        Stage stage;
        ScreenHost host{stage.root()};
        Screen* screen = nullptr;  // the one shown
        LineEdit* low = nullptr;   // in the lower half
        LineEdit* high = nullptr;  // near the top
        Button* other = nullptr;
        KeyboardLift* lift = nullptr;

        // Shows a fresh empty screen at the end of this frame.
        Screen* show_screen() {
            host.replace(std::make_shared<ScreenKind>(ScreenKind{QStringLiteral("scenes/test/screen"),
                                                                 [] { return new Screen(); }, {}}));
            time.end_frame();
            screen = host.current();
            return screen;
        }
    };
    std::unique_ptr<Rig> make(bool web = false) {
        auto r = std::make_unique<Rig>();
        r->stage.resize(Stage::BASE_LANDSCAPE);
        r->stage.root()->set_theme(Themes::dark());
        r->lift = KeyboardLift::attach(r->stage, r->host, web);
        Screen* s = r->show_screen();
        r->low = new LineEdit(s);
        r->low->setGeometry(400, 500, 400, 48);
        r->high = new LineEdit(s);
        r->high->setGeometry(400, 100, 400, 48);
        r->other = new Button(QStringLiteral("确 定"), s);
        r->other->setGeometry(40, 40, 120, 44);
        // A click on a place that takes no focus clears it in the scene itself; off, so
        // that only the rule under test drops the focus.
        r->stage.stage_scene()->setStickyFocus(true);
        r->stage.show();
        r->stage.activateWindow();
        if (!QTest::qWaitForWindowActive(&r->stage)) qWarning("stage not active");
        return r;
    }
    void focus(Rig& r, LineEdit* e) { r.stage.stage_scene()->setFocusItem(proxy_of(e)); }
    // Runs frames until the slide is over.
    void settle() {
        for (int i = 0; i < 20; ++i) Services::shared_frames().step(0.016);
    }
    void tap(Rig& r, QPointF scene_pos) {
        QTest::mouseClick(r.stage.viewport(), Qt::LeftButton, {}, r.stage.mapFromScene(scene_pos));
    }

private Q_SLOTS:
    void initTestCase() { Services::shared_frames(); }

    void wanted_shift_data() {
        QTest::addColumn<QRectF>("field");
        QTest::addColumn<qreal>("kb");
        QTest::addColumn<qreal>("shift");
        // No height reported: the keyboard takes 0.42 x 720 = 302.4.
        QTest::newRow("lower half, no height") << QRectF(400, 500, 400, 48) << 0.0 << 548 + 72 + 12 - (720 - 302.4);
        QTest::newRow("near the top, no height") << QRectF(400, 100, 400, 48) << 0.0 << 0.0;
        QTest::newRow("reported height") << QRectF(400, 400, 400, 48) << 200.0 << 12.0;
        QTest::newRow("just clear") << QRectF(400, 400, 400, 48) << 188.0 << 0.0;
        // The field's top stops 12 units below the top of the screen.
        QTest::newRow("capped at its top") << QRectF(400, 300, 400, 48) << 600.0 << 288.0;
        QTest::newRow("top above the gap") << QRectF(400, 5, 400, 48) << 700.0 << 0.0;
    }
    void wanted_shift() {
        QFETCH(QRectF, field);
        QFETCH(qreal, kb);
        QFETCH(qreal, shift);
        QCOMPARE(KeyboardLift::wanted_shift(field, 720, kb), shift);
    }

    void focus_lifts_and_slides() {
        auto r = make();
        focus(*r, r->low);
        QCOMPARE(r->lift->focused_field(), r->low);
        const QRectF g = r->low->geometry();  // at least the field's own height
        const qreal want = g.bottom() + 72 + 12 - (720 - 302.4);
        QCOMPARE(r->lift->shift(), want);
        // 0.18 s, cubic ease-out: well past half way at half time, there at the end.
        Services::shared_frames().step(0.016);  // the slide starts in the next frame
        Services::shared_frames().step(0.09);
        QVERIFY(-r->screen->y() > want * 0.6 && -r->screen->y() < want);
        settle();
        QCOMPARE(r->screen->y(), -want);
        // Another field near the top: no lift.
        focus(*r, r->high);
        QCOMPARE(r->lift->shift(), 0.0);
        settle();
        QCOMPARE(r->screen->y(), 0.0);
    }

    void a_second_field_is_measured_where_it_is_laid_out() {
        auto r = make();
        auto* lower = new LineEdit(r->screen);
        lower->setGeometry(400, 600, 400, 48);
        focus(*r, r->low);
        settle();
        QVERIFY(r->screen->y() < 0);
        // Not where the shifted stage draws it now.
        focus(*r, lower);
        QCOMPARE(r->lift->shift(), KeyboardLift::wanted_shift(lower->geometry(), 720, 0));
    }

    void reported_height_counts_in_layout_units() {
        auto r = make();
        // The window shows the stage at scale 1; 300 physical pixels are 300 units at ratio 1.
        r->keyboard.px = 300 * r->stage.devicePixelRatioF();
        focus(*r, r->low);
        QCOMPARE(r->lift->shift(), KeyboardLift::wanted_shift(r->low->geometry(), 720, 300));
    }

    void tap_outside_drops_focus_and_slides_back() {
        auto r = make();
        focus(*r, r->low);
        settle();
        const qreal lifted = r->screen->y();
        QVERIFY(lifted < 0);
        // A tap on the field where it is drawn now keeps the focus.
        tap(*r, r->low->sceneBoundingRect().center());
        QCOMPARE(r->lift->focused_field(), r->low);
        tap(*r, QPointF(1100, 300));
        QCOMPARE(r->lift->focused_field(), nullptr);
        QCOMPARE(r->screen->y(), lifted);  // nothing moves before the next frame
        Services::shared_frames().step(0.016);
        QCOMPARE(r->lift->shift(), 0.0);
        settle();
        QCOMPARE(r->screen->y(), 0.0);
    }

    void focus_on_another_control_moves_back() {
        auto r = make();
        focus(*r, r->low);
        settle();
        r->stage.stage_scene()->setFocusItem(r->other);
        QCOMPARE(r->lift->shift(), 0.0);
        settle();
        QCOMPARE(r->screen->y(), 0.0);
    }

    void system_closing_the_keyboard_data() {
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("drops");
        QTest::newRow("native") << false << true;
        QTest::newRow("web build") << true << false;
    }
    void system_closing_the_keyboard() {
        QFETCH(bool, web);
        QFETCH(bool, drops);
        auto r = make(web);
        focus(*r, r->low);
        r->keyboard.px = 320;
        settle();
        QCOMPARE(r->lift->keyboard_seen(), !web);
        r->keyboard.px = 0;
        Services::shared_frames().step(0.016);
        QCOMPARE(r->lift->focused_field() == nullptr, drops);
        settle();
        QCOMPARE(r->screen->y() == 0.0, drops);
    }

    void keyboard_opening_lifts_a_focused_field_natively() {
        auto r = make();
        focus(*r, r->high);  // no lift without a keyboard
        QCOMPARE(r->lift->shift(), 0.0);
        r->keyboard.px = 600;
        Services::shared_frames().step(0.016);
        QCOMPARE(r->lift->shift(), KeyboardLift::wanted_shift(r->high->geometry(), 720, 600));
        QVERIFY(r->lift->shift() > 0);
    }

    // The offset belongs to the screen on show: a new one takes it over from the old one,
    // and slides down with it once the old screen's field has gone.
    void a_screen_shown_while_lifted_takes_the_offset() {
        auto r = make();
        r->keyboard.px = 320;
        focus(*r, r->low);
        settle();
        QPointer<Screen> old(r->screen);
        const qreal lifted = old->y();
        QVERIFY(lifted < 0);
        Screen* next = r->show_screen();
        QVERIFY(next != old);
        QCOMPARE(next->y(), lifted);
        if (old) QCOMPARE(old->y(), 0.0);
        QCOMPARE(r->lift->focused_field(), nullptr);
        settle();
        QCOMPARE(r->lift->shift(), 0.0);
        QCOMPARE(next->y(), 0.0);
        QCOMPARE(r->stage.root()->y(), 0.0);
    }

    void resize_keeps_the_offset() {
        auto r = make();
        focus(*r, r->low);
        settle();
        const qreal y = r->screen->y();
        // Wider: the screen is laid out again at the new scene width.
        r->stage.resize(1600, 720);
        QCoreApplication::processEvents();
        QVERIFY(r->screen->size().width() > 1280);
        QCOMPARE(r->screen->y(), y);
    }
};

QTEST_MAIN(KeyboardLiftTest)
#include "keyboard_lift_test.moc"
