/*
 * Draws a ring with a marker into a kept pixmap, then blits that pixmap at every paint. paint()
 * asks picture(), which goes through draw() again when the pixmap is null or the view's pixel
 * ratio has changed. A new marker or a resize drops the pixmap, so the next paint rebuilds it. The
 * pulse animates opacity and scale from outside and leaves the pixmap alone.
 */
#include "scenes/table/waiting/dashed_ring.h"

#include "stage/tween.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneResizeEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QSequentialAnimationGroup>

DashedRing::DashedRing(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setAcceptedMouseButtons(Qt::NoButton);
}

void DashedRing::set_plus(const QString& marker) {
    if (marker == _plus) return;
    _plus = marker;
    _picture = QPixmap();
    update();
}

void DashedRing::start_pulse() {
    // A loop of tweens that take no time would spin.
    if (!Motion::enabled()) return;
    // Alpha and scale move together: each half is a parallel pair.
    auto* out = new QParallelAnimationGroup;
    out->addAnimation(Tween::property_piece(this, "opacity", PULSE_ALPHA, Motion::RING_PULSE));
    out->addAnimation(Tween::property_piece(this, "scale", PULSE_SCALE, Motion::RING_PULSE));
    auto* back = new QParallelAnimationGroup;
    back->addAnimation(Tween::property_piece(this, "opacity", 1.0, Motion::RING_PULSE));
    back->addAnimation(Tween::property_piece(this, "scale", 1.0, Motion::RING_PULSE));
    auto* pulse = Tween::sequence(this, {out, back});
    pulse->setLoopCount(-1);
}

void DashedRing::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // The pulse scales about the pivot, so it must follow the size or the ring would shrink
    // towards a corner.
    set_pivot(QPointF(event->newSize().width() / 2, event->newSize().height() / 2));
    // picture() compares the pixel ratio and not the size, so a resize has to drop the pixmap
    // here.
    _picture = QPixmap();
}

// Made at the pixels the ring covers at rest; the pulse only draws it scaled.
const QPixmap& DashedRing::picture() {
    qreal k = 1;
    if (scene() && !scene()->views().isEmpty()) {
        const QGraphicsView* view = scene()->views().first();
        // A view scaled 1.5 on a screen of ratio 2 gives k = 3, so a 96 unit ring gets a 288 pixel
        // pixmap.
        k = view->transform().m11() * view->devicePixelRatioF();
    }
    if (!_picture.isNull() && qFuzzyCompare(_picture.devicePixelRatio(), k)) return _picture;
    _picture = QPixmap((size() * k).toSize());
    _picture.setDevicePixelRatio(k);
    _picture.fill(Qt::transparent);
    QPainter p(&_picture);
    draw(&p);
    return _picture;
}

void DashedRing::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawPixmap(QRectF(QPointF(), size()), picture(), QRectF(picture().rect()));
}

void DashedRing::draw(QPainter* p) const {
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    const qreal s = std::min(size().width(), size().height());
    // The 3 wide pen reaches 1.5 past r, so the inset of 3 keeps it inside the pixmap.
    const qreal r = s / 2 - 3;
    const QPointF c(size().width() / 2, size().height() / 2);
    p->setPen(Qt::NoPen);
    p->setBrush(Colors::at_alpha(Qt::black, 0.22));
    p->drawEllipse(c, r, r);
    p->setPen(QPen(Colors::at_alpha(Palette::IVORY, 0.7), 3, Qt::SolidLine, Qt::FlatCap));
    p->setBrush(Qt::NoBrush);
    const QRectF box(c - QPointF(r, r), QSizeF(2 * r, 2 * r));
    // drawArc counts sixteenths of a degree: 5760 / 28 is cut to 205, and the last gap takes up
    // the rest with 225.
    const int span = 360 * 16 / DASHES;
    for (int i = 0; i < DASHES; i += 2) p->drawArc(box, i * span, span);
    const QFont font = UIStyle::font_of(Palette::FONT_BOLD).at(MARKER_PX);
    const QFontMetricsF fm(font);
    p->setFont(font);
    p->setPen(Colors::at_alpha(Palette::IVORY, 0.75));
    p->drawText(QPointF(c.x() - fm.horizontalAdvance(_plus) / 2, c.y() + 0.36 * MARKER_PX), _plus);
}
