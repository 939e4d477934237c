#pragma once

#include <QRect>

class QWindow;

// Where a window stands on its display, and the part of the display that content
// may use without running under a notch, a rounded corner or a system bar.
class DisplayArea {
public:
    virtual ~DisplayArea() = default;

    // The window's rectangle in screen pixels.
    [[nodiscard]] virtual QRect window_rect(const QWindow* window) const = 0;
    // The display's safe area in screen pixels.
    [[nodiscard]] virtual QRect safe_rect(const QWindow* window) const = 0;

    // The process-wide service: the system's unless one was installed.
    static DisplayArea& instance();
    // Installs a service (null goes back to the system's); the caller keeps it alive.
    static void install(DisplayArea* area);
};

// Desktop displays have no unsafe edges: the safe area is the window itself.
class SystemDisplayArea final : public DisplayArea {
public:
    [[nodiscard]] QRect window_rect(const QWindow* window) const override;
    [[nodiscard]] QRect safe_rect(const QWindow* window) const override;
};
