#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// Loads images by asset path (packaged resources first, then the file) and keeps the
// recently used ones up to a budget. SVGs are rendered at the pixel size asked for.
// A path that does not load gives a visible placeholder and one warning, and is
// not tried again.
namespace TextureCache {

// What the pictures kept may weigh, plain and tinted, in KiB.
constexpr qsizetype BUDGET_KIB = 12 * 1024;
constexpr qsizetype TINTED_BUDGET_KIB = 4 * 1024;

// The image at its own size, or at px_size when one is given.
[[nodiscard]] QPixmap pixmap(const QString& path, const QSize& px_size = {});
// pixmap() read afresh and not kept: for a picture drawn into another that its owner keeps,
// where keeping both would hold every size of it twice.
[[nodiscard]] QPixmap uncached(const QString& path, const QSize& px_size);
// uncached() for art drawn into pictures made again and again at many sizes (each look of a
// tile): an SVG is parsed the first time only and its document kept, the same pixels.
[[nodiscard]] QPixmap uncached_parsed_once(const QString& path, const QSize& px_size);
// The same with a transparent pixel round it: drawn turned and smoothly scaled, its
// edges blend out without the painter's slow anti-aliased path.
[[nodiscard]] QPixmap padded_pixmap(const QString& path, const QSize& px_size);
// pixmap() turned clockwise by quarter x 90 degrees (px_size is its size before the
// turn), so that a picture lying turned is blitted, not drawn through a rotation.
[[nodiscard]] QPixmap turned(const QString& path, const QSize& px_size, int quarter);
// pixmap(), padded_pixmap() or turned() with red, green and blue multiplied by tint's,
// alpha kept; made once per path, size, quarter turn and tint. White gives the picture
// itself. A padded picture is never turned.
[[nodiscard]] QPixmap tinted(const QString& path, const QSize& px_size, const QColor& tint,
                             bool padded = false, int quarter = 0);
// The image's own size in pixels; invalid when it does not load.
[[nodiscard]] QSize natural_size(const QString& path);
[[nodiscard]] bool loads(const QString& path);
[[nodiscard]] QPixmap placeholder(const QSize& px_size);
// How many pictures are kept, plain and tinted.
[[nodiscard]] int kept();
// What the pictures kept weigh now, in KiB.
[[nodiscard]] qsizetype kept_kib();

}  // namespace TextureCache
