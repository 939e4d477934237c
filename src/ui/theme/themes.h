#pragma once

#include "stage/theme.h"

#include <memory>

// The two themes compiled into the client (written by tools/theme_builder). A broken or
// missing resource gives the stage's default theme, with one warning.
namespace Themes {

inline constexpr auto DARK_PATH = ":/ui/theme";
inline constexpr auto HALL_PATH = ":/ui/hall_theme";

// The dark felt theme; also the default of every control without a theme of its own.
[[nodiscard]] std::shared_ptr<const Theme> dark();
// The light hall theme.
[[nodiscard]] std::shared_ptr<const Theme> hall();

// Starts reading both themes on a thread of their own, so that the program's start-up goes on
// meanwhile; dark() and hall() wait for it where they come first. Once, at the start of main.
void preload();

// Loads the bundled fonts, makes the dark theme the default and the body font the
// application's font (the light theme names no default font, so its screens use the
// application's). After fonts_later() the fonts wait for install_fonts().
void install();

// The program's first screen has work before its first text: install() leaves the fonts to
// that screen's call of install_fonts(), so that the system's font configuration is read
// meanwhile instead of waited for. Once, before install().
void fonts_later();

// Registers the bundled fonts once the system's font configuration is read; once per process,
// before any text is measured. Does nothing after the first call.
void install_fonts();

}  // namespace Themes
