#include "stage/frame_clock.h"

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
}

void FrameClock::stop() { _timer.stop(); }

void FrameClock::on_timer() {
    const qint64 now = _mono.nsecsElapsed();
    const double dt = double(now - _last_ns) / 1e9;
    _last_ns = now;
    step(dt);
}

void FrameClock::step(double dt) {
    _elapsed_s += dt;
    Q_EMIT frame(dt);
    // Work deferred while draining runs in the next frame, so a loop of defers cannot spin.
    auto due = std::move(_deferred);
    _deferred.clear();
    for (auto& fn : due) fn();
}

void FrameClock::defer(std::function<void()> fn) { _deferred.push_back(std::move(fn)); }
