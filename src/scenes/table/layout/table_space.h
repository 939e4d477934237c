#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>

class QGraphicsItem;

// The rectangles that the board's tiles, melds and plates occupy, and the search for a free
// place for a floating control among them. Everything is in board coordinates.
namespace TableSpace {

inline constexpr qreal STEP_Y = 6;  // vertical step of the slot search

// What a table screen shows, gathered by the screen. River tiles count whether shown or not
// (one may be hidden under a flying discard); the others only while visible.
struct Sources {
    QList<QGraphicsItem*> river_tiles;  // top, left, right, mine
    QList<QGraphicsItem*> melds_and_backs;
    QList<QGraphicsItem*> seats;  // top, left, right, mine
    struct HandTile {
        QGraphicsItem* item;
        qreal lift;  // how far a selected tile rises; 0 for the others
    };
    QList<HandTile> hand;
};

// The upright box, in board coordinates, of an item as drawn on screen (turned and scaled).
// board_inverse maps screen coordinates to the board's.
[[nodiscard]] QRectF bbox(const QTransform& board_inverse, const QGraphicsItem* item);

// The occupied rectangles in order: rivers, melds and backs, seats, then the hand when asked.
[[nodiscard]] QList<QRectF> obstacles(const QTransform& board_inverse, const Sources& sources,
                                      bool with_hand = true);

// The first obstacle whose interior overlaps r's, or an empty rectangle; touching is free.
[[nodiscard]] QRectF hits(const QRectF& r, const QList<QRectF>& obstacles);

// The free place nearest the bottom-right corner: rows from bottom - h up by STEP_Y through a
// rise, each scanned from right - w leftward down to left.
[[nodiscard]] std::optional<QPointF> find_slot(const QSizeF& size, const QList<QRectF>& obstacles,
                                               qreal bottom, qreal right, qreal left, qreal rise);

// The free place on line y, between left and right, whose centre is nearest center_x; the
// leftmost of equally near ones.
[[nodiscard]] std::optional<QPointF> find_in_band(const QSizeF& size,
                                                  const QList<QRectF>& obstacles, qreal y,
                                                  qreal center_x, qreal left, qreal right);

}  // namespace TableSpace
