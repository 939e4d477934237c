#pragma once

#include <functional>
#include <memory>

// What the overlay asks of the platform around the window: what kind of build and device
// this is, the orientation lock of native phones, the system's back request and quitting.
class SystemShell {
public:
    virtual ~SystemShell() = default;

    // A native Android or iOS application.
    [[nodiscard]] virtual bool is_native_mobile() const = 0;
    // The web build.
    [[nodiscard]] virtual bool is_web() const = 0;
    // In the web build: the page runs in a browser on Android or iOS.
    [[nodiscard]] virtual bool is_mobile_browser() const = 0;
    // A touch screen is available.
    [[nodiscard]] virtual bool has_touch_screen() const = 0;

    // Native phones: let the sensor choose among the landscape (or the portrait) orientations.
    virtual void request_orientation(bool landscape) = 0;
    // The system's back request (a phone's back button) calls this.
    virtual void set_back_handler(std::function<void()> handler) = 0;
    virtual void quit() = 0;
};

// The shell of this build.
[[nodiscard]] std::unique_ptr<SystemShell> make_system_shell();
