/*
 * Draws a padlock from plain shapes, multiplied into no picture file: a stroked arc for the
 * shackle, then a filled body over its ends and a keyhole on top. The colours go through the
 * effective tint at paint time.
 */
#include "scenes/table/emotes/emote_lock.h"

#include <QPainter>
#include <QPainterPath>

EmoteLock::EmoteLock(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    resize(SIZE);
    // A few paths, redrawn only when the cell around it changes.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

QRectF EmoteLock::boundingRect() const {
    // The body spans the full 12 px and ends at 5 + 9 = 14, right on the edge, so antialiased
    // borders need the extra pixel.
    return QRectF(QPointF(0, 0), SIZE).adjusted(-1, -1, 1, 1);
}

void EmoteLock::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QColor tint = effective_tint();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shackle;
    shackle.arcMoveTo(QRectF(2, 2, 8, 8), 180);
    // From the left end, a sweep of -180 runs clockwise over the top. The arc ends at y 6, beneath
    // the body that starts at 5.
    shackle.arcTo(QRectF(2, 2, 8, 8), 180, -180);
    painter->setPen(QPen(tinted(BODY, tint), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shackle);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tinted(BODY, tint));
    painter->drawRect(QRectF(0, 5, 12, 9));
    painter->setBrush(tinted(KEYHOLE, tint));
    painter->drawRect(QRectF(4.5, 8, 3, 4));
}
