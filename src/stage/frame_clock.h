#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

// The one per-frame heartbeat: measures monotonic time between frames, emits `frame(dt)`
// and then runs what was deferred to the end of the frame. Tests call `step(dt)` instead
// of starting the timer, so no test waits real time for a protocol timer.
class FrameClock : public QObject {
    Q_OBJECT
public:
    static constexpr int INTERVAL_MS = 16;

    explicit FrameClock(QObject* parent = nullptr);
    ~FrameClock() override;

    // The process-wide clock; null before one is made.
    static FrameClock* instance();

    // The first frame comes as soon as the event loop runs, the next ones every interval.
    void start();
    void stop();

    // A frame as soon as the event loop is free, with the real time since the last one; the
    // next interval counts from it (a received protocol frame is not held for the tick). Only
    // while the timer runs: a clock that a test steps keeps the test's time.
    void wake();

    // One frame with the given elapsed seconds.
    void step(double dt);

    // Runs fn at the end of the current frame, or of the next one outside a frame.
    void defer(std::function<void()> fn);

    // Monotonic milliseconds since the clock was made (steps advance it in tests).
    [[nodiscard]] qint64 now_ms() const { return qint64(_elapsed_s * 1000.0); }

Q_SIGNALS:
    void frame(double dt);

private:
    void on_timer();
    void on_wake();

    QTimer _timer;
    QElapsedTimer _mono;
    qint64 _last_ns = 0;
    double _elapsed_s = 0.0;
    bool _wake_posted = false;
    bool _stepping = false;
    std::vector<std::function<void()>> _deferred;
};
