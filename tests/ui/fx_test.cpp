// The small effects on a stepped clock: press scale, shake legs, hover lift, fade-in.
#include "overlay_rig.h"
#include "stage/button.h"
#include "ui/controls/fx.h"

#include <QTest>

namespace {

bool near(double a, double b, double eps = 0.01) { return std::abs(a - b) < eps; }

}  // namespace

class FxTest : public QObject {
    Q_OBJECT

    void step(double dt) { frames().step(dt); }

private Q_SLOTS:
    void initTestCase() { frames(); }

    void press_scales_about_the_centre() {
        Button b(QStringLiteral("确 定"));
        b.resize(120, 40);
        Fx::press(&b);
        Q_EMIT b.button_down();
        QCOMPARE(b.transformOriginPoint(), QPointF(60, 20));
        step(0.04);
        QVERIFY(b.scale() < 1.0 && b.scale() > Fx::PRESS_SCALE);
        step(0.05);
        QCOMPARE(b.scale(), Fx::PRESS_SCALE);
        // Dragged off while held: it stays down.
        Q_EMIT b.mouse_exited();
        step(0.1);
        QCOMPARE(b.scale(), Fx::PRESS_SCALE);
        Q_EMIT b.button_up();
        step(0.1);
        QCOMPARE(b.scale(), 1.0);
        // Leaving while not held returns it to full size.
        b.setScale(0.9);
        Q_EMIT b.mouse_exited();
        step(0.1);
        QCOMPARE(b.scale(), 1.0);
    }

    // A new press stops the running scale tween rather than fighting it.
    void press_restarts_from_where_it_is() {
        Button b;
        b.resize(100, 40);
        Fx::press(&b);
        Q_EMIT b.button_down();
        step(0.04);
        const double mid = b.scale();
        Q_EMIT b.button_up();
        step(0.0);
        QVERIFY(near(b.scale(), mid));
        step(0.09);
        QCOMPARE(b.scale(), 1.0);
    }

    void shake_legs() {
        Control c;
        c.setX(100);
        Fx::shake(&c);
        const QList<double> legs{108, 92, 104.8, 95.2, 100};
        for (double x : legs) {
            step(0.05);
            QVERIFY2(near(c.x(), x), qPrintable(QString("x %1, wanted %2").arg(c.x()).arg(x)));
        }
        step(0.1);
        QCOMPARE(c.x(), 100.0);
    }

    void overlapping_shakes_return_home() {
        Control c;
        c.setX(50);
        Fx::shake(&c, 10);
        step(0.03);
        QVERIFY(c.x() > 50);
        Fx::shake(&c, 10);  // cut in while displaced
        step(0.3);
        QCOMPARE(c.x(), 50.0);
        Fx::shake(&c, 10);
        step(0.3);
        QCOMPARE(c.x(), 50.0);
    }

    void hover_lift_keeps_its_first_base() {
        Control c;
        c.setY(200);
        Fx::hover_lift(&c);
        Q_EMIT c.mouse_entered();
        step(0.06);
        QVERIFY(c.y() < 200 && c.y() > 196);
        step(0.07);
        QCOMPARE(c.y(), 196.0);
        Q_EMIT c.mouse_exited();
        step(0.16);
        QCOMPARE(c.y(), 200.0);
        // Re-entered half way down: the lift is from the first base, not from where it is.
        Q_EMIT c.mouse_entered();
        step(0.13);
        Q_EMIT c.mouse_exited();
        step(0.05);
        Q_EMIT c.mouse_entered();
        step(0.13);
        QCOMPARE(c.y(), 196.0);
    }

    // A control moved by someone else (its layout) takes the new place as its base, also
    // while it is lifted or on its way up.
    void hover_lift_follows_a_move_data() {
        QTest::addColumn<double>("moved_after");
        QTest::newRow("while lifted") << 0.2;
        QTest::newRow("on its way up") << 0.05;
    }
    void hover_lift_follows_a_move() {
        QFETCH(double, moved_after);
        Control c;
        c.setY(200);
        Fx::hover_lift(&c);
        Q_EMIT c.mouse_entered();
        step(moved_after);
        c.setY(300);
        step(0.2);
        QCOMPARE(c.y(), 296.0);
        Q_EMIT c.mouse_exited();
        step(0.2);
        QCOMPARE(c.y(), 300.0);
        Q_EMIT c.mouse_entered();
        step(0.2);
        QCOMPARE(c.y(), 296.0);
    }

    void leaving_before_any_lift_settles_where_it_is() {
        Control c;
        c.setY(30);
        Fx::hover_lift(&c, 6);
        Q_EMIT c.mouse_exited();
        step(0.2);
        QCOMPARE(c.y(), 30.0);
    }

    void fade_in_data() {
        QTest::addColumn<double>("dur");
        QTest::newRow("screen default") << 0.15;
        QTest::newRow("slow") << 0.4;
    }
    void fade_in() {
        QFETCH(double, dur);
        Control c;
        Fx::fade_in(&c, dur);
        QCOMPARE(c.opacity(), 0.0);
        step(dur / 2);
        QVERIFY2(near(c.opacity(), 0.75, 0.03), qPrintable(QString::number(c.opacity())));  // quadratic ease-out
        step(dur / 2 + 0.01);
        QCOMPARE(c.opacity(), 1.0);
    }

    void freed_control_takes_its_effects() {
        auto* c = new Control();
        Fx::shake(c);
        Fx::fade_in(c);
        step(0.05);
        delete c;
        step(0.3);
    }
};

QTEST_MAIN(FxTest)
#include "fx_test.moc"
