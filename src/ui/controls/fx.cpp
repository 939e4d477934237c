#include "ui/controls/fx.h"

#include "stage/button.h"
#include "stage/control.h"
#include "stage/motion.h"
#include "stage/tween.h"

#include <QPointer>

#include <optional>

namespace {

// The running tweens of one control and its hover base; a child of the control, so it goes
// with it.
class FxState : public QObject {
public:
    using QObject::QObject;
    QPointer<QAbstractAnimation> fx_scale;
    QPointer<QAbstractAnimation> fx_pos;
    QPointer<QAbstractAnimation> _fx_shake;
    std::optional<qreal> fx_base_y;
    qreal lift_y = 0;       // where the hover lift last put the control
    qreal lift_offset = 0;  // where the hover lift is heading, from the base
    MotionSpec lift_motion = Motion::LIFT_UP;  // and how it gets there
    bool lifting = false;   // the hover lift is moving the control right now
    qreal shake_x0 = 0;     // the x a running shake returns to
    bool held = false;
};

FxState* state_of(QObject* control) {
    if (auto* s = control->findChild<FxState*>(QString(), Qt::FindDirectChildrenOnly)) return s;
    return new FxState(control);
}

void stop(QPointer<QAbstractAnimation>& anim) {
    Tween::stop(anim);
    anim = nullptr;
}

void scale_to(Button* b, double to) {
    FxState* s = state_of(b);
    stop(s->fx_scale);
    b->set_pivot(QPointF(b->size().width() / 2, b->size().height() / 2));
    s->fx_scale = Tween::property(b, "scale", to, Motion::PRESS);
}

void set_lift_y(Control* c, FxState* s, qreal y) {
    s->lifting = true;
    s->lift_y = y;
    c->setY(y);
    s->lifting = false;
}

// Tweens y to the base plus offset; the base must have been taken.
void lift_to(Control* c, qreal offset, const MotionSpec& motion) {
    FxState* s = state_of(c);
    stop(s->fx_pos);
    s->lift_offset = offset;
    s->lift_motion = motion;
    s->fx_pos = Tween::value(c, c->y(), *s->fx_base_y + offset, motion,
                             [c, s](const QVariant& v) { set_lift_y(c, s, v.toReal()); });
}

// The layout placed the control: that is its base from now on, and the lift keeps its height
// above it (and its way, if it was under way).
void follow_layout(Control* c) {
    FxState* s = state_of(c);
    if (s->lifting || !s->fx_base_y || c->y() == s->lift_y) return;
    const qreal offset = s->lift_y - *s->fx_base_y;
    const bool moving = s->fx_pos && s->fx_pos->state() == QAbstractAnimation::Running;
    stop(s->fx_pos);
    s->fx_base_y = c->y();
    set_lift_y(c, s, *s->fx_base_y + offset);
    if (moving) lift_to(c, s->lift_offset, s->lift_motion);
}

}  // namespace

void Fx::press(Button* button) {
    if (!button) return;
    QPointer<Button> b(button);
    QObject::connect(button, &Button::button_down, button, [b] {
        state_of(b)->held = true;
        scale_to(b, PRESS_SCALE);
    });
    QObject::connect(button, &Button::button_up, button, [b] {
        state_of(b)->held = false;
        scale_to(b, 1.0);
    });
    QObject::connect(button, &Control::mouse_exited, button, [b] {
        if (!state_of(b)->held) scale_to(b, 1.0);
    });
}

void Fx::shake(QGraphicsObject* control, double px) {
    if (!control) return;
    FxState* s = state_of(control);
    // A shake that cuts into a running one returns to where the first began, so that
    // repeated refusals never walk the control sideways.
    const qreal x0 = s->_fx_shake ? s->shake_x0 : control->x();
    stop(s->_fx_shake);
    s->shake_x0 = x0;
    QList<QAbstractAnimation*> legs;
    for (qreal dx : {px, -px, 0.6 * px, -0.6 * px, 0.0})
        legs << Tween::property_piece(control, "x", x0 + dx, Motion::SHAKE_STEP);
    s->_fx_shake = Tween::sequence(control, legs);
}

void Fx::hover_lift(Control* control, double px) {
    if (!control) return;
    QPointer<Control> c(control);
    QObject::connect(control, &Control::mouse_entered, control, [c, px] {
        FxState* s = state_of(c);
        stop(s->fx_pos);
        if (!s->fx_base_y) {
            s->fx_base_y = c->y();
            s->lift_y = c->y();
        }
        lift_to(c, -px, Motion::LIFT_UP);
    });
    QObject::connect(control, &Control::mouse_exited, control, [c] {
        FxState* s = state_of(c);
        stop(s->fx_pos);
        if (s->fx_base_y) lift_to(c, 0, Motion::LIFT_DOWN);
    });
    QObject::connect(control, &QGraphicsWidget::geometryChanged, control, [c] { follow_layout(c); });
}

void Fx::fade_in(QGraphicsObject* control, double dur) {
    if (!control) return;
    control->setOpacity(0);
    Tween::fade(control, 1.0, {dur, Motion::FADE_IN.easing});
}
