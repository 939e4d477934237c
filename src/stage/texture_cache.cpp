#include "stage/texture_cache.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

namespace {

QString resolve(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) return path;
    const QString res = QStringLiteral(":/") + path;
    return QFile::exists(res) ? res : path;
}

// Both caches count in KiB: a count of pictures bounds nothing when one of them (a win's rays)
// weighs as much as three hundred tiles. The table's working set (the tile art at the sizes in
// use, the claim badges, the rays while their frames are made) fits; art asked for at a size
// that does not come back (a tween's step, a win of another size) goes when room is needed.
QCache<QString, QPixmap>& cache() {
    static QCache<QString, QPixmap> c(TextureCache::BUDGET_KIB);
    return c;
}

// Tints come and go with every step of a fade; they must not push the pictures out.
QCache<QString, QPixmap>& tinted_cache() {
    static QCache<QString, QPixmap> c(TextureCache::TINTED_BUDGET_KIB);
    return c;
}

qsizetype kib_of(const QPixmap& pm) {
    return qsizetype(pm.width()) * pm.height() * std::max(pm.depth(), 8) / 8 / 1024 + 1;
}

// Kept under key; handed back as well, since QCache drops at once what alone exceeds its budget.
// A copy: a picture painted on (and an SVG's, which the reader paints) keeps its paint engine
// for as long as it lives.
QPixmap keep(QCache<QString, QPixmap>& in, const QString& key, const QPixmap& pm) {
    const QPixmap kept = pm.copy();
    in.insert(key, new QPixmap(kept), kib_of(kept));
    return kept;
}

// Paths that did not load: answered with the placeholder from then on, never read again.
QSet<QString>& failed() {
    static QSet<QString> paths;
    return paths;
}

QString size_key(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// An SVG at a given size, drawn as Qt's image reader draws it, from a document parsed once: the
// pictures made of each tile face at every size and look parse it no more. Null when the path
// is no SVG or does not parse, for the reader to try.
QImage drawn_svg(const QString& path, const QSize& px_size) {
    if (!px_size.isValid() || px_size.isEmpty() || !path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return {};
    static QHash<QString, std::shared_ptr<QSvgRenderer>> documents;
    auto it = documents.find(path);
    if (it == documents.end()) {
        auto doc = std::make_shared<QSvgRenderer>(resolve(path));
        it = documents.insert(path, doc->isValid() ? doc : nullptr);
    }
    QSvgRenderer* doc = it->get();
    if (!doc) return {};
    const QSize natural(int(doc->viewBox().width()), int(doc->viewBox().height()));
    if (natural.isEmpty()) return {};
    const QRectF bounds =
        QTransform::fromScale(qreal(px_size.width()) / natural.width(), qreal(px_size.height()) / natural.height())
            .mapRect(QRectF(QPointF(0, 0), QSizeF(natural)));
    QImage img(px_size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    doc->render(&p, bounds);
    p.end();
    return img;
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

QPixmap uncached_parsed_once(const QString& path, const QSize& px_size) {
    if (failed().contains(path)) return placeholder(px_size);
    if (QImage img = drawn_svg(path, px_size); !img.isNull()) return QPixmap::fromImage(std::move(img));
    return uncached(path, px_size);
}

QPixmap pixmap(const QString& path, const QSize& px_size) {
    const QString key = path + QLatin1Char('|') + size_key(px_size);
    if (const QPixmap* hit = cache().object(key)) return *hit;
    const QPixmap pm = uncached(path, px_size);
    if (failed().contains(path)) return pm;
    return keep(cache(), key, pm);
}

QPixmap padded_pixmap(const QString& path, const QSize& px_size) {
    const QString key = QStringLiteral("padded|") + path + QLatin1Char('|') + size_key(px_size);
    if (const QPixmap* hit = cache().object(key)) return *hit;
    const QPixmap inner = pixmap(path, px_size);
    QPixmap pm(inner.size() + QSize(2, 2));
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.drawPixmap(1, 1, inner);
    }
    return keep(cache(), key, pm);
}

QPixmap turned(const QString& path, const QSize& px_size, int quarter) {
    quarter = ((quarter % 4) + 4) % 4;
    if (quarter == 0) return pixmap(path, px_size);
    const QString key =
        path + QLatin1Char('|') + size_key(px_size) + QLatin1Char('|') + QString::number(quarter);
    if (const QPixmap* hit = cache().object(key)) return *hit;
    // A whole quarter turn moves pixels without resampling them.
    return keep(cache(), key, pixmap(path, px_size).transformed(QTransform().rotate(90 * quarter)));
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
    return keep(tinted_cache(), key, pm);
}

qsizetype kept_kib() {
    return cache().totalCost() + tinted_cache().totalCost();
}

}  // namespace TextureCache
