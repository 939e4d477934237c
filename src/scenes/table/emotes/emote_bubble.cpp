/*
 * Draws a shadowed rounded square with a picture on it and a tail that points at a target.
 * point_at() works out the tail's direction, base and tip, which boundingRect() and the painting
 * both use. Painting goes through a cache keyed by tint alone, so a change of shape must
 * invalidate it.
 */
#include "scenes/table/emotes/emote_bubble.h"

#include "stage/style_box.h"
#include "stage/texture_cache.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Both the bounds and the painting build the box here, so the room left for the shadow matches the
// shadow drawn.
StyleBox body_box() {
    StyleBox box = StyleBox::flat(EmoteBubble::FILL, int(EmoteBubble::RADIUS), {});
    box.shadow_color = QColor(0, 0, 0, int(std::lround(0.35 * 255)));
    box.shadow_size = 10;
    box.shadow_offset = {0, 4};
    return box;
}

}  // namespace

EmoteBubble::EmoteBubble(const QString& picture, qreal side, QGraphicsItem* parent)
    : Control(parent), _picture(picture), _side(side) {
    set_mouse_filter(MouseFilter::IGNORE);
    resize(side, side);
    set_pivot({side / 2, side / 2});
    point_at({side / 2, side * 2});
}

void EmoteBubble::point_at(const QPointF& target) {
    const QPointF c = body().center();
    QPointF d = target - c;
    const qreal len = std::hypot(d.x(), d.y());
    // A target on the centre has no direction, so the tail points down.
    d = len > 0 ? d / len : QPointF(0, 1);
    // Where the ray from the centre leaves the square.
    const qreal half = _side / 2;
    // With a side of 100 and direction (0.6, 0.8), reach is 50 / 0.8 = 62.5 and the base lies at
    // (37.5, 50) from the centre, on the bottom edge. The larger part of a unit vector is never
    // zero.
    const qreal reach = half / std::max(std::abs(d.x()), std::abs(d.y()));
    const QPointF base = c + d * reach;
    const QPointF tip = base + d * TAIL_LENGTH;
    if (base == _base && tip == _tip) return;
    // Must come before _tip changes, because the scene still needs the old bounds.
    prepareGeometryChange();
    _dir = d;
    _base = base;
    _tip = tip;
    _cache.invalidate();
    update();
}

QRectF EmoteBubble::boundingRect() const {
    const QRectF shadowed = body().marginsAdded(body_box().paint_overhang());
    const QRectF tail = QRectF(_tip, _tip).adjusted(-TAIL_BASE, -TAIL_BASE, TAIL_BASE, TAIL_BASE);
    return shadowed.united(tail);
}

void EmoteBubble::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QColor tint = effective_tint();
    _cache.paint(painter, boundingRect(), size_t(tint.rgba()), [this, tint](QPainter* p) {
        body_box().paint(p, body(), tint);
        // The tail's base sits a little inside the body, so no seam shows along the edge.
        const QPointF side(-_dir.y() * TAIL_BASE / 2, _dir.x() * TAIL_BASE / 2);
        // The base is moved 2 units inwards, with half of TAIL_BASE on either side of the tail's
        // line.
        const QPointF inset = _base - _dir * 2;
        const QPolygonF tail{inset + side, _tip, inset - side};
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(tinted(FILL, tint));
        p->drawPolygon(tail);
        const QRectF at(PICTURE_AT, QSizeF(PICTURE, PICTURE));
        // Pixels per unit: a scale of 1.5 on a device ratio of 2 gives 3. The picture is requested
        // at that size, rounded up, to stay sharp.
        const qreal dpr = std::hypot(p->transform().m11(), p->transform().m12()) * p->device()->devicePixelRatioF();
        const QSize px(int(std::ceil(PICTURE * dpr)), int(std::ceil(PICTURE * dpr)));
        QPixmap pm = TextureCache::tinted(_picture, px, tint);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawPixmap(at, pm, QRectF(pm.rect()));
    });
}
