#pragma once

// The overlay on a stage with the services under it, on a hand-moved clock: tick(dt) moves
// the session's clock, runs one frame (tweens included) and ends it.
#include "back_trap.h"
#include "event_bus.h"
#include "fake_ws.h"
#include "frame_animation_driver.h"
#include "frame_clock.h"
#include "manual_clock.h"
#include "net.h"
#include "scene_fade.h"
#include "screen.h"
#include "screen_host.h"
#include "session.h"
#include "stage.h"
#include "system_shell.h"
#include "themes.h"
#include "ui.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

// A shell whose device the test chooses; it records what the overlay asked of it.
struct FakeShell final : SystemShell {
    bool native_mobile = false;
    bool web = false;
    bool mobile_browser = false;
    int quits = 0;
    QList<bool> orientations;
    std::function<void()> back;

    bool is_native_mobile() const override { return native_mobile; }
    bool is_web() const override { return web; }
    bool is_mobile_browser() const override { return mobile_browser; }
    bool has_touch_screen() const override { return native_mobile || mobile_browser; }
    void request_orientation(bool landscape) override { orientations << landscape; }
    void set_back_handler(std::function<void()> handler) override { back = std::move(handler); }
    void quit() override { ++quits; }
};

struct FakeTrap final : BackTrap {
    int arms = 0;
    int leaves = 0;
    std::function<void()> on_back;
    void arm(std::function<void()> cb) override {
        ++arms;
        on_back = std::move(cb);
    }
    void leave() override { ++leaves; }
};

// One frame clock and animation driver per test process, as in the program; both go before the
// application does, so Qt's own animation timer is not restarted during its teardown.
inline FrameClock*& frames_clock() {
    static FrameClock* clock = nullptr;
    return clock;
}
inline FrameAnimationDriver*& frames_driver() {
    static FrameAnimationDriver* driver = nullptr;
    return driver;
}
inline FrameClock& frames() {
    if (!frames_clock()) {
        frames_clock() = new FrameClock();
        frames_driver() = new FrameAnimationDriver(frames_clock());
        frames_driver()->install();
        Themes::install();
        qAddPostRoutine([] {
            frames_driver()->uninstall();
            delete frames_driver();
            delete frames_clock();
        });
    }
    return *frames_clock();
}

// The device the overlay is made on.
struct Device {
    bool native_mobile = false;
    bool web = false;
    bool mobile_browser = false;
};

struct OverlayRig {
    ManualClock clock;
    FakeNetwork network;
    std::unique_ptr<Net> net;
    std::unique_ptr<EventBus> bus;
    std::unique_ptr<Session> session;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<ScreenHost> host;
    FakeShell* shell = nullptr;
    FakeTrap* trap = nullptr;
    std::unique_ptr<UI> ui;

    explicit OverlayRig(QSize window = Stage::BASE_LANDSCAPE, Device device = {}) {
        frames();
        net = std::make_unique<Net>(network.factory());
        net->set_wall_clock([] { return qint64(1000); });
        QObject::connect(&frames(), &FrameClock::frame, net.get(), &Net::update);
        bus = std::make_unique<EventBus>();
        session = std::make_unique<Session>(*net, *bus);
        session->set_random_factor([] { return 1.0; });
        stage = std::make_unique<Stage>();
        stage->resize(window);
        host = std::make_unique<ScreenHost>(stage->root());
        auto s = std::make_unique<FakeShell>();
        s->native_mobile = device.native_mobile;
        s->web = device.web;
        s->mobile_browser = device.mobile_browser;
        shell = s.get();
        auto t = std::make_unique<FakeTrap>();
        trap = t.get();
        ui = std::make_unique<UI>(frames(), *stage, *host, *session, *bus, std::move(s), std::move(t));
    }
    ~OverlayRig() {
        ui.reset();
        host.reset();
        stage.reset();
        session.reset();
        bus.reset();
        net.reset();
        // Whatever the test left for the end of a frame runs now, against nothing.
        frames().step(0);
        clock.end_frame();
    }

    // One frame of dt seconds.
    void tick(double dt = 0.016) {
        clock.advance(qint64(std::llround(dt * 1000)));
        frames().step(dt);
        clock.end_frame();
    }
    // Frames of 16 ms (the last one shorter) until seconds have passed.
    void run(double seconds) {
        qint64 left = std::llround(seconds * 1000);
        while (left > 0) {
            const qint64 ms = std::min<qint64>(16, left);
            tick(ms / 1000.0);
            left -= ms;
        }
    }
};
