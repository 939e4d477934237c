#include "stage/frame_clock.h"

#include <QSignalSpy>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(FrameClockTest)
#include "frame_clock_test.moc"
