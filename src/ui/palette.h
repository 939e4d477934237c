#pragma once

#include <QColor>

// Colours of the dark felt style.
namespace Palette {

inline const QColor GREEN{0x3c, 0xb3, 0x71};      // what is positive
inline const QColor RED{0xc8, 0x32, 0x2b};        // what is negative
inline const QColor IVORY_DIM{0xb9, 0xc7, 0xbf};  // dim light text

}  // namespace Palette
