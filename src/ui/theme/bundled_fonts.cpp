#include "ui/theme/bundled_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QResource>

namespace BundledFonts {

namespace {

// A font stored plainly among the resources is handed over in place: a copy would first touch
// every page of it, where the font's reader touches only the tables it needs.
QByteArray font_bytes(const QString& path) {
    const QResource res(path);
    if (res.isValid() && res.compressionAlgorithm() == QResource::NoCompression && res.data())
        return QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), qsizetype(res.size()));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

bool load(const Palette::FontFace& face) {
    const QString family = face.family.toString();
    const QString path = face.file.toString();
    const QByteArray bytes = font_bytes(path);
    const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family)) return true;
    if (id >= 0) QFontDatabase::removeApplicationFont(id);
    qWarning("[font] cannot load %s from %s, using %s", qPrintable(family), qPrintable(path),
             qPrintable(face.fallback.toString()));
    QFont::insertSubstitution(family, face.fallback.toString());
    return false;
}

void install() {
    static const bool title = load(Palette::FONT_TITLE);
    Q_UNUSED(title);
}

}  // namespace BundledFonts
