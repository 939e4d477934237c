#include "scenes/table/cues/rays_sprite.h"

#include "core/clock.h"
#include "scenes/table/cues/claim_fx.h"
#include "scenes/table/cues/strip_blit.h"
#include "stage/texture_cache.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double RAD_TO_DEG = 180.0 / 3.14159265358979323846;
// Fewer angles than this and the turning shows its steps: the pictures get smaller instead.
constexpr int MIN_STEPS = 12;
// Below this side the pictures would be scaled up past recognition; the cap gives way first.
constexpr int MIN_SIDE = 128;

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

}  // namespace

struct RaysSprite::Pictures {
    // The upper half of the fan at one step of the span, and its rows' extents: the fan is a
    // disc, and its corners need no blending.
    struct Half {
        QImage img;
        StripBlit::Extents cols;
    };

    QString key;
    QColor tint;
    int wanted = 0;
    int side = 0;
    int steps = STEPS;
    qsizetype reserved = 0;
    std::vector<Half> halves;
    QPixmap flat;  // the rays at the set's side, while halves are still to make
    StripBlit blit;

    ~Pictures() {
        for (const Half& h : halves) made_bytes() -= h.img.sizeInBytes();
        reserved_bytes() -= reserved;
        registry().remove(key);
    }

    static QHash<QString, std::weak_ptr<Pictures>>& registry() {
        static QHash<QString, std::weak_ptr<Pictures>> sets;
        return sets;
    }

    // Sets whose last sprite has gone, oldest first, each with the time it is freed at.
    struct Kept {
        std::shared_ptr<Pictures> set;
        qint64 until_ms = 0;
    };
    static std::vector<Kept>& kept() {
        static std::vector<Kept> sets;
        return sets;
    }

    // Holds a set its last sprite lets go of for KEEP_SEC more: its halves, not the picture
    // they are cut from, which is read again should another half be wanted.
    static void keep(std::shared_ptr<Pictures> set) {
        set->flat = QPixmap();
        const qint64 ms = std::llround(KEEP_SEC * 1000);
        kept().push_back({std::move(set), Clock::instance().now_ms() + ms});
        Clock::instance().after(ms, [] {
            const qint64 now = Clock::instance().now_ms();
            std::erase_if(kept(), [now](const Kept& k) { return k.until_ms <= now; });
        });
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
        // Sets kept past their last sprite give way to a new one before the cap does.
        while (!kept().empty() && set_bytes(wanted, t.steps) > t.cap_bytes - reserved_bytes())
            kept().erase(kept().begin());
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
        // The picture is white, so each pixel is its alpha four times over: the tint takes the
        // alpha, by a table, between each row's first and last pixel that shows.
        std::array<QRgb, 256> tinted{};
        for (int a = 1; a < 256; ++a)
            tinted[size_t(a)] = qRgba((tint.red() * a + 127) / 255, (tint.green() * a + 127) / 255,
                                      (tint.blue() * a + 127) / 255, a);
        h.cols = StripBlit::extents_of(h.img);
        for (int y = 0; y < h.img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(h.img.scanLine(y));
            for (int x = h.cols[size_t(y)].first; x <= h.cols[size_t(y)].second; ++x) row[x] = tinted[qAlpha(row[x])];
        }
        made_bytes() += h.img.sizeInBytes();
        return h;
    }
};

RaysSprite::RaysSprite(qreal side, const QColor& tint, qreal grown, QGraphicsItem* parent)
    : Control(parent), _tint(tint), _grown(grown) {
    set_mouse_filter(MouseFilter::IGNORE);
    resize(QSizeF(side, side));
    setPos(-side / 2, -side / 2);
    set_pivot(QPointF(side / 2, side / 2));
}

RaysSprite::~RaysSprite() {
    if (_pictures && _pictures.use_count() == 1) Pictures::keep(std::move(_pictures));
}

void RaysSprite::drop_kept() {
    Pictures::kept().clear();
}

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

    // In device pixels from here on.
    const int d = even(w * scale);
    const QPointF c = device.map(rect().center());
    const QRect top(int(std::lround(c.x() - d / 2.0)), int(std::lround(c.y() - d / 2.0)), d, d / 2);
    const QRect bottom = top.translated(0, d / 2);
    const QRect on_device = StripBlit::shown(painter, option);
    if (!on_device.intersects(top | bottom)) return;
    const QTransform base = StripBlit::device_pixels(painter);
    painter->save();
    painter->setWorldTransform(base);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The lower half is the upper one turned half round; past the middle of the span the upper
    // half is mirrored left to right and the lower one top to bottom.
    pics.blit.draw(painter, top, half.img, mirrored, false, on_device, &half.cols);
    pics.blit.draw(painter, bottom, half.img, !mirrored, true, on_device, &half.cols);
    painter->restore();
}
