// The one motion switch reaches every effect of the kit: switched off, each shows its end at
// once; slowed to twice, each takes twice its time.
#include "overlay_rig.h"
#include "stage/button.h"
#include "stage/motion.h"
#include "stage/panel_container.h"
#include "ui/controls/fx.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/loading_pill.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"

#include <QTest>

#include <map>

namespace {

// An effect started on a fresh overlay; read() gives the value that it animates.
struct Effect {
    // Compared against the rig's clock: the slowed row runs this long twice, so a wrong figure
    // makes one of its two checks fail.
    double seconds;  // at the normal speed
    double end;
    // Called once per row to trigger the effect; the closure it returns reads the animated value
    // whenever asked. That closure holds a raw pointer to an item living on the rig's stage, so it
    // must not be used after the rig is gone.
    std::function<std::function<double()>(OverlayRig&)> start;
};

Control* control_at(OverlayRig& rig, QPointF pos) {
    auto* c = new Control(rig.stage().root());
    c->setPos(pos);
    return c;
}

// Returns with the press animation just started: button_down is emitted by hand, after Fx::press
// has hooked the button up, so no window or mouse is needed.
Button* pressed_button(OverlayRig& rig) {
    auto* b = new Button(QStringLiteral("确 定"), rig.stage().root());
    b->resize(120, 40);
    Fx::press(b);
    Q_EMIT b->button_down();
    return b;
}

// The control starts at y 200, so the lift ends 4 units higher, at 196, and the way down ends at
// 200 again.
Control* hovered_control(OverlayRig& rig) {
    Control* c = control_at(rig, {0, 200});
    Fx::hover_lift(c);
    Q_EMIT c->mouse_entered();
    return c;
}

// Filled on the first call, which comes from the data function before any row has changed the
// motion scale, and kept for the whole run. The map's keys double as row names and as the lookup
// key in the test.
const std::map<QString, Effect>& effects() {
    static const std::map<QString, Effect> all{
        {"press down",
         {Motion::PRESS.seconds, Fx::PRESS_SCALE,
          [](OverlayRig& rig) {
              Button* b = pressed_button(rig);
              return std::function<double()>([b] { return b->scale(); });
          }}},
        {"press up",
         {Motion::PRESS.seconds, 1.0,
          [](OverlayRig& rig) {
              Button* b = pressed_button(rig);
              // Lets the press finish before the release, so the way up starts from the pressed
              // scale. The wait is fixed, so it is long enough on the slowed row only while twice
              // the press time stays under 1 s.
              rig.run(1.0);
              Q_EMIT b->button_up();
              return std::function<double()>([b] { return b->scale(); });
          }}},
        {"shake",
         {5 * Motion::SHAKE_STEP.seconds, 100.0,
          [](OverlayRig& rig) {
              Control* c = control_at(rig, {100, 0});
              Fx::shake(c);
              return std::function<double()>([c] { return c->x(); });
          }}},
        {"hover lift up",
         {Motion::LIFT_UP.seconds, 196.0,
          [](OverlayRig& rig) {
              Control* c = hovered_control(rig);
              return std::function<double()>([c] { return c->y(); });
          }}},
        {"hover lift down",
         {Motion::LIFT_DOWN.seconds, 200.0,
          [](OverlayRig& rig) {
              Control* c = hovered_control(rig);
              // As with the button, the lift up must be over before the pointer leaves; otherwise
              // the way down would start from somewhere between 200 and 196.
              rig.run(1.0);
              Q_EMIT c->mouse_exited();
              return std::function<double()>([c] { return c->y(); });
          }}},
        {"screen fade-in",
         {Motion::FADE_IN.seconds, 1.0,
          [](OverlayRig& rig) {
              Control* c = control_at(rig, {});
              Fx::fade_in(c);
              return std::function<double()>([c] { return c->opacity(); });
          }}},
        {"confirm pop",
         {Motion::CONFIRM_POP.seconds, 1.0,
          [](OverlayRig& rig) {
              ConfirmCard* card = rig.ui().confirm_card();
              // The card is opened directly, not through a question that waits for an answer, so
              // nothing has to be answered before the rig goes. The last argument is the visible
              // width that the card sizes itself by.
              card->open(QStringLiteral("退出房间"), QStringLiteral("确定要退出吗？"),
                         QStringLiteral("确 定"), QStringLiteral("取 消"), 1280);
              return std::function<double()>([card] { return card->card()->scale(); });
          }}},
        {"toast slide-in",
         {Motion::TOAST_IN.seconds, 1.0,
          [](OverlayRig& rig) {
              rig.ui().toast(QStringLiteral("已复制房间号"));
              Toast* t = rig.ui().toast_stack()->toasts().front();
              // The slide-in starts from the frame that places the toast, so this tick comes
              // before the time that the test measures.
              rig.tick();  // placed
              return std::function<double()>([t] { return t->opacity(); });
          }}},
        {"loading pill fade-in",
         {Motion::PILL_IN.seconds, 1.0,
          [](OverlayRig& rig) {
              LoadingPill* pill = rig.ui().loading_pill();
              pill->pop();
              return std::function<double()>([pill] { return pill->opacity(); });
          }}},
    };
    return all;
}

// One absolute tolerance serves scales, opacities and positions alike: a y of 196.0005 counts as
// arrived at 196, one of 196.002 does not.
bool at(double value, double end) {
    return std::abs(value - end) < 1e-3;
}

}  // namespace

class MotionSwitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { frames(); }
    // The scale is global and outlives the rig. Resetting it here also covers a row that a failed
    // check left early, which would otherwise pass its 0 or 2 on to the next row.
    void cleanup() { Motion::set_scale(1.0); }

    void every_effect_follows_the_switch_data() {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<double>("scale");
        for (const auto& [name, effect] : effects()) {
            QTest::addRow("%s, off", qPrintable(name)) << name << 0.0;
            QTest::addRow("%s, slowed", qPrintable(name)) << name << 2.0;
        }
    }
    void every_effect_follows_the_switch() {
        QFETCH(QString, effect);
        QFETCH(double, scale);
        const Effect& e = effects().at(effect);
        // Set before the effect starts, so that the whole effect runs under the row's scale,
        // including any lead-in inside start().
        Motion::set_scale(scale);
        OverlayRig rig;
        const auto read = e.start(rig);
        if (scale == 0) {
            // Read before any further time passes, so an effect that merely runs very fast would
            // fail. The second reading, one frame later, catches an animation that was started all
            // the same and pulls the value back.
            QVERIFY2(at(read(), e.end), qPrintable(QString::number(read())));
            rig.tick();
            QVERIFY2(at(read(), e.end), qPrintable(QString::number(read())));
            return;
        }
        // At normal speed the effect would be over by now, so a value still short of the end
        // proves the slowing. An effect of 0.2 s is read at 0.2 s and again at 0.42 s, just after
        // its doubled end at 0.4 s.
        rig.run(e.seconds);  // half way at twice the time
        QVERIFY2(!at(read(), e.end), qPrintable(QString::number(read())));
        rig.run(e.seconds + 0.02);
        QVERIFY2(at(read(), e.end), qPrintable(QString::number(read())));
    }

    // The slide and the fade follow the switch; the stay, reading time, does not.
    void toast_life_under_the_switch_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("life");  // seconds after the frame that places it
        // Slide, stay and fade add up to 0.2 + 2.5 + 0.25 = 2.95 s. Slowed, it is 0.4 + 2.5 + 0.5
        // = 3.4 s; switched off, the 2.5 s stay is all that remains.
        QTest::newRow("normal") << 1.0 << 2.95;
        QTest::newRow("slowed") << 2.0 << 3.4;
        QTest::newRow("off") << 0.0 << 2.5;
    }
    void toast_life_under_the_switch() {
        QFETCH(double, scale);
        QFETCH(double, life);
        Motion::set_scale(scale);
        OverlayRig rig;
        rig.ui().toast(QStringLiteral("已保存"));
        // A guarded pointer, since the toast is deleted once its life is over.
        QPointer<Toast> t = rig.ui().toast_stack()->toasts().front();
        rig.tick();  // placed
        if (scale == 0) {
            QCOMPARE(t->opacity(), 1.0);
            QCOMPARE(t->pos(), rig.ui().toast_stack()->place_of(t));
        }
        // Brackets the end of life by 0.05 s on both sides: the normal toast must be there at 2.90
        // s and gone at 3.00 s.
        rig.run(life - 0.05);
        QCOMPARE(rig.ui().live_toasts(), 1);
        QVERIFY(t->opacity() > 0);
        rig.run(0.1);
        QCOMPARE(rig.ui().live_toasts(), 0);
    }
};

QTEST_MAIN(MotionSwitchTest)
#include "motion_switch_test.moc"
