#pragma once

#include "core/clock.h"

#include <algorithm>
#include <map>

// A clock that moves only when the test says so; installed for its lifetime.
class ManualClock final : public Clock {
public:
    ManualClock() { Clock::install(this); }
    ~ManualClock() override { Clock::install(nullptr); }

    qint64 now_ms() const override { return _now; }
    void after(qint64 ms, std::function<void()> fn) override {
        _timers.emplace(std::make_pair(_now + std::max<qint64>(ms, 0), _seq++), std::move(fn));
    }
    void defer(std::function<void()> fn) override { _deferred.push_back(std::move(fn)); }

    // Moves time on, firing every timer that falls due on the way, in order.
    void advance(qint64 ms) {
        const qint64 until = _now + ms;
        while (!_timers.empty() && _timers.begin()->first.first <= until) {
            auto node = _timers.extract(_timers.begin());
            _now = node.key().first;
            node.mapped()();
        }
        _now = until;
    }
    // Ends the current frame: runs the deferred work.
    void end_frame() {
        auto due = std::move(_deferred);
        _deferred.clear();
        for (auto& fn : due) fn();
    }
    [[nodiscard]] int pending_timers() const { return int(_timers.size()); }

private:
    qint64 _now = 100'000;
    qint64 _seq = 0;
    std::map<std::pair<qint64, qint64>, std::function<void()>> _timers;
    std::vector<std::function<void()>> _deferred;
};
