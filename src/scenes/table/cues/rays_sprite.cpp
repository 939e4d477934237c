#include "scenes/table/cues/rays_sprite.h"

#include "scenes/table/cues/claim_fx.h"
#include "stage/texture_cache.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double RAD_TO_DEG = 180.0 / 3.14159265358979323846;
// Fewer angles than this and the turning shows its steps: the pictures get smaller instead.
constexpr int MIN_STEPS = 12;
// Below this side the pictures would be scaled up past recognition; the cap gives way first.
constexpr int MIN_SIDE = 128;
// Rows copied and blitted at a time: few blits, and a strip that stays in the cache.
constexpr int STRIP_ROWS = 64;

RaysSprite::Tuning& tuning() {
    static RaysSprite::Tuning t;
    return t;
}

qsizetype& made_bytes() {
    static qsizetype n = 0;
    return n;
}

// What the live sets will hold once all their angles are made.
qsizetype& reserved_bytes() {
    static qsizetype n = 0;
    return n;
}

int even(double v) {
    return std::max(2, int(std::lround(v / 2)) * 2);
}

int halves_of(int steps) {
    return steps / 2 + 1;
}

qsizetype set_bytes(int side, int steps) {
    return qsizetype(halves_of(steps)) * side * (side / 2) * 4;
}

// dst[i] = src[n - 1 - i]: a mirrored row, four pixels at a time where the CPU has SSE2.
void reverse_row(const quint32* src, quint32* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 4 - i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; i < n; ++i) dst[i] = src[n - 1 - i];
}

}  // namespace

struct RaysSprite::Pictures {
    // The upper half of the fan at one step of the span, and for each of its rows the first
    // and last column that is not transparent (first > last for an empty row): the fan is a
    // disc, and its corners need no blending.
    struct Half {
        QImage img;
        std::vector<std::pair<int, int>> cols;
    };

    QString key;
    QColor tint;
    int wanted = 0;
    int side = 0;
    int steps = STEPS;
    qsizetype reserved = 0;
    std::vector<Half> halves;
    QPixmap flat;  // the rays at the set's side, while halves are still to make
    QImage strip;  // rows mirrored or scaled on their way to the device

    ~Pictures() {
        for (const Half& h : halves) made_bytes() -= h.img.sizeInBytes();
        reserved_bytes() -= reserved;
        registry().remove(key);
    }

    static QHash<QString, std::weak_ptr<Pictures>>& registry() {
        static QHash<QString, std::weak_ptr<Pictures>> sets;
        return sets;
    }

    // The set for a tint at a wanted side, shared while anyone holds it. Under the cap it
    // takes fewer angles first, down to MIN_STEPS, then smaller pictures.
    static std::shared_ptr<Pictures> get(const QColor& tint, int wanted) {
        const Tuning& t = tuning();
        const QString key = QStringLiteral("%1|%2|%3|%4")
                                .arg(tint.rgba(), 0, 16)
                                .arg(wanted)
                                .arg(t.steps)
                                .arg(t.res);
        if (auto live = registry().value(key).lock()) return live;
        auto set = std::make_shared<Pictures>();
        set->key = key;
        set->tint = tint;
        set->wanted = wanted;
        const qsizetype left = std::max<qsizetype>(t.cap_bytes - reserved_bytes(), 0);
        int steps = std::max(1, t.steps);
        while (steps - 2 >= MIN_STEPS && set_bytes(wanted, steps) > left) steps -= 2;
        int side = wanted;
        if (set_bytes(side, steps) > left)
            side = std::max(std::min(wanted, MIN_SIDE),
                            even(std::sqrt(double(left) / (2.0 * halves_of(steps))) - 1));
        set->steps = steps;
        set->side = side;
        set->reserved = set_bytes(side, steps);
        set->halves.resize(halves_of(steps));
        reserved_bytes() += set->reserved;
        registry().insert(key, set);
        return set;
    }

    const Half& half(int step) {
        Half& h = halves[step];
        if (!h.img.isNull()) return h;
        // Read once for the set, not kept in the shared cache: every side a set was made at
        // would stay there, large, long after the set is gone.
        if (flat.isNull()) flat = TextureCache::uncached(ClaimFx::RAYS_PATH, QSize(side, side));
        h.img = QImage(side, side / 2, QImage::Format_ARGB32_Premultiplied);
        h.img.fill(Qt::transparent);
        {
            QPainter p(&h.img);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(side / 2.0, side / 2.0);
            p.rotate(step * SPAN / steps);
            p.drawPixmap(QRectF(-side / 2.0, -side / 2.0, side, side), flat, QRectF(flat.rect()));
        }
        // Without the painter's engine, which would stay with the image it painted.
        h.img = h.img.copy();
        // The picture is white: the tint takes its alpha. Done by hand in the pass that finds
        // each row's extent.
        const int tr = tint.red(), tg = tint.green(), tb = tint.blue();
        h.cols.assign(size_t(h.img.height()), {side, -1});
        for (int y = 0; y < h.img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(h.img.scanLine(y));
            auto& [first, last] = h.cols[size_t(y)];
            for (int x = 0; x < side; ++x) {
                const int a = qAlpha(row[x]);
                if (a == 0) continue;
                row[x] = qRgba((tr * a + 127) / 255, (tg * a + 127) / 255, (tb * a + 127) / 255, a);
                first = std::min(first, x);
                last = x;
            }
        }
        made_bytes() += h.img.sizeInBytes();
        return h;
    }

    // Draws a half over `to` (device pixels, a plain world transform on the painter), mirrored
    // left to right (across) and/or top to bottom (down), only where `shown`. A mirroring or
    // scaling transform sends the raster engine down paths at several times a blit's cost, so
    // rows are mirrored or picked by nearest pixels into a strip here, and the strip is blitted.
    void draw(QPainter* painter, const QRect& to, const Half& h, bool across, bool down, const QRect& shown) {
        const QRect part = to & shown;
        if (part.isEmpty()) return;
        const int w = h.img.width(), ht = h.img.height();
        const bool scaled = to.width() != w || to.height() != ht;
        if (strip.width() < part.width())
            strip = QImage(std::max(part.width(), to.width()), STRIP_ROWS, QImage::Format_ARGB32_Premultiplied);
        // The source column of each shown column, when scaled.
        std::vector<int> from_col;
        if (scaled) {
            from_col.resize(size_t(part.width()));
            for (int i = 0; i < part.width(); ++i) {
                const int c = std::min(w - 1, int((part.left() + i - to.left() + 0.5) * w / to.width()));
                from_col[size_t(i)] = across ? w - 1 - c : c;
            }
        }
        const auto from_row = [&](int y) {
            const int r = scaled ? std::min(ht - 1, int((y - to.top() + 0.5) * ht / to.height())) : y - to.top();
            return down ? ht - 1 - r : r;
        };
        for (int top = part.top(); top <= part.bottom(); top += STRIP_ROWS) {
            const int n = std::min(STRIP_ROWS, part.bottom() + 1 - top);
            // The source columns any row of the band has pixels in.
            int first = w, last = -1;
            for (int j = 0; j < n; ++j) {
                const auto [f, l] = h.cols[size_t(from_row(top + j))];
                first = std::min(first, f);
                last = std::max(last, l);
            }
            if (first > last) continue;
            // ...as columns of the part.
            int lo = 0, hi = part.width() - 1;
            if (scaled) {
                while (lo <= hi && (from_col[size_t(lo)] < first || from_col[size_t(lo)] > last)) ++lo;
                while (hi >= lo && (from_col[size_t(hi)] < first || from_col[size_t(hi)] > last)) --hi;
            } else {
                const int left = across ? w - 1 - last : first, right = across ? w - 1 - first : last;
                lo = std::max(lo, left - (part.left() - to.left()));
                hi = std::min(hi, right - (part.left() - to.left()));
            }
            if (lo > hi) continue;
            const int cols = hi - lo + 1;
            const int src_left = part.left() - to.left() + lo;
            if (!scaled && !across && !down) {
                painter->drawImage(QPoint(part.left() + lo, top), h.img, QRect(src_left, top - to.top(), cols, n));
                continue;
            }
            for (int j = 0; j < n; ++j) {
                const auto* src = reinterpret_cast<const quint32*>(h.img.constScanLine(from_row(top + j)));
                auto* dst = reinterpret_cast<quint32*>(strip.scanLine(j));
                if (scaled) {
                    const int* map = from_col.data() + lo;
                    for (int i = 0; i < cols; ++i) dst[i] = src[map[i]];
                } else if (across) {
                    reverse_row(src + (w - src_left - cols), dst, cols);
                } else {
                    std::copy(src + src_left, src + src_left + cols, dst);
                }
            }
            painter->drawImage(QPoint(part.left() + lo, top), strip, QRect(0, 0, cols, n));
        }
    }
};

RaysSprite::RaysSprite(qreal side, const QColor& tint, qreal grown, QGraphicsItem* parent)
    : Control(parent), _tint(tint), _grown(grown) {
    set_mouse_filter(MouseFilter::IGNORE);
    resize(QSizeF(side, side));
    setPos(-side / 2, -side / 2);
    set_pivot(QPointF(side / 2, side / 2));
}

RaysSprite::~RaysSprite() = default;

qsizetype RaysSprite::picture_bytes() {
    return made_bytes();
}

int RaysSprite::angles() const {
    return _pictures ? _pictures->steps : 0;
}

void RaysSprite::set_tuning(const Tuning& t) {
    tuning() = t;
}

void RaysSprite::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    if (size().isEmpty()) return;
    const QTransform device = painter->deviceTransform();
    const qreal scale = std::hypot(device.m11(), device.m12());
    qreal zoom = 1.0;
    for (const QGraphicsItem* item = this; item; item = item->parentItem()) zoom *= item->scale();
    if (zoom < 0.01 || scale < 1e-3) return;
    // The view's own scale, without the motion's, is steady while the effect plays.
    const qreal view = std::round(scale / zoom * 20) / 20;
    const int wanted = even(size().width() * view * _grown * tuning().res);
    if (!_pictures || _pictures->wanted != wanted) _pictures = Pictures::get(_tint, wanted);
    Pictures& pics = *_pictures;
    const qreal w = size().width();

    const bool even_turn = device.isAffine() &&
                           std::abs(device.m11() - device.m22()) <= 1e-6 * scale &&
                           std::abs(device.m12() + device.m21()) <= 1e-6 * scale;
    if (!even_turn) {
        // Mirrored or sheared: no view does that; drawn plainly.
        const QImage& img = pics.half(0).img;
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(QRectF(0, 0, w, w / 2), img, QRectF(img.rect()));
        painter->setTransform(QTransform(-1, 0, 0, -1, w, w), true);
        painter->drawImage(QRectF(0, 0, w, w / 2), img, QRectF(img.rect()));
        painter->restore();
        return;
    }
    const qreal turn = std::atan2(device.m12(), device.m11()) * RAD_TO_DEG;
    const qreal within = turn - std::floor(turn / SPAN) * SPAN;
    const int step = int(std::lround(within / SPAN * pics.steps)) % pics.steps;
    // Past the middle of the span the fan is the mirror image of one short of it.
    const bool mirrored = step > pics.steps / 2;
    const Pictures::Half& half = pics.half(mirrored ? pics.steps - step : step);

    // In device pixels from here on, limited to what the device and the clip show.
    const int d = even(w * scale);
    const QPointF c = device.map(rect().center());
    QRectF shown(0, 0, painter->device()->width() * painter->device()->devicePixelRatio(),
                 painter->device()->height() * painter->device()->devicePixelRatio());
    if (painter->hasClipping()) shown &= device.mapRect(painter->clipBoundingRect());
    if (option && !option->exposedRect.isNull()) shown &= device.mapRect(option->exposedRect);
    const QRect top(int(std::lround(c.x() - d / 2.0)), int(std::lround(c.y() - d / 2.0)), d, d / 2);
    const QRect bottom = top.translated(0, d / 2);
    const QRect on_device = shown.toAlignedRect();
    if (!on_device.intersects(top | bottom)) return;
    const QTransform base = (painter->worldTransform().inverted() * device).inverted();
    painter->save();
    painter->setWorldTransform(base);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The lower half is the upper one turned half round; past the middle of the span the upper
    // half is mirrored left to right and the lower one top to bottom.
    pics.draw(painter, top, half, mirrored, false, on_device);
    pics.draw(painter, bottom, half, !mirrored, true, on_device);
    painter->restore();
}
