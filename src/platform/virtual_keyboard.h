#pragma once

#include <QtGlobal>

// The on-screen keyboard as the platform reports it.
class VirtualKeyboard {
public:
    virtual ~VirtualKeyboard() = default;

    // Height of the on-screen keyboard in physical pixels; 0 while none is shown or
    // the platform tells nothing.
    [[nodiscard]] virtual qreal height_px() const = 0;

    // The process-wide keyboard: the system's unless one was installed.
    static VirtualKeyboard& instance();
    // Installs a keyboard (null goes back to the system's); the caller keeps it alive.
    static void install(VirtualKeyboard* keyboard);
};

// Qt's input method: on desktops it reports no keyboard, on phones the system's.
class SystemKeyboard final : public VirtualKeyboard {
public:
    [[nodiscard]] qreal height_px() const override;
};
