#pragma once

#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

class QPainter;
class QStyleOptionGraphicsItem;
class QTransform;

// Draws a picture over a rectangle of device pixels, mirrored left to right and/or top to
// bottom, or scaled by its nearest pixels. The raster engine takes a mirroring or scaling
// transform down paths at several times a blit's cost (and a smooth one to its thread pool), so
// here the rows are mirrored or picked into a strip of a few rows, and the strip is blitted.
// The painter must draw in device pixels, without smoothing; the strip is kept for the next
// call.
class StripBlit {
public:
    // For each row of a picture, its first and last column that is not transparent (first >
    // last for an empty row): the columns outside them are not drawn.
    using Extents = std::vector<std::pair<int, int>>;

    // The extents of an ARGB32 premultiplied picture's rows.
    [[nodiscard]] static Extents extents_of(const QImage& img);

    // What a paint may touch, in device pixels: the device, within the painter's clip and the
    // option's exposed rectangle.
    [[nodiscard]] static QRect shown(const QPainter* painter, const QStyleOptionGraphicsItem* option);
    // The world transform under which the painter draws in device pixels.
    [[nodiscard]] static QTransform device_pixels(const QPainter* painter);

    // img (ARGB32 premultiplied) over `to`, only where `shown`; `cols`, when given, holds
    // img's extents.
    void draw(QPainter* painter, const QRect& to, const QImage& img, bool across, bool down, const QRect& shown,
              const Extents* cols = nullptr);

private:
    QImage _strip;
    std::vector<int> _from_col;
};
