#pragma once

#include <QMargins>
#include <QRect>
#include <QSizeF>

class QGraphicsWidget;

// Margins for a screen's outer container that keep its content out of the display's
// unsafe edges (notches, rounded corners, system bars).
class SafeArea {
public:
    static constexpr const char* BASE = "safe_base";    // the container's base margins
    static constexpr const char* BOUND = "safe_bound";  // its resize hook is in place

    // Sets the container's margins from the base margins (layout units) and the
    // display's safe area, now and on every resize of the container. Calling it again
    // replaces the bases; the hook is installed once.
    static void apply(QGraphicsWidget* m, int left = 24, int top = 16, int right = 24, int bottom = 16);

    // The margins: each base plus how far the safe part of the window lies inside the
    // window's edge on that side, turned into layout units.
    [[nodiscard]] static QMargins margins(const QMargins& base, const QRect& window, const QRect& safe,
                                          const QSizeF& visible);

private:
    static void update(QGraphicsWidget* m);
};
