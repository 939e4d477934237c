#pragma once

#include "ui/theme/palette.h"

#include <QColor>

// The colours of a seat wherever one is drawn (plates, compass, settlement, waiting room,
// records), by absolute seat modulo 4; a negative seat is coloured as seat 0.
namespace SeatColors {

// The disc behind the initials.
[[nodiscard]] inline QColor bg_of(int seat) {
    switch (seat < 0 ? 0 : seat % 4) {
        case 1:
            return Palette::GOLD;
        case 2:
            return Palette::RED;
        case 3:
            return Palette::GREEN;
        default:
            return Palette::JADE;
    }
}

// The initials on that disc.
[[nodiscard]] inline QColor fg_of(int seat) {
    return (seat < 0 ? 0 : seat % 4) % 2 == 0 ? Palette::IVORY : Palette::INK;
}

}  // namespace SeatColors
