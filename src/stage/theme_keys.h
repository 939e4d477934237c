#pragma once

#include <QString>

// The names of the items a theme holds for a control: written by the theme builder, read by the
// controls and by screens that override them.
namespace ThemeKey {

// Colours.
inline const QString FONT_COLOR = QStringLiteral("font_color");
inline const QString FONT_HOVER_COLOR = QStringLiteral("font_hover_color");
inline const QString FONT_PRESSED_COLOR = QStringLiteral("font_pressed_color");
inline const QString FONT_FOCUS_COLOR = QStringLiteral("font_focus_color");
inline const QString FONT_DISABLED_COLOR = QStringLiteral("font_disabled_color");
inline const QString FONT_HOVER_PRESSED_COLOR = QStringLiteral("font_hover_pressed_color");
inline const QString FONT_PLACEHOLDER_COLOR = QStringLiteral("font_placeholder_color");
inline const QString FONT_UNEDITABLE_COLOR = QStringLiteral("font_uneditable_color");
inline const QString FONT_OUTLINE_COLOR = QStringLiteral("font_outline_color");
inline const QString FONT_SHADOW_COLOR = QStringLiteral("font_shadow_color");
inline const QString SELECTION_COLOR = QStringLiteral("selection_color");

// Constants (pixels, or a tint in per cent).
inline const QString OUTLINE_SIZE = QStringLiteral("outline_size");
inline const QString SHADOW_OFFSET_X = QStringLiteral("shadow_offset_x");
inline const QString SHADOW_OFFSET_Y = QStringLiteral("shadow_offset_y");
inline const QString H_SEPARATION = QStringLiteral("h_separation");
inline const QString ICON_MAX_WIDTH = QStringLiteral("icon_max_width");
inline const QString FONT_SHADOW_TINT = QStringLiteral("font_shadow_tint");
inline const QString ARROW_MARGIN = QStringLiteral("arrow_margin");

// Style boxes, by state where a control has states.
inline const QString PANEL = QStringLiteral("panel");
inline const QString NORMAL = QStringLiteral("normal");
inline const QString HOVER = QStringLiteral("hover");
inline const QString PRESSED = QStringLiteral("pressed");
inline const QString FOCUS = QStringLiteral("focus");
inline const QString DISABLED = QStringLiteral("disabled");
inline const QString HOVER_PRESSED = QStringLiteral("hover_pressed");
inline const QString READ_ONLY = QStringLiteral("read_only");
inline const QString SCROLL = QStringLiteral("scroll");
inline const QString GRABBER = QStringLiteral("grabber");

}  // namespace ThemeKey
