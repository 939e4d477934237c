/*
 * Supplies the process-wide clock: an installed one if there is one, else a system clock on Qt
 * timers. Time is counted from a single elapsed timer, and deferred work goes to the frame hook
 * when one is set.
 */
#include "core/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

Clock* g_installed = nullptr;
std::function<void(std::function<void()>)> g_frame_defer;

const QElapsedTimer& process_timer() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// Started with static initialisation, so "since the process started" holds.
[[maybe_unused]] const bool g_started = (process_timer(), true);

}  // namespace

Clock& Clock::instance() {
    static SystemClock system;
    return g_installed ? *g_installed : system;
}

void Clock::install(Clock* clock) { g_installed = clock; }

qint64 SystemClock::now_ms() const { return process_timer().elapsed(); }

// The application object is the timer's context, so a callback still pending when that object is
// destroyed never runs.
void SystemClock::after(qint64 ms, std::function<void()> fn) {
    QTimer::singleShot(std::chrono::milliseconds(ms), QCoreApplication::instance(), std::move(fn));
}

void SystemClock::defer(std::function<void()> fn) {
    if (g_frame_defer) g_frame_defer(std::move(fn));
    else QTimer::singleShot(0, QCoreApplication::instance(), std::move(fn));
}

void SystemClock::set_frame_defer(std::function<void(std::function<void()>)> hook) {
    // An empty function clears the hook, and defer() goes back to zero-length timers.
    g_frame_defer = std::move(hook);
}
