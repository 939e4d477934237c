// Writes the dark felt theme to ui/theme and the light hall theme to ui/hall_theme
// (relative to the working folder: run it from the repository root when the look
// changes). Exits 1 when a theme cannot be saved.
#include "theme_builder/theme_builder.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return ThemeBuilder::run();
}
