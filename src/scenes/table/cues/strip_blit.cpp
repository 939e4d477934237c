/*
 * Copies a picture to the painter in horizontal bands, touching only the pixels that are both
 * visible and not fully transparent. A caller takes extents_of() once per picture and, on each
 * paint, asks shown() for the visible area while the painter still has the item's transform, since
 * the clip and exposed rectangle are in item coordinates. It then sets the transform from
 * device_pixels() and calls draw(). Plain copies go straight from the picture; mirrored or scaled
 * rows are first built in the reused strip.
 */
#include "scenes/table/cues/strip_blit.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rows copied and blitted at a time: few blits, and a strip that stays in the cache.
constexpr int STRIP_ROWS = 64;

// dst[i] = src[n - 1 - i]: a mirrored row, four pixels at a time where the CPU has SSE2.
void reverse_row(const quint32* src, quint32* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Each step reads the four pixels that end i before the row's end and reverses their order.
    // With n = 10, src[6..9] goes to dst[0..3], src[2..5] to dst[4..7], and the loop below copies
    // the last two.
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 4 - i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; i < n; ++i) dst[i] = src[n - 1 - i];
}

}  // namespace

StripBlit::Extents StripBlit::extents_of(const QImage& img) {
    // Empty rows keep {width, -1}, which changes nothing in the min and max that draw() takes over
    // a band.
    Extents cols(size_t(img.height()), {img.width(), -1});
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        int first = 0, last = img.width() - 1;
        while (first <= last && row[first] == 0) ++first;
        while (last >= first && row[last] == 0) --last;
        if (first <= last) cols[size_t(y)] = {first, last};
    }
    return cols;
}

QRect StripBlit::shown(const QPainter* painter, const QStyleOptionGraphicsItem* option) {
    const QTransform device = painter->deviceTransform();
    const qreal dpr = painter->device()->devicePixelRatio();
    QRectF on(0, 0, painter->device()->width() * dpr, painter->device()->height() * dpr);
    // The clip bounds count only while clipping is on; without it they would say nothing about the
    // visible area.
    if (painter->hasClipping()) on &= device.mapRect(painter->clipBoundingRect());
    if (option && !option->exposedRect.isNull()) on &= device.mapRect(option->exposedRect);
    return on.toAlignedRect();
}

QTransform StripBlit::device_pixels(const QPainter* painter) {
    // The device transform is the world transform followed by what the device adds.
    return (painter->worldTransform().inverted() * painter->deviceTransform()).inverted();
}

void StripBlit::draw(QPainter* painter, const QRect& to, const QImage& img, bool across, bool down,
                     const QRect& shown, const Extents* cols) {
    const QRect part = to & shown;
    if (part.isEmpty() || img.isNull()) return;
    const int w = img.width(), h = img.height();
    const bool scaled = to.width() != w || to.height() != h;
    // The strip only grows, and is made as wide as the whole target, so uncovering more of the
    // same target needs no new image.
    if (_strip.width() < part.width())
        _strip = QImage(std::max(part.width(), to.width()), STRIP_ROWS, QImage::Format_ARGB32_Premultiplied);
    // When scaled, the nearest pixels are picked in 16.16 fixed point from the middle of the
    // first step, as the raster engine picks them: the same pixels it drew.
    const qint64 ix = scaled ? qint64(65536 / (qreal(to.width()) / w)) : 0;
    // Doubling a picture gives a step of 32768: target pixels 0 and 1 read source 0, and pixel 2
    // reads (16384 + 65536) >> 16 = 1.
    const qint64 iy = scaled ? qint64(65536 / (qreal(to.height()) / h)) : 0;
    if (scaled) {
        _from_col.resize(size_t(part.width()));
        for (int i = 0; i < part.width(); ++i) {
            const int c = std::min(w - 1, int((ix / 2 + (part.left() - to.left() + i) * ix) >> 16));
            _from_col[size_t(i)] = across ? w - 1 - c : c;
        }
    }
    // Maps a target row to its source row; mirroring comes after scaling, so both directions pick
    // the same set of rows.
    const auto from_row = [&](int y) {
        const int r = scaled ? std::min(h - 1, int((iy / 2 + (y - to.top()) * iy) >> 16)) : y - to.top();
        return down ? h - 1 - r : r;
    };
    for (int top = part.top(); top <= part.bottom(); top += STRIP_ROWS) {
        const int n = std::min(STRIP_ROWS, part.bottom() + 1 - top);
        // The source columns any row of the band has pixels in...
        int first = 0, last = w - 1;
        if (cols) {
            first = w;
            last = -1;
            for (int j = 0; j < n; ++j) {
                const auto [f, l] = (*cols)[size_t(from_row(top + j))];
                first = std::min(first, f);
                last = std::max(last, l);
            }
            if (first > last) continue;
        }
        // ...as columns of the part.
        int lo = 0, hi = part.width() - 1;
        // The column map runs in one direction, so trimming both ends leaves no column outside the
        // extents between them.
        if (scaled) {
            while (lo <= hi && (_from_col[size_t(lo)] < first || _from_col[size_t(lo)] > last)) ++lo;
            while (hi >= lo && (_from_col[size_t(hi)] < first || _from_col[size_t(hi)] > last)) --hi;
        } else {
            // Mirroring swaps the ends: with w = 100 and columns 10 to 29 filled, the target
            // columns are 70 to 89.
            const int left = across ? w - 1 - last : first, right = across ? w - 1 - first : last;
            lo = std::max(lo, left - (part.left() - to.left()));
            hi = std::min(hi, right - (part.left() - to.left()));
        }
        if (lo > hi) continue;
        const int count = hi - lo + 1;
        const int src_left = part.left() - to.left() + lo;
        if (!scaled && !across && !down) {
            painter->drawImage(QPoint(part.left() + lo, top), img, QRect(src_left, top - to.top(), count, n));
            continue;
        }
        for (int j = 0; j < n; ++j) {
            const auto* src = reinterpret_cast<const quint32*>(img.constScanLine(from_row(top + j)));
            auto* dst = reinterpret_cast<quint32*>(_strip.scanLine(j));
            if (scaled) {
                const int* map = _from_col.data() + lo;
                for (int i = 0; i < count; ++i) dst[i] = src[map[i]];
            } else if (across) {
                // Continuing that example, src_left = 70 and count = 20 start the read at 100 - 70
                // - 20 = 10.
                reverse_row(src + (w - src_left - count), dst, count);
            } else {
                std::copy(src + src_left, src + src_left + count, dst);
            }
        }
        // The strip is not cleared between bands; the loop has written every pixel of the count by
        // n area blitted here.
        painter->drawImage(QPoint(part.left() + lo, top), _strip, QRect(0, 0, count, n));
    }
}
