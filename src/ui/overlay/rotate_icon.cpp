/*
 * Draws the phone outline that tips over and rights itself. advance() adds time to the clock and
 * requests a repaint, and paint() works the angle out afresh from that clock through turn_at(), so
 * the clock is the only state behind the motion.
 */
#include "ui/overlay/rotate_icon.h"

#include "ui/theme/palette.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

RotateIcon::RotateIcon(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(SIDE, SIDE);
}

double RotateIcon::turn_at(double t) {
    // The clock itself is never wrapped, so whole periods come off here, and a negative time
    // counts as 0. At t = 5.6, p is 1.6, half of the turning stretch, and the result is 0.5.
    const double p = std::fmod(std::max(t, 0.0), PERIOD);
    static const QEasingCurve ease(QEasingCurve::InOutQuad);
    if (p < 1.2) return 0;
    if (p < 2.0) return ease.valueForProgress((p - 1.2) / 0.8);
    if (p < 3.2) return 1;
    return 1 - ease.valueForProgress((p - 3.2) / 0.8);
}

void RotateIcon::advance(double dt) {
    if (!isVisible()) return;
    _clock += dt;
    update();
}

QSizeF RotateIcon::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which == Qt::MaximumSize) return Control::sizeHint(which, constraint);
    return {SIDE, SIDE};
}

QRectF RotateIcon::boundingRect() const { return QRectF(QPointF(), size()); }

void RotateIcon::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre, the rotation pivots there and the shapes below use centred
    // coordinates.
    painter->translate(size().width() / 2, size().height() / 2);
    // A negative angle turns counter-clockwise on the screen.
    painter->rotate(-90.0 * turn_at(_clock));
    QPen pen(Palette::GOLD, 4);
    painter->setPen(pen);
    painter->setBrush(Colors::at_alpha(Palette::GOLD, 0.1));
    painter->drawRoundedRect(QRectF(-38, -64, 76, 128), 14, 14);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Palette::GOLD);
    painter->drawRect(QRectF(-14, 50, 28, 4));
}
