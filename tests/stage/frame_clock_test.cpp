#include "stage/frame_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

class FrameClockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deferred_work_runs_at_the_end_of_the_frame() {
        FrameClock clock;
        QStringList order;
        connect(&clock, &FrameClock::frame, this, [&](double dt) {
            order << QStringLiteral("frame %1").arg(dt);
            clock.defer([&] {
                order << QStringLiteral("deferred in frame");
                // Deferred from deferred work: the next frame, so it cannot spin.
                clock.defer([&] { order << QStringLiteral("deferred again"); });
            });
        });
        clock.defer([&] { order << QStringLiteral("deferred before"); });
        clock.step(0.5);
        QCOMPARE(order, (QStringList{"frame 0.5", "deferred before", "deferred in frame"}));
        order.clear();
        clock.step(0.25);
        QCOMPARE(order, (QStringList{"frame 0.25", "deferred again", "deferred in frame"}));
        QCOMPARE(clock.now_ms(), qint64(750));
        QCOMPARE(FrameClock::instance(), &clock);
    }

    // A wake is a queued call, so sending the posted events alone (no timer can fire then)
    // shows whether it ran a frame. Wakes before the loop runs make one frame, and time is
    // counted once: the frames' seconds add up to the time the clock has run.
    void wake_runs_one_frame_at_once_with_the_real_time() {
        FrameClock clock;
        std::vector<double> dts;
        QElapsedTimer since_start;
        std::vector<double> at;  // seconds since the start, as each frame began
        connect(&clock, &FrameClock::frame, this, [&](double dt) {
            dts.push_back(dt);
            at.push_back(double(since_start.nsecsElapsed()) / 1e9);
        });
        clock.wake();
        QCoreApplication::sendPostedEvents();
        QVERIFY(dts.empty());  // a clock that a test steps keeps the test's time

        since_start.start();
        clock.start();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(dts.size(), size_t(1));  // the first frame does not wait an interval

        QTest::qWait(5);
        const size_t before = dts.size();
        clock.wake();
        clock.wake();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(dts.size(), before + 1);
        QVERIFY(std::abs(dts.back() - (at.back() - at[at.size() - 2])) < 0.001);

        QTest::qWait(3 * FrameClock::INTERVAL_MS);
        clock.stop();
        QVERIFY(dts.size() >= 3);
        double sum = 0;
        for (double dt : dts) sum += dt;
        QVERIFY2(std::abs(sum - at.back()) < 0.002, qPrintable(QString::number(sum)));
    }
};

QTEST_GUILESS_MAIN(FrameClockTest)
#include "frame_clock_test.moc"
