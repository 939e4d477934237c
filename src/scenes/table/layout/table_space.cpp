/*
 * Works out which parts of the board are taken and scans them for a gap that a floating control
 * fits. obstacles turns the listed items into upright rectangles through bbox; hits tests a
 * candidate against that list, and both searches use the rectangle it returns to jump past the
 * blocker instead of creeping along it. Nothing is kept between calls, so a list of obstacles is
 * only as fresh as the items it was built from.
 */
#include "scenes/table/layout/table_space.h"

#include <QGraphicsItem>
#include <QGraphicsWidget>
#include <QPolygonF>

#include <cmath>

namespace TableSpace {

namespace {

// Only interiors count: rectangles that share an edge, or one without area, do not overlap.
bool overlaps(const QRectF& a, const QRectF& b) {
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0) return false;
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

// A widget counts by its layout size from its own origin; any other item by its bounding
// rectangle.
QRectF own_rect(const QGraphicsItem* item) {
    if (item->isWidget()) {
        const auto* w = static_cast<const QGraphicsWidget*>(item);
        return QRectF(QPointF(0, 0), w->size());
    }
    return item->boundingRect();
}

}  // namespace

QRectF bbox(const QTransform& board_inverse, const QGraphicsItem* item) {
    const QTransform to_board = item->sceneTransform() * board_inverse;
    return to_board.map(QPolygonF(own_rect(item))).boundingRect();
}

QList<QRectF> obstacles(const QTransform& board_inverse, const Sources& sources, bool with_hand) {
    QList<QRectF> out;
    for (const QGraphicsItem* t : sources.river_tiles) out << bbox(board_inverse, t);
    for (const QGraphicsItem* c : sources.melds_and_backs)
        if (c->isVisible()) out << bbox(board_inverse, c);
    for (const QGraphicsItem* s : sources.seats)
        if (s->isVisible()) out << bbox(board_inverse, s);
    if (with_hand)
        for (const Sources::HandTile& h : sources.hand) {
            if (!h.item->isVisible()) continue;
            QRectF r = bbox(board_inverse, h.item);
            // Only the top edge moves, so the rectangle grows by the lift instead of shifting: top
            // 594 with a lift of 27 becomes 567.
            r.setTop(r.top() - h.lift);
            out << r;
        }
    return out;
}

QRectF hits(const QRectF& r, const QList<QRectF>& obstacles) {
    for (const QRectF& o : obstacles)
        if (overlaps(r, o)) return o;
    return {};
}

std::optional<QPointF> find_slot(const QSizeF& size, const QList<QRectF>& obstacles, qreal bottom,
                                 qreal right, qreal left, qreal rise) {
    const qreal w = size.width(), h = size.height();
    // Both ends count: with bottom 500, height 40 and rise 12 the rows are 460, 454 and 448.
    for (qreal y = bottom - h; y >= bottom - h - rise; y -= STEP_Y) {
        qreal x = right - w;
        while (x >= left) {
            const QRectF o = hits(QRectF(x, y, w, h), obstacles);
            // An empty result can only mean free, as overlaps refuses obstacles without area.
            if (o.isEmpty()) return QPointF(x, y);
            // The obstacle reaches into (x, x + w), so this moves at least 1 px.
            x = o.left() - w - 1;
        }
    }
    return std::nullopt;
}

std::optional<QPointF> find_in_band(const QSizeF& size, const QList<QRectF>& obstacles, qreal y,
                                    qreal center_x, qreal left, qreal right) {
    const qreal w = size.width(), h = size.height();
    std::optional<QPointF> best;
    qreal best_d = 0;
    qreal x = left;
    while (x + w <= right) {
        const QRectF r(x, y, w, h);
        const QRectF o = hits(r, obstacles);
        if (o.isEmpty()) {
            const qreal d = std::abs(x + w / 2 - center_x);
            if (!best || d < best_d) {
                best = QPointF(x, y);
                best_d = d;
            }
            // Free places are sampled in steps of 4 px, so the result is the nearest sample, not
            // the exact nearest place.
            x += 4;
        } else {
            // The blocker's right edge lies beyond x, so the scan always moves on.
            x = o.right() + 1;
        }
    }
    return best;
}

}  // namespace TableSpace
