#pragma once

#include <QColor>

// Colours of the light hall style (fonts and radii are the dark style's).
namespace HallPalette {

inline const QColor SKY_TOP{0x45, 0xb3, 0xff};      // top of the hall's sky gradient
inline const QColor SKY_BOTTOM{0x7a, 0x5c, 0xff};   // bottom of the sky gradient
inline const QColor CARD{0xff, 0xff, 0xff};         // card fill: Card, record cards
inline const QColor CARD_SOFT{0xf3, 0xf6, 0xfc};    // soft fill of fields, tags and list rows
inline const QColor LINE{0xe2, 0xe8, 0xf3};         // hairlines, field borders, separators
inline const QColor TEXT{0x2b, 0x35, 0x53};         // main dark text
inline const QColor TEXT_DIM{0x7d, 0x89, 0xa6};     // secondary text; amounts of 0
inline const QColor ORANGE{0xff, 0x9a, 0x1f};       // the accent: primary keys, focus ring, chips, wallet entry
inline const QColor ORANGE_DARK{0xd9, 0x6a, 0x00};  // numbers and titles; outline of primary key text
inline const QColor BLUE{0x3d, 0x8b, 0xff};         // secondary keys; settings entry
inline const QColor BLUE_DARK{0x1f, 0x5f, 0xd1};    // outline of secondary key text
inline const QColor PINK{0xff, 0x5c, 0x8a};         // membership entry
inline const QColor PURPLE{0x8b, 0x5c, 0xf6};       // records entry
inline const QColor YELLOW{0xff, 0xd2, 0x3f};       // border of a member's avatar
inline const QColor GREEN{0x22, 0xc5, 0x5e};        // gains, success; connected dot
inline const QColor RED{0xff, 0x52, 0x52};          // losses, errors, refusals; danger keys
inline const QColor COIN{0xff, 0xd8, 0x4d};         // the amount on the coin pill
inline const QColor SHADOW = QColor::fromRgbF(0.13f, 0.18f, 0.45f, 0.22f);  // shadow of hall cards

}  // namespace HallPalette
