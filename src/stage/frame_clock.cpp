#include "stage/frame_clock.h"

#include <utility>

namespace {
FrameClock* g_clock = nullptr;
}

FrameClock::FrameClock(QObject* parent) : QObject(parent) {
    Q_ASSERT(!g_clock);
    g_clock = this;
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(INTERVAL_MS);
    connect(&_timer, &QTimer::timeout, this, &FrameClock::on_timer);
}

FrameClock::~FrameClock() {
    if (g_clock == this) g_clock = nullptr;
}

FrameClock* FrameClock::instance() { return g_clock; }

void FrameClock::start() {
    _mono.start();
    _last_ns = 0;
    _timer.start();
    wake();
}

void FrameClock::stop() { _timer.stop(); }

void FrameClock::on_timer() {
    const qint64 now = _mono.nsecsElapsed();
    const double dt = double(now - _last_ns) / 1e9;
    _last_ns = now;
    step(dt);
}

void FrameClock::wake() {
    if (!_timer.isActive() || _wake_posted) return;
    // Queued: the caller may be inside the socket's own signal, and wakes before the loop runs
    // make one frame.
    _wake_posted = true;
    QMetaObject::invokeMethod(this, &FrameClock::on_wake, Qt::QueuedConnection);
}

void FrameClock::on_wake() {
    _wake_posted = false;
    // A nested event loop inside a frame waits for the tick instead.
    if (!_timer.isActive() || _stepping) return;
    _timer.start();
    on_timer();
}

void FrameClock::step(double dt) {
    const bool outer = !std::exchange(_stepping, true);
    _elapsed_s += dt;
    Q_EMIT frame(dt);
    // Work deferred while draining runs in the next frame, so a loop of defers cannot spin.
    auto due = std::move(_deferred);
    _deferred.clear();
    for (auto& fn : due) fn();
    if (outer) _stepping = false;
}

void FrameClock::defer(std::function<void()> fn) { _deferred.push_back(std::move(fn)); }
