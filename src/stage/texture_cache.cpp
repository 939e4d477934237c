#include "stage/texture_cache.h"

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

// Tints come and go with every step of a fade; they must not push the pictures out.
QCache<QString, QPixmap>& tinted_cache() {
    static QCache<QString, QPixmap> c(256);
    return c;
}

// Paths that did not load: answered with the placeholder from then on, never read again.
QSet<QString>& failed() {
    static QSet<QString> paths;
    return paths;
}

QString size_key(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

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

int kept() { return int(cache().count() + tinted_cache().count()); }

QPixmap uncached(const QString& path, const QSize& px_size) {
    if (failed().contains(path)) return placeholder(px_size);
    QImageReader reader(resolve(path));
    if (px_size.isValid() && !px_size.isEmpty()) reader.setScaledSize(px_size);
    const QImage img = reader.read();
    if (img.isNull()) {
        failed().insert(path);
        qWarning("[texture] cannot load %s, drawn as a placeholder", qPrintable(path));
        return placeholder(px_size);
    }
    return QPixmap::fromImage(img);
}

QPixmap pixmap(const QString& path, const QSize& px_size) {
    const QString key = path + QLatin1Char('|') + size_key(px_size);
    if (const QPixmap* hit = cache().object(key)) return *hit;
    const QPixmap pm = uncached(path, px_size);
    if (!failed().contains(path)) cache().insert(key, new QPixmap(pm));
    return pm;
}

QPixmap padded_pixmap(const QString& path, const QSize& px_size) {
    const QString key = QStringLiteral("padded|") + path + QLatin1Char('|') + size_key(px_size);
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

QPixmap turned(const QString& path, const QSize& px_size, int quarter) {
    quarter = ((quarter % 4) + 4) % 4;
    if (quarter == 0) return pixmap(path, px_size);
    const QString key =
        path + QLatin1Char('|') + size_key(px_size) + QLatin1Char('|') + QString::number(quarter);
    if (const QPixmap* hit = cache().object(key)) return *hit;
    // A whole quarter turn moves pixels without resampling them.
    auto* pm = new QPixmap(pixmap(path, px_size).transformed(QTransform().rotate(90 * quarter)));
    cache().insert(key, pm);
    return *pm;
}

QPixmap tinted(const QString& path, const QSize& px_size, const QColor& tint, bool padded,
               int quarter) {
    const auto plain = [&] {
        return padded ? padded_pixmap(path, px_size) : turned(path, px_size, quarter);
    };
    if (tint == QColor(Qt::white)) return plain();
    const QString key =
        (padded ? QStringLiteral("padded|") : QString()) + path + QLatin1Char('|') +
        size_key(px_size) + QLatin1Char('|') + QString::number(quint64(tint.rgba64()), 16) +
        (padded ? QString() : QLatin1Char('|') + QString::number(((quarter % 4) + 4) % 4));
    if (const QPixmap* hit = tinted_cache().object(key)) return *hit;
    QPixmap pm = plain();
    {
        // Multiply the picture by the tint, keeping its own alpha.
        const QPixmap alpha = pm;
        QPainter p(&pm);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(pm.rect(), tint);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawPixmap(0, 0, alpha);
    }
    tinted_cache().insert(key, new QPixmap(pm));
    return pm;
}

}  // namespace TextureCache
