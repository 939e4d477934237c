#include "stage/style_box.h"

#include "stage/blur.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// Shadows are costly to blur and to colour; keep the recent ones by shape and colour. What is
// kept is the shadow without the copied runs of its straight edges (see Cut), which all boxes
// of one corner radius and blur share whatever their length: a card growing by a row does not
// make and keep a second megabyte.
QCache<QString, QImage>& shadow_cache() {
    static QCache<QString, QImage> cache(StyleBox::SHADOWS_BUDGET_KIB);
    return cache;
}

// Along a rounded rect's straight edges every row (and column) of its mask is the same, and
// so is every blurred one that the blur reaches from there only: those are left out of the
// mask that is blurred and put back after as copies of the one kept. The pixels are the same,
// at a fraction of the cost for the large boxes of panels and cards.
struct Cut {
    int keep = 0;     // index in the blurred image of the one line kept for the copies
    int dropped = 0;  // lines left out after it
};

// For one direction: the box's length, the padding and reach of the blur, the largest corner
// radius at either end (a pixel more for the anti-aliased edge of the arc).
Cut cut_of(int length, int pad, int reach, qreal radius_before, qreal radius_after) {
    const int first = pad + int(std::ceil(radius_before)) + 1 + reach;
    const int last = pad + length - int(std::ceil(radius_after)) - 2 - reach;
    if (last - first < 1) return {};
    return {first, last - first};
}

QImage widened(const QImage& small, const Cut& across, const Cut& down) {
    const QSize full(small.width() + across.dropped, small.height() + down.dropped);
    QImage out(full, small.format());
    const int w = small.width();
    for (int y = 0; y < full.height(); ++y) {
        const int sy = y <= down.keep ? y : std::max(down.keep, y - down.dropped);
        const auto* in = reinterpret_cast<const QRgb*>(small.constScanLine(sy));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (across.dropped == 0) {
            std::copy(in, in + w, row);
            continue;
        }
        std::copy(in, in + across.keep + 1, row);
        std::fill(row + across.keep + 1, row + across.keep + 1 + across.dropped, in[across.keep]);
        std::copy(in + across.keep + 1, in + w, row + across.keep + 1 + across.dropped);
    }
    return out;
}

// A blurred rounded rect of the given pixel size and colour, padded by the blur reach.
QImage shadow_image(QSize px_size, const std::array<qreal, 4>& px_radius, int px_blur,
                    const QColor& color) {
    // The blur's whole reach: three boxes of a third of it each.
    const int reach = 3 * std::max(1, px_blur / 3);
    const Cut across = cut_of(px_size.width(), px_blur, reach,
                              std::max(px_radius[StyleBox::TOP_LEFT], px_radius[StyleBox::BOTTOM_LEFT]),
                              std::max(px_radius[StyleBox::TOP_RIGHT], px_radius[StyleBox::BOTTOM_RIGHT]));
    const Cut down = cut_of(px_size.height(), px_blur, reach,
                            std::max(px_radius[StyleBox::TOP_LEFT], px_radius[StyleBox::TOP_RIGHT]),
                            std::max(px_radius[StyleBox::BOTTOM_LEFT], px_radius[StyleBox::BOTTOM_RIGHT]));
    const QSize small(px_size.width() - across.dropped, px_size.height() - down.dropped);
    const auto full = [&](const QImage& kept) {
        return across.dropped > 0 || down.dropped > 0 ? widened(kept, across, down) : kept;
    };
    const QString key = QStringLiteral("%1x%2|%3,%4,%5,%6|%7|%8")
                            .arg(small.width())
                            .arg(small.height())
                            .arg(px_radius[0])
                            .arg(px_radius[1])
                            .arg(px_radius[2])
                            .arg(px_radius[3])
                            .arg(px_blur)
                            .arg(color.rgba64(), 0, 16);
    if (const QImage* hit = shadow_cache().object(key)) return full(*hit);
    QImage mask(small + QSize(2 * px_blur, 2 * px_blur), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(rounded_path(QRectF(QPointF(px_blur, px_blur), QSizeF(small)), px_radius), Qt::black);
    }
    Blur::blur_alpha(mask, px_blur);
    QImage coloured(mask.size(), QImage::Format_ARGB32_Premultiplied);
    coloured.fill(color);
    {
        QPainter p(&coloured);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    // A copy: the image painted on keeps its paint engine as long as it lives.
    const QImage kept = coloured.copy();
    shadow_cache().insert(key, new QImage(kept), int(kept.sizeInBytes() / 1024) + 1);
    return full(kept);
}

void paint_shadow(QPainter* painter, const StyleBox& box, const QRectF& rect, const QColor& color) {
    // Render at device pixels so a scaled stage keeps the shadow soft, not blocky.
    const QTransform dt = painter->deviceTransform();
    const qreal scale = std::max(0.01, std::sqrt(std::abs(dt.determinant())));
    const QRectF r = rect.translated(box.shadow_offset);
    const QSize px_size(std::max(1, int(std::lround(r.width() * scale))),
                        std::max(1, int(std::lround(r.height() * scale))));
    std::array<qreal, 4> px_radius{};
    for (int c = 0; c < 4; ++c)
        px_radius[c] = std::round(box.effective_radius(StyleBox::Corner(c), rect.size()) * scale);
    const int px_blur = std::max(1, int(std::lround(box.shadow_size * scale)));
    const qreal pad = px_blur / scale;
    painter->drawImage(r.adjusted(-pad, -pad, pad, pad),
                       shadow_image(px_size, px_radius, px_blur, color));
}

}  // namespace

qsizetype StyleBox::shadows_kept_kib() {
    return shadow_cache().totalCost();
}

QColor tinted(const QColor& c, const QColor& tint) {
    if (tint == QColor(Qt::white)) return c;
    return QColor::fromRgbF(c.redF() * tint.redF(), c.greenF() * tint.greenF(), c.blueF() * tint.blueF(),
                            c.alphaF() * tint.alphaF());
}

QPainterPath rounded_path(const QRectF& rect, const std::array<qreal, 4>& radius) {
    QPainterPath path;
    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const qreal tl = radius[StyleBox::TOP_LEFT], tr = radius[StyleBox::TOP_RIGHT];
    const qreal br = radius[StyleBox::BOTTOM_RIGHT], bl = radius[StyleBox::BOTTOM_LEFT];
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    if (tr > 0) path.arcTo(QRectF(r - 2 * tr, t, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r, b - br);
    if (br > 0) path.arcTo(QRectF(r - 2 * br, b - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(l + bl, b);
    if (bl > 0) path.arcTo(QRectF(l, b - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(l, t + tl);
    if (tl > 0) path.arcTo(QRectF(l, t, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

StyleBox StyleBox::empty(const QMarginsF& margins) {
    StyleBox box;
    box.kind = Kind::EMPTY;
    box.margins = margins;
    return box;
}

StyleBox StyleBox::flat(const QColor& bg, int radius, const QMarginsF& margins) {
    StyleBox box;
    box.bg = bg;
    box.set_radius(radius);
    box.margins = margins;
    return box;
}

StyleBox StyleBox::line(const QColor& color, int thickness, int grow, bool vertical) {
    StyleBox box;
    box.kind = Kind::LINE;
    box.bg = color;
    box.line_thickness = thickness;
    box.line_grow = grow;
    box.line_vertical = vertical;
    return box;
}

qreal StyleBox::effective_radius(Corner corner, const QSizeF& size) const {
    const qreal half = std::max(0.0, std::min(size.width(), size.height()) / 2.0);
    return std::clamp(qreal(radius[corner]), 0.0, half);
}

QMarginsF StyleBox::paint_overhang() const {
    if (kind == Kind::EMPTY || shadow_size <= 0 || shadow_color.alpha() == 0) return {};
    const qreal s = shadow_size;
    return {std::max(0.0, s - shadow_offset.x()), std::max(0.0, s - shadow_offset.y()),
            std::max(0.0, s + shadow_offset.x()), std::max(0.0, s + shadow_offset.y())};
}

void StyleBox::paint(QPainter* painter, const QRectF& rect, const QColor& tint) const {
    if (kind == Kind::EMPTY || rect.width() <= 0 || rect.height() <= 0) return;
    if (kind == Kind::LINE) {
        const QRectF r = line_vertical
                             ? QRectF(rect.center().x() - line_thickness / 2.0, rect.top() - line_grow,
                                      line_thickness, rect.height() + 2 * line_grow)
                             : QRectF(rect.left() - line_grow, rect.center().y() - line_thickness / 2.0,
                                      rect.width() + 2 * line_grow, line_thickness);
        painter->fillRect(r, tinted(bg, tint));
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, anti_aliased);
    painter->setPen(Qt::NoPen);

    if (shadow_size > 0 && shadow_color.alpha() > 0) paint_shadow(painter, *this, rect, tinted(shadow_color, tint));

    std::array<qreal, 4> outer{};
    for (int c = 0; c < 4; ++c) outer[c] = effective_radius(Corner(c), rect.size());
    const QPainterPath outer_path = rounded_path(rect, outer);

    const bool has_border = border_color.alpha() > 0 && !border.isNull();
    if (!has_border) {
        if (draw_center && bg.alpha() > 0) painter->fillPath(outer_path, tinted(bg, tint));
        painter->restore();
        return;
    }
    // The face sits inside the border; its corners shrink by the thinner of the two
    // borders that meet there, so a bottom-only edge keeps the face fully rounded.
    const QRectF inner_rect = rect.marginsRemoved(QMarginsF(border));
    const int side_pairs[4][2] = {{border.left(), border.top()},
                                  {border.top(), border.right()},
                                  {border.right(), border.bottom()},
                                  {border.bottom(), border.left()}};
    std::array<qreal, 4> inner{};
    for (int c = 0; c < 4; ++c) {
        const qreal half = std::max(0.0, std::min(inner_rect.width(), inner_rect.height()) / 2.0);
        inner[c] = std::clamp(outer[c] - std::min(side_pairs[c][0], side_pairs[c][1]), 0.0, half);
    }
    QPainterPath inner_path;
    if (inner_rect.width() > 0 && inner_rect.height() > 0) inner_path = rounded_path(inner_rect, inner);
    QPainterPath ring = outer_path;
    ring.addPath(inner_path);
    ring.setFillRule(Qt::OddEvenFill);
    painter->fillPath(ring, tinted(border_color, tint));
    if (draw_center && bg.alpha() > 0 && !inner_path.isEmpty()) painter->fillPath(inner_path, tinted(bg, tint));
    painter->restore();
}
