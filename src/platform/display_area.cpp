/*
 * Serves window rectangles through an installed service or, failing that, a system one made on
 * first use.
 */
#include "platform/display_area.h"

#include <QWindow>

#include <cmath>

namespace {
DisplayArea* g_installed = nullptr;
}

DisplayArea& DisplayArea::instance() {
    static SystemDisplayArea system;
    return g_installed ? *g_installed : system;
}

void DisplayArea::install(DisplayArea* area) { g_installed = area; }

QRect SystemDisplayArea::window_rect(const QWindow* window) const {
    if (!window) return {};
    // Qt's geometry is in logical pixels: at a ratio of 1.5, a width of 801 becomes 1201.5 and
    // rounds to 1202.
    const qreal dpr = window->devicePixelRatio();
    const QRect g = window->geometry();
    return {int(std::lround(g.x() * dpr)), int(std::lround(g.y() * dpr)), int(std::lround(g.width() * dpr)),
            int(std::lround(g.height() * dpr))};
}

QRect SystemDisplayArea::safe_rect(const QWindow* window) const { return window_rect(window); }
