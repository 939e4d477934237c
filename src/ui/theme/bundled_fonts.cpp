#include "ui/theme/bundled_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace BundledFonts {

bool load(const Palette::FontFace& face) {
    const QString family = face.family.toString();
    QFile file(face.file.toString());
    const int id = file.open(QIODevice::ReadOnly) ? QFontDatabase::addApplicationFontFromData(file.readAll()) : -1;
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family)) return true;
    if (id >= 0) QFontDatabase::removeApplicationFont(id);
    qWarning("[font] cannot load %s from %s, using %s", qPrintable(family), qPrintable(file.fileName()),
             qPrintable(face.fallback.toString()));
    QFont::insertSubstitution(family, face.fallback.toString());
    return false;
}

void install() {
    static const bool title = load(Palette::FONT_TITLE);
    Q_UNUSED(title);
}

}  // namespace BundledFonts
