#pragma once

#include "theme.h"

// Builds the program's two themes from the palettes and the style builders: the
// dark felt theme and the light hall theme. Icons are taken in only where their
// file loads (asset paths are looked up in the resources, then from the working folder).
namespace ThemeBuilder {

[[nodiscard]] Theme dark();
[[nodiscard]] Theme hall();

}  // namespace ThemeBuilder
