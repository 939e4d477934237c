#include "control.h"
#include "frame_animation_driver.h"
#include "frame_clock.h"
#include "motion.h"
#include "tween.h"

#include <QSignalSpy>
#include <QTest>

class TweenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FrameClock> _clock;
    std::unique_ptr<FrameAnimationDriver> _driver;

private Q_SLOTS:
    // One clock and driver for the process, as in the program.
    void initTestCase() {
        _clock = std::make_unique<FrameClock>();
        _driver = std::make_unique<FrameAnimationDriver>(_clock.get());
        _driver->install();
    }
    void cleanupTestCase() {
        _driver.reset();
        _clock.reset();
    }
    void cleanup() { Motion::set_scale(1.0); }

    void fade_steps_with_the_frame_clock() {
        Control c;
        c.setOpacity(0);
        auto* tween = Tween::fade(&c, 1.0, Motion::FADE_IN);  // 0.15 s, quadratic ease-out
        QSignalSpy done(tween, &QAbstractAnimation::finished);
        _clock->step(0.075);
        QVERIFY2(qAbs(c.opacity() - 0.75) < 0.02, qPrintable(QString::number(c.opacity())));
        _clock->step(0.1);
        QCOMPARE(c.opacity(), 1.0);
        QCOMPARE(done.size(), 1);
    }

    void switch_scales_and_disables_motion_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("duration");
        QTest::newRow("normal") << 1.0 << 80;
        QTest::newRow("slowed") << 2.0 << 160;
        QTest::newRow("off") << 0.0 << 0;
    }
    void switch_scales_and_disables_motion() {
        QFETCH(double, scale);
        QFETCH(int, duration);
        Motion::set_scale(scale);
        QCOMPARE(Motion::duration_ms(Motion::PRESS), duration);
        QCOMPARE(Motion::duration_ms(Motion::PRESS, 2.0), duration / 2);
        Control c;
        auto* tween = Tween::property(&c, "scale", 0.96, Motion::PRESS);
        QSignalSpy done(tween, &QAbstractAnimation::finished);
        _clock->step(0.05);
        if (duration == 0) {
            QCOMPARE(c.scale(), 0.96);
            QCOMPARE(done.size(), 1);
        } else {
            QVERIFY(c.scale() > 0.96 && c.scale() < 1.0);
        }
    }

    // Cutting a tween short leaves its end value, as a resync needs.
    void finish_jumps_to_the_end() {
        Control c;
        auto* tween = Tween::property(&c, "x", 300.0, {1.0, QEasingCurve::InOutCubic});
        _clock->step(0.1);
        QVERIFY(c.x() < 300);
        Tween::finish(tween);
        QCOMPARE(c.x(), 300.0);
    }

    void value_tween_calls_back() {
        QObject owner;
        QList<double> seen;
        Tween::value(&owner, 0.0, 10.0, {0.1, QEasingCurve::Linear}, [&](const QVariant& v) { seen << v.toDouble(); });
        _clock->step(0.05);
        _clock->step(0.05);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 10.0);
    }
};

QTEST_MAIN(TweenTest)
#include "tween_test.moc"
