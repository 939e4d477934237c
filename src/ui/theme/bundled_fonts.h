#pragma once

#include "ui/theme/palette.h"

// The font files compiled into the client; body text stays on the system's Noto CJK.
namespace BundledFonts {

// Registers the face's file. When it does not load, warns and makes the face's family
// stand for its fallback, so text asked for in it keeps a face of the same kind.
[[nodiscard]] bool load(const Palette::FontFace& face);

// Loads every bundled face, once per process, before anything is drawn with it.
void install();

}  // namespace BundledFonts
