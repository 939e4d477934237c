#pragma once

// The program's services on a hand-moved clock: tick(dt) moves the session's clock, runs one
// frame of the process's frame clock (the connection and the tweens included) and ends it.
#include "app/services.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "support/fake_shell.h"
#include "support/fake_ws.h"
#include "support/manual_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// The process's one frame clock, with the program's look, for tests of views without the services.
inline FrameClock& frames() {
    Services::install_look();
    return Services::shared_frames();
}

struct RigOptions {
    Services::Depth depth = Services::Depth::Window;
    // Real sockets (to a dev server) rather than the scripted ones in `network`, whose wall
    // clock stands at 1 s.
    bool real_sockets = false;
    QSize window = Stage::BASE_LANDSCAPE;
    Device device{};
    bool login_screen = false;
};

class ServicesRig {
public:
    ManualClock clock;
    FakeNetwork network;
    FakeShell* shell = nullptr;  // with a window
    FakeTrap* trap = nullptr;

    explicit ServicesRig(RigOptions options = {}) {
        Services::Options o;
        o.depth = options.depth;
        o.shared_frames = true;
        o.run_frames = false;
        o.follow_app_state = false;
        o.login_screen = options.login_screen;
        if (!options.real_sockets) {
            o.sockets = network.factory();
            o.wall_clock = [] { return qint64(1000); };
        }
        o.retry_factor = [] { return 1.0; };
        if (options.depth == Services::Depth::Window) {
            o.window = options.window;
            auto s = std::make_unique<FakeShell>(options.device);
            shell = s.get();
            o.shell = std::move(s);
            auto t = std::make_unique<FakeTrap>();
            trap = t.get();
            o.trap = std::move(t);
        }
        _services = std::make_unique<Services>(std::move(o));
    }
    ~ServicesRig() {
        _services.reset();
        // Whatever the test left for the end of a frame runs now, against nothing.
        Services::shared_frames().step(0);
        clock.end_frame();
    }

    ServicesRig(const ServicesRig&) = delete;
    ServicesRig& operator=(const ServicesRig&) = delete;

    [[nodiscard]] Net& net() const { return _services->net(); }
    [[nodiscard]] EventBus& bus() const { return _services->bus(); }
    [[nodiscard]] Session& session() const { return _services->session(); }
    [[nodiscard]] Stage& stage() const { return _services->stage(); }
    [[nodiscard]] ScreenHost& host() const { return _services->host(); }
    [[nodiscard]] UI& ui() const { return _services->ui(); }

    // One frame of dt seconds.
    void tick(double dt = 0.016) {
        clock.advance(qint64(std::llround(dt * 1000)));
        Services::shared_frames().step(dt);
        clock.end_frame();
    }
    // One frame of dt seconds while the session's clock stands still, for tests that move it
    // on their own.
    void frame_only(double dt = 0.016) { Services::shared_frames().step(dt); }
    // Frames of 16 ms (the last one shorter) until seconds have passed.
    void run(double seconds) {
        qint64 left = std::llround(seconds * 1000);
        while (left > 0) {
            const qint64 ms = std::min<qint64>(16, left);
            tick(ms / 1000.0);
            left -= ms;
        }
    }

    // With real sockets: turns of the event loop and a 16 ms frame until done() holds; false
    // after max_ms of real time.
    bool pump(const std::function<bool()>& done, int max_ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > max_ms) return false;
            turn();
        }
        return true;
    }
    // As pump, with frames at least a real millisecond apart: where a test waits on a server
    // that works on its own, the connection's time-outs then stay within reach of loopback's
    // own delays instead of running seconds ahead of them.
    bool pump_paced(const std::function<bool()>& done, int max_ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > max_ms) return false;
            QTest::qWait(1);
            turn();
        }
        return true;
    }
    // A number of turns, for what should (not) happen meanwhile.
    void settle(int turns = 10) {
        for (int i = 0; i < turns; ++i) turn();
    }

private:
    void turn() {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        tick();
    }

    std::unique_ptr<Services> _services;
};
