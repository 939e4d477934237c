#pragma once

#include <QtGlobal>

#include <coroutine>
#include <functional>

// Monotonic time, one-shot timers and the end of the frame, as the models see them. The
// program runs on the system's; tests run on a clock that they move by hand.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since the process started; never goes back.
    [[nodiscard]] virtual qint64 now_ms() const = 0;
    // Runs fn once, ms from now.
    virtual void after(qint64 ms, std::function<void()> fn) = 0;
    // Runs fn at the end of the current frame's work.
    virtual void defer(std::function<void()> fn) = 0;

    // The process-wide clock: the system's unless one was installed.
    static Clock& instance();
    // Installs a clock (null goes back to the system's); the caller keeps it alive.
    static void install(Clock* clock);

    // co_await sleep(ms): suspends the caller for ms on this clock.
    struct Sleep {
        Clock& clock;
        qint64 ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { clock.after(ms, [h] { h.resume(); }); }
        void await_resume() const noexcept {}
    };
    [[nodiscard]] Sleep sleep(qint64 ms) { return Sleep{*this, ms}; }
};

// QTimer and QElapsedTimer; deferred work runs through the installed frame hook, else on the
// next turn of the event loop.
class SystemClock final : public Clock {
public:
    qint64 now_ms() const override;
    void after(qint64 ms, std::function<void()> fn) override;
    void defer(std::function<void()> fn) override;

    // The frame loop's own deferral (the program sets it to its frame clock's).
    static void set_frame_defer(std::function<void(std::function<void()>)> hook);
};
