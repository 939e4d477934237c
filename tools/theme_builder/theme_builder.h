#pragma once

#include "stage/theme.h"

#include <QString>

#include <functional>

// Builds the program's two themes from the palettes and the style builders: the
// dark felt theme and the light hall theme, and runs the command-line entry that
// writes them.
namespace ThemeBuilder {

// Whether an icon's asset path loads; an icon that does not is left out.
using IconCheck = std::function<bool(const QString& path)>;

// By default icons are looked up as the client loads them (packaged resources, then
// the file).
[[nodiscard]] Theme dark(const IconCheck& loads = {});
[[nodiscard]] Theme hall(const IconCheck& loads = {});

// The file under the working folder loads as an image: what the command-line entry
// checks, run from the repository root.
[[nodiscard]] bool file_loads(const QString& path);

// Gives every sub-resource of a saved theme text the id "<type>_NN", counted per type
// in the order of their headers, and every reference met after a header its new id.
[[nodiscard]] QString renumber(const QString& text);

// Reads a saved theme back, renumbers it and writes it over the same file through a
// temporary one. A file that cannot be read stays as saved (error, true); a failed
// write-back is an error "<what> 写回失败: ..." and false.
[[nodiscard]] bool renumber_file(const QString& path, const char* what);

// The command-line entry in the working folder: writes ui/theme, then ui/hall_theme,
// prints "[theme] saved <path>" for each; 0, or 1 when one cannot be saved.
[[nodiscard]] int run(const IconCheck& loads = file_loads);

}  // namespace ThemeBuilder
