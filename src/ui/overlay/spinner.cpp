/*
 * Paints a ring of dots and turns it by a phase, a fraction of one turn that the frame clock moves
 * on. Each dot's place and alpha come from static functions of its index, so the phase is all that
 * changes between frames. Centring rests on one stored connection to the parent widget, renewed
 * when the parent changes.
 */
#include "ui/overlay/spinner.h"

#include "stage/frame_clock.h"
#include "ui/theme/palette.h"

#include <QPainter>

#include <cmath>

Spinner::Spinner(qreal side, QGraphicsItem* parent) : Control(parent), _side(side), _dot_color(Palette::IVORY) {
    set_mouse_filter(MouseFilter::IGNORE);
    resize(side, side);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (FrameClock* clock = FrameClock::instance()) connect(clock, &FrameClock::frame, this, &Spinner::advance);
}

void Spinner::set_dot_color(const QColor& c) {
    _dot_color = c;
    update();
}

void Spinner::advance(double dt) {
    // Keeps the phase below one turn: from 0.98, a frame of 0.016 s adds 0.0256 and leaves 0.0056.
    // It moves on while hidden too; only the repaint is skipped.
    _phase = std::fmod(_phase + TURNS_PER_SECOND * dt, 1.0);
    if (isVisible()) update();
}

QPointF Spinner::dot_offset(int i, double t, qreal side) {
    // Screen y points down, so a growing angle turns clockwise.
    const double a = (double(i) / DOTS + t) * 2.0 * M_PI;
    const double r = side / 3.0;
    return {r * std::cos(a), r * std::sin(a)};
}

// Falls from 1 at dot 0 to 0.235 at dot 9, so even the faintest dot stays visible.
double Spinner::dot_alpha(int i) { return 0.15 + 0.85 * double(DOTS - i) / DOTS; }

QRectF Spinner::boundingRect() const { return QRectF(QPointF(), size()); }

QSizeF Spinner::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which == Qt::MaximumSize) return Control::sizeHint(which, constraint);
    return {_side, _side};
}

void Spinner::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QPointF c(size().width() / 2, size().height() / 2);
    const qreal r = _side / 16.0;
    const QColor tint = effective_tint();
    for (int i = 0; i < DOTS; ++i) {
        QColor col = _dot_color;
        col.setRgbF(col.redF() * tint.redF(), col.greenF() * tint.greenF(), col.blueF() * tint.blueF(),
                    float(col.alphaF() * dot_alpha(i)));
        painter->setBrush(col);
        painter->drawEllipse(c + dot_offset(i, _phase, _side), r, r);
    }
}

void Spinner::set_centred_in_parent(bool on) {
    _centred = on;
    // Dropped first, so repeated calls or a new parent leave at most one link.
    disconnect(_parent_link);
    if (!on) return;
    if (auto* p = parentWidget()) _parent_link = connect(p, &QGraphicsWidget::geometryChanged, this, &Spinner::centre);
    centre();
}

void Spinner::centre() {
    const QGraphicsItem* p = parentItem();
    if (!p) return;
    // A widget's own rect: its bounding rect may reach over a painted shadow.
    const QGraphicsWidget* w = parentWidget();
    const QRectF r = w ? QRectF(QPointF(), w->size()) : p->boundingRect();
    const QSizeF s(_side, _side);
    resize(s);
    setPos(r.center() - QPointF(s.width() / 2, s.height() / 2));
}

QVariant Spinner::itemChange(GraphicsItemChange change, const QVariant& value) {
    // The stored link still belongs to the former parent; switching centring on again replaces it
    // and places the spinner in the new one.
    if (change == ItemParentHasChanged && _centred) set_centred_in_parent(true);
    return Control::itemChange(change, value);
}
