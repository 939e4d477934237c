#pragma once

#include "platform/back_trap.h"
#include "platform/system_shell.h"

#include <QList>

#include <functional>

// The device the overlay is made on; all false is a desktop.
struct Device {
    bool native_mobile = false;
    bool web = false;
    bool mobile_browser = false;
};

// A shell whose device the test chooses; it records what the overlay asked of it.
struct FakeShell final : SystemShell {
    bool native_mobile = false;
    bool web = false;
    bool mobile_browser = false;
    int quits = 0;
    QList<bool> orientations;
    std::function<void()> back;

    explicit FakeShell(Device device = {})
        : native_mobile(device.native_mobile), web(device.web), mobile_browser(device.mobile_browser) {}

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
