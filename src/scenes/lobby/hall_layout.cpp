/*
 * Picks columns, name size and header stretching from the window's shape.
 */
#include "scenes/lobby/hall_layout.h"

HallLayout::Shape HallLayout::of(bool portrait, double aspect) {
    if (portrait) return {1, true, 18, true, false};
    return {aspect >= WIDE_ASPECT ? 3 : 2, false, 22, false, true};
}
