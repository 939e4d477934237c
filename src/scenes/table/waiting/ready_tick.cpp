/*
 * Paints two discs and a check mark, centred in whatever size the item has, and lets Qt cache the
 * result in device pixels.
 */
#include "scenes/table/waiting/ready_tick.h"

#include "ui/theme/palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ReadyTick::ReadyTick(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setAcceptedMouseButtons(Qt::NoButton);
    setCacheMode(DeviceCoordinateCache);
}

void ReadyTick::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    p->setRenderHint(QPainter::Antialiasing);
    const qreal r = std::min(size().width(), size().height()) / 2;
    const QPointF c(size().width() / 2, size().height() / 2);
    // The check is laid out for a radius of 16: a 34 box has r = 17 and q = 1.0625. The white rim
    // and the pen keep their widths.
    const qreal q = r / 16;
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawEllipse(c, r, r);
    p->setBrush(Palette::GREEN);
    p->drawEllipse(c, r - 3, r - 3);
    QPainterPath check(c + QPointF(-7, 0) * q);
    check.lineTo(c + QPointF(-2, 5) * q);
    check.lineTo(c + QPointF(8, -6) * q);
    p->setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(check);
}
