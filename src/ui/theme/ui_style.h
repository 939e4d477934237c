#pragma once

#include "stage/style_box.h"
#include "stage/theme.h"
#include "stage/theme_keys.h"
#include "ui/theme/palette.h"

#include <QString>

class Backdrop;
class Button;
class Control;
class QGraphicsItem;

// Builders of style boxes and the overrides with which screens style the controls
// they make themselves; the themes are built from the same, so hand-styled and
// themed controls look alike.
namespace UIStyle {

// Full depth of a raised key's bottom edge.
inline constexpr int KEY_DEPTH = 4;

[[nodiscard]] ThemeFont font_of(const Palette::FontFace& face);

[[nodiscard]] StyleBox flat(const QColor& bg, int radius = Palette::RADIUS, const QColor& border = Qt::transparent,
                            int border_w = 0);
[[nodiscard]] StyleBox panel(int radius = Palette::RADIUS_LG);
// A key with a deep bottom edge; state is "normal", "hover", "pressed" or "disabled".
[[nodiscard]] StyleBox raised(const QColor& bg, const QString& state = ThemeKey::NORMAL,
                              int radius = Palette::RADIUS, const QColor& edge = Qt::transparent,
                              int ml = 20, int mr = 20, int mt = 10, int mb = 10);
void raise_button(Button* button, const QColor& bg, int radius = Palette::RADIUS, int ml = 20, int mr = 20,
                  int mt = 10, int mb = 10);
[[nodiscard]] StyleBox pill(const QColor& bg);
// A new dimmed, blurred snapshot of what lies below, filling parent and stopping presses.
[[nodiscard]] Backdrop* backdrop(QGraphicsItem* parent, double dim = 0.62);

void font(Control* control, const Palette::FontFace& face, int size);
void font_color(Control* control, const QColor& color);

// Takes every child out of the node at once and frees them at the end of the frame.
void clear_children(QGraphicsItem* node);
// Takes the node out of its parent at once and frees it at the end of the frame.
void drop(QGraphicsItem* node);

void hall_back_button(Button* button);
void hall_coin_pill(Control* control);

}  // namespace UIStyle
