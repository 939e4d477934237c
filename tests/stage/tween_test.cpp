/*
 * Checks animations of control properties and of plain values by stepping a frame clock by hand,
 * so no test waits for real time. One clock feeds one installed animation driver, and each step()
 * moves the running animations on by the seconds given. The global motion scale lengthens them or,
 * at zero, switches them off; it is set back after every test. Most tests start a tween, attach a
 * spy to finished(), step the clock and compare the value reached.
 */
#include "stage/control.h"
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "stage/motion.h"
#include "stage/tween.h"

#include <QSignalSpy>
#include <QTest>

class TweenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FrameClock> _clock;
    // Built from a raw pointer to the clock, so the clock must outlive it. Declared after the
    // clock, it is also destroyed first.
    std::unique_ptr<FrameAnimationDriver> _driver;

private Q_SLOTS:
    // One clock and driver for the process, as in the program.
    void initTestCase() {
        _clock = std::make_unique<FrameClock>();
        _driver = std::make_unique<FrameAnimationDriver>(_clock.get());
        _driver->install();
    }
    void cleanupTestCase() {
        // The driver goes first because it was given the clock's pointer.
        _driver.reset();
        _clock.reset();
    }
    // Runs after every test and data row, including failed ones, so a scale of 0 or 2 does not
    // leak into the next.
    void cleanup() { Motion::set_scale(1.0); }

    void fade_steps_with_the_frame_clock() {
        Control c;
        c.setOpacity(0);
        auto* tween = Tween::fade(&c, 1.0, Motion::FADE_IN);  // 0.15 s, quadratic ease-out
        QSignalSpy done(tween, &QAbstractAnimation::finished);
        _clock->step(0.075);
        // Halfway through the 0.15 s, quadratic ease-out gives 1 - 0.5 * 0.5 = 0.75; a linear fade
        // would be at 0.5.
        QVERIFY2(qAbs(c.opacity() - 0.75) < 0.02, qPrintable(QString::number(c.opacity())));
        // Goes past the end, 0.175 s in all, so the value must stop at exactly 1 and the end be
        // announced once.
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
        // The second argument divides the duration as a speed would: 80 becomes 40, 160 becomes
        // 80, and 0 stays 0.
        QCOMPARE(Motion::duration_ms(Motion::PRESS, 2.0), duration / 2);
        Control c;
        auto* tween = Tween::property(&c, "scale", 0.96, Motion::PRESS);
        QSignalSpy done(tween, &QAbstractAnimation::finished);
        // 50 ms is less than both 80 and 160, so a running tween must be strictly between its two
        // ends, while one that is switched off has already finished.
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
        // A tenth of the way in, InOutCubic has covered only 4 * 0.1^3 = 0.004, so x is about 1.2
        // and the jump to 300 can only come from finish().
        _clock->step(0.1);
        QVERIFY(c.x() < 300);
        Tween::finish(tween);
        QCOMPARE(c.x(), 300.0);
    }

    // Motion off: whatever the kind of tween, its end shows at once and finished() still comes.
    void motion_off_shows_the_end_at_once_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("property") << "property";
        QTest::newRow("value") << "value";
        QTest::newRow("sequence") << "sequence";
    }
    void motion_off_shows_the_end_at_once() {
        QFETCH(QString, kind);
        Motion::set_scale(0);
        Control c;
        const MotionSpec leg{0.1, QEasingCurve::Linear};
        QAbstractAnimation* tween = nullptr;
        if (kind == "property") {
            tween = Tween::property(&c, "x", 30.0, leg);
        } else if (kind == "value") {
            tween =
                Tween::value(&c, 0.0, 30.0, leg, [&c](const QVariant& v) { c.setX(v.toReal()); });
        } else {
            // Two pieces move x, to 10 and then to 30, so the check on x shows that the last one
            // wins; the middle piece sets y to show that none is skipped.
            tween = Tween::sequence(
                &c, {Tween::property_piece(&c, "x", 10.0, leg),
                     Tween::value_piece(&c, 0.0, 1.0, leg,
                                        [&c](const QVariant& v) { c.setY(v.toReal()); }),
                     Tween::property_piece(&c, "x", 30.0, leg)});
        }
        // Checked before the clock is stepped: the end value is already in place when the call
        // returns.
        QCOMPARE(c.x(), 30.0);
        if (kind == "sequence") QCOMPARE(c.y(), 1.0);
        // Attached after the tween was made and still in time, because finished() is put off until
        // later; a caller can connect to it the same way.
        QSignalSpy done(tween, &QAbstractAnimation::finished);
        _clock->step(0);
        QCOMPARE(done.size(), 1);
        QCOMPARE(c.x(), 30.0);
    }

    // A tween over no time stopped before its deferred run never runs, so it cannot put its end
    // back over a newer value; finished early, its finished() comes at once.
    void stopping_a_tween_that_has_not_run_data() {
        QTest::addColumn<bool>("finish");
        QTest::newRow("stopped") << false;
        QTest::newRow("finished") << true;
    }
    void stopping_a_tween_that_has_not_run() {
        QFETCH(bool, finish);
        Motion::set_scale(0);
        Control c;
        auto* tween = Tween::property(&c, "x", 30.0, Motion::PRESS);
        QSignalSpy done(tween, &QAbstractAnimation::finished);
        // Both act before the deferred run. finish() announces the end within the call, while
        // stop() announces nothing.
        if (finish)
            Tween::finish(tween);
        else
            Tween::stop(tween);
        QCOMPARE(done.size(), finish ? 1 : 0);
        // Stands for a newer value. If the deferred run still happened in the next step, x would
        // go back to 30.
        c.setX(5);
        _clock->step(0);
        QCOMPARE(c.x(), 5.0);
        QCOMPARE(done.size(), finish ? 1 : 0);
    }

    // Pieces run one after another on the frame clock, each from where the last one left off;
    // the switch scales the motion in it but not a hold.
    void sequence_plays_its_pieces_in_turn_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("hold_ends");  // seconds
        QTest::addColumn<double>("ends");
        // The hold ends at 0.1 * scale + 0.1 and the last piece 0.1 * scale later. A scale of 2
        // gives 0.3 and 0.5; a scale of 0 leaves just the hold.
        QTest::newRow("normal") << 1.0 << 0.2 << 0.3;
        QTest::newRow("slowed") << 2.0 << 0.3 << 0.5;
        QTest::newRow("off") << 0.0 << 0.1 << 0.1;
    }
    void sequence_plays_its_pieces_in_turn() {
        QFETCH(double, scale);
        QFETCH(double, hold_ends);
        QFETCH(double, ends);
        Motion::set_scale(scale);
        Control c;
        const MotionSpec leg{0.1, QEasingCurve::Linear};
        const auto set_x = [&c](const QVariant& v) { c.setX(v.toReal()); };
        auto* seq =
            Tween::sequence(&c, {Tween::value_piece(&c, 0.0, 10.0, leg, set_x), Tween::hold(0.1),
                                 Tween::property_piece(&c, "x", 0.0, leg)});
        QSignalSpy done(seq, &QAbstractAnimation::finished);
        double t = 0;
        // Takes times measured from the start and steps by the difference, so the checks can use
        // the times in the table directly.
        const auto step_to = [&](double at) {
            _clock->step(at - t);
            t = at;
        };
        // With motion off the first piece takes no time, so there is no halfway point to look at.
        // Otherwise half of the leg gives x = 5, as the easing is linear.
        if (scale > 0) {
            step_to(0.05 * scale);
            QVERIFY2(qAbs(c.x() - 5.0) < 0.01, qPrintable(QString::number(c.x())));
        }
        // 10 ms before the hold ends x must still be at 10, and 10 ms after the last piece it must
        // be back at 0. The margins keep the checks clear of rounding at the borders.
        step_to(hold_ends - 0.01);
        QCOMPARE(c.x(), 10.0);
        QCOMPARE(done.size(), 0);
        step_to(ends + 0.01);
        QCOMPARE(c.x(), 0.0);
        QCOMPARE(done.size(), 1);
    }

    void value_tween_calls_back() {
        // A plain QObject is enough as owner, since the value goes to the callback and not to a
        // property.
        QObject owner;
        QList<double> seen;
        Tween::value(&owner, 0.0, 10.0, {0.1, QEasingCurve::Linear}, [&](const QVariant& v) { seen << v.toDouble(); });
        _clock->step(0.05);
        _clock->step(0.05);
        // Guards the next line too, as last() must not be called on an empty list.
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 10.0);
    }
};

QTEST_MAIN(TweenTest)
#include "tween_test.moc"
