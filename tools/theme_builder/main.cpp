// Writes the dark felt theme to ui/theme and the light hall theme to ui/hall_theme
// (relative to the working folder: run it from the repository root when the look
// changes). Exits 1 when a theme cannot be saved.
#include "theme_builder.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// Writes through a temporary file that replaces the old one only once complete,
// so a failed save leaves the previous theme as it was.
bool save(const QString& path, const Theme& theme, const char* what) {
    QSaveFile file(path);
    const QByteArray text = theme.to_text().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qCritical("%s 保存失败: %s", what, qPrintable(file.errorString()));
        return false;
    }
    std::printf("[theme] saved %s\n", qPrintable(path));
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!save(QStringLiteral("ui/theme"), ThemeBuilder::dark(), "theme")) return 1;
    if (!save(QStringLiteral("ui/hall_theme"), ThemeBuilder::hall(), "hall theme")) return 1;
    return 0;
}
