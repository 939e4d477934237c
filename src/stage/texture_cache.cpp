#include "texture_cache.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSet>

namespace {

QString resolve(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) return path;
    const QString res = QStringLiteral(":/") + path;
    return QFile::exists(res) ? res : path;
}

QCache<QString, QPixmap>& cache() {
    static QCache<QString, QPixmap> c(512);
    return c;
}

void warn_once(const QString& path) {
    static QSet<QString> seen;
    if (seen.contains(path)) return;
    seen.insert(path);
    qWarning("[texture] cannot load %s, drawn as a placeholder", qPrintable(path));
}

}  // namespace

namespace TextureCache {

QPixmap placeholder(const QSize& px_size) {
    const QSize s = px_size.isValid() && !px_size.isEmpty() ? px_size : QSize(32, 32);
    QPixmap pm(s);
    pm.fill(QColor(0xff, 0x00, 0xff));
    QPainter p(&pm);
    const int cell = std::max(4, std::min(s.width(), s.height()) / 4);
    for (int y = 0; y < s.height(); y += cell)
        for (int x = (y / cell) % 2 * cell; x < s.width(); x += 2 * cell) p.fillRect(x, y, cell, cell, Qt::black);
    return pm;
}

QSize natural_size(const QString& path) {
    // Asked on every paint; reading the header (parsing a whole SVG) each time is slow.
    static QHash<QString, QSize> sizes;
    if (const auto it = sizes.constFind(path); it != sizes.constEnd()) return *it;
    QImageReader reader(resolve(path));
    const QSize size = reader.canRead() ? reader.size() : QSize();
    sizes.insert(path, size);
    return size;
}

bool loads(const QString& path) { return natural_size(path).isValid(); }

QPixmap pixmap(const QString& path, const QSize& px_size) {
    const QString key = QStringLiteral("%1|%2x%3").arg(path).arg(px_size.width()).arg(px_size.height());
    if (const QPixmap* hit = cache().object(key)) return *hit;
    QImageReader reader(resolve(path));
    if (px_size.isValid() && !px_size.isEmpty()) reader.setScaledSize(px_size);
    const QImage img = reader.read();
    if (img.isNull()) {
        warn_once(path);
        return placeholder(px_size);
    }
    auto* pm = new QPixmap(QPixmap::fromImage(img));
    cache().insert(key, pm);
    return *pm;
}

QPixmap padded_pixmap(const QString& path, const QSize& px_size) {
    const QString key = QStringLiteral("padded|%1|%2x%3").arg(path).arg(px_size.width()).arg(px_size.height());
    if (const QPixmap* hit = cache().object(key)) return *hit;
    const QPixmap inner = pixmap(path, px_size);
    auto* pm = new QPixmap(inner.size() + QSize(2, 2));
    pm->fill(Qt::transparent);
    {
        QPainter p(pm);
        p.drawPixmap(1, 1, inner);
    }
    cache().insert(key, pm);
    return *pm;
}

}  // namespace TextureCache
