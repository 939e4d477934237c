#pragma once

#include <QColor>
#include <QStringView>

// Colour arithmetic of the palettes, themes and views. Alpha is unchanged by
// darkening and lightening.
namespace Colors {

// Red, green and blue multiplied by 1 - k.
inline QColor darkened(const QColor& c, double k) {
    return QColor::fromRgbF(float(c.redF() * (1 - k)), float(c.greenF() * (1 - k)), float(c.blueF() * (1 - k)),
                            c.alphaF());
}
// Each of red, green and blue moved toward 1 by k of the distance.
inline QColor lightened(const QColor& c, double k) {
    auto up = [k](float v) { return float(v + (1 - v) * k); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}
// The colour with that alpha.
inline QColor at_alpha(const QColor& c, double a) {
    QColor out = c;
    out.setAlphaF(float(a));
    return out;
}

}  // namespace Colors

// Colours, fonts and radii of the dark felt style.
namespace Palette {

inline const QColor BG_DEEP{0x0f, 0x3d, 0x2e};                            // deepest background: rotate mask, felt backdrop
inline const QColor FELT{0x17, 0x6b, 0x4a};                               // felt green: table art, backdrops, game card headers
inline const QColor PANEL = Colors::at_alpha(QColor(0x12, 0x24, 0x1d), 0.92);  // panel fill; confirm and reconnect cards take it opaque
inline const QColor PANEL_LIGHT{0x1b, 0x3a, 0x2e};                        // lighter panel: emote picker, replay bar buttons and track
inline const QColor LINE = Colors::at_alpha(QColor(0xe4, 0xb0, 0x4a), 0.35);   // gold hairline border of panels and pills
inline const QColor GOLD{0xe4, 0xb0, 0x4a};                               // the accent: highlights, scores, chosen states, primary keys
inline const QColor GOLD_DARK{0xb7, 0x87, 0x2e};                          // dealer disc, seat dots, pressed replay play button
inline const QColor RED{0xc8, 0x32, 0x2b};                                // what is negative: losses, urgency, danger keys, warnings
inline const QColor GREEN{0x3c, 0xb3, 0x71};                              // what is positive: gains, readiness, success
inline const QColor JADE{0x1e, 0x8f, 0x5a};                               // seat 0; plain and secondary keys
inline const QColor INK{0x1b, 0x1b, 0x1b};                                // dark text on gold and ivory
inline const QColor IVORY{0xf8, 0xf4, 0xe8};                              // main light text
inline const QColor IVORY_DIM{0xb9, 0xc7, 0xbf};                          // dim light text, amounts of 0
inline const QColor DISABLED{0x6b, 0x7a, 0x74};                           // disabled text and borders; not-connected dot
inline const QColor LAIZI{0xff, 0x6b, 0x3d};                              // the mark of the wild tile
inline const QColor TURN_GLOW{0xff, 0xd1, 0x66};                          // glow of the seat on turn and of a selected tile

// A font by family and weight: one of Debian's fonts-noto-cjk, or one compiled in
// from a file, with the family that stands in while that file cannot be loaded.
struct FontFace {
    QStringView family;
    int weight;
    QStringView file = {};      // the resource that carries the family; empty for a system font
    QStringView fallback = {};  // the system family used when the file does not load
};

inline constexpr FontFace FONT_BODY{u"Noto Sans CJK SC", 400};  // body text; the dark theme's default
inline constexpr FontFace FONT_BOLD{u"Noto Sans CJK SC", 700};  // buttons, chips, emphasis
inline constexpr FontFace FONT_TITLE{
    u"ZCOOL KuaiLe", 400, u":/assets/fonts/ZCOOLKuaiLe-Regular.ttf",
    u"Noto Serif CJK SC"};  // titles, tier names, the rotate mask, empty states
inline constexpr FontFace FONT_NUM = FONT_BOLD;                 // scores, amounts, countdown digits

inline constexpr int RADIUS = 12;     // the standard corner radius
inline constexpr int RADIUS_LG = 20;  // corners of cards and panels

}  // namespace Palette
