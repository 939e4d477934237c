/*
 * Makes short-lived items on a layer given by the caller, animates them and ties their removal to
 * the end of an animation. A thrown prop passes through two stages: throw_item() flies it and
 * gives it to a callback, and hit() then picks the ending by the emote's name and fades the prop
 * out. Since the class holds no state, a shake leaves its notes on the shaken item itself as
 * dynamic properties, where the next shake finds them.
 */
#include "scenes/table/emotes/emote_fx.h"

#include "core/clock.h"
#include "core/emotes.h"
#include "scenes/table/cues/particle_emitter.h"
#include "scenes/table/emotes/emote_bubble.h"
#include "stage/device_pixels.h"
#include "stage/nodes.h"
#include "stage/texture_rect.h"
#include "stage/tween.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QEasingCurve>
#include <QPointer>
#include <QSequentialAnimationGroup>

#include <cmath>
#include <numbers>

namespace {

constexpr double SPIN_RAD = 0.5;  // a prop's turn over its flight, clockwise
constexpr double RISE_PX = 44;    // how far a gift floats up
constexpr double SHAKE_PX = 6;
// Factors on the scale the prop has when it lands, not absolute scales.
constexpr double BURST_SCALE = 1.4;
constexpr double FLOAT_SCALE = 1.5;

// While a shake runs, the plate keeps the x it is to come back to and the shake that owns it.
const char* const SHAKE_BASE = "emote_shake_base";
const char* const SHAKE_RUN = "emote_shake_run";

// The item is also the connection's context, so the handler goes away with it if the layer is torn
// down before the animation ends.
void free_when_done(QAbstractAnimation* tween, QGraphicsObject* item) {
    QPointer<QGraphicsObject> it(item);
    QObject::connect(tween, &QAbstractAnimation::finished, item, [it] {
        if (it) UIStyle::drop(it);
    });
}

}  // namespace

QPointF EmoteFx::bubble_center(const QPointF& anchor) {
    const QPointF d = BOARD_CENTER - anchor;
    const double len = std::hypot(d.x(), d.y());
    // An anchor exactly on the centre has no direction to normalise, and dividing by its zero
    // length must be avoided. Otherwise, for an anchor at (640, 660), d is (0, -300), dir is (0,
    // -1) and the bubble's centre is (640, 606).
    const QPointF dir = len > 0 ? d / len : QPointF(0, -1);
    return anchor + dir * BUBBLE_REACH;
}

Control* EmoteFx::bubble(Control* layer, const QPointF& anchor, int id, QGraphicsObject* old) {
    // Done before the checks, so an emote without a picture still clears the bubble before it.
    if (old) UIStyle::drop(old);
    const QString path = Emotes::texture(id);
    if (!layer || path.isEmpty()) return nullptr;
    auto* b = Nodes::named(new EmoteBubble(path, BUBBLE_PAD, layer), QStringLiteral("EmoteBubble"));
    const QPointF center = bubble_center(anchor);
    b->setPos(center - QPointF(BUBBLE_PAD / 2, BUBBLE_PAD / 2));
    // Has to follow setPos() and come before setScale(), since both change what mapFromParent()
    // returns. With the anchor at (640, 660) the bubble sits at (602, 568) and the tail is aimed
    // at (38, 92), which is 54 px below the bubble's middle.
    b->point_at(b->mapFromParent(anchor));
    b->setScale(0.6);
    auto* run = Tween::sequence(b, {Tween::property_piece(b, "scale", 1.0, Motion::EMOTE_BUBBLE_POP),
                                    Tween::hold(BUBBLE_HOLD_SEC),
                                    Tween::property_piece(b, "opacity", 0.0, Motion::EMOTE_BUBBLE_FADE)});
    free_when_done(run, b);
    return b;
}

void EmoteFx::throw_item(Control* layer, const QPointF& from, const QPointF& to, int id,
                         std::function<void(Control*)> on_hit) {
    const QString path = Emotes::texture(id);
    if (!layer || path.isEmpty()) return;
    auto* prop = Nodes::named(new TextureRect(path, layer), QStringLiteral("EmoteProp"));
    prop->set_mouse_filter(Control::MouseFilter::IGNORE);
    prop->resize(PROP_SIZE, PROP_SIZE);
    prop->set_pivot({PROP_SIZE / 2, PROP_SIZE / 2});
    const QPointF half(PROP_SIZE / 2, PROP_SIZE / 2);
    prop->setPos(from - half);
    // y grows downward, so the lift is subtracted: a flight from y 400 to y 300 has its top at 350
    // - 70 = 280.
    const double top = (from.y() + to.y()) / 2 - ARC_LIFT;
    const QEasingCurve up(QEasingCurve::OutQuad), down(QEasingCurve::InQuad), spin(QEasingCurve::InOutSine);
    QPointer<Control> p(prop);
    auto* flight = Tween::value(prop, 0.0, 1.0, Motion::EMOTE_FLIGHT, [p, from, to, top, half, up, down, spin](const QVariant& v) {
        if (!p) return;
        const double t = v.toDouble();
        // x moves evenly while y runs in two halves that meet at the top, slowing on the way up
        // and gathering speed on the way down. For y 400 to 300, t = 0.25 gives up(0.5) = 0.75 and
        // y = 400 - 120 * 0.75 = 310; t = 0.5 gives 280.
        const double x = from.x() + (to.x() - from.x()) * t;
        const double y = t < 0.5 ? from.y() + (top - from.y()) * up.valueForProgress(t * 2)
                                 : top + (to.y() - top) * down.valueForProgress(t * 2 - 1);
        p->setPos(QPointF(x, y) - half);
        // setRotation() takes degrees; the full turn of 0.5 rad is about 28.6 of them.
        p->setRotation(SPIN_RAD * spin.valueForProgress(t) * 180 / std::numbers::pi);
    });
    // The prop is still on the layer when on_hit gets it, and it is not freed here: whoever takes
    // the landing has to end it, as hit() does. If the prop is gone before the flight ends, on_hit
    // is not called.
    QObject::connect(flight, &QAbstractAnimation::finished, prop, [p, on_hit = std::move(on_hit)] {
        if (p && on_hit) on_hit(p);
    });
}

void EmoteFx::hit(Control* layer, Control* prop, int id, QGraphicsObject* target, const QString& sfx) {
    // Comes before the check on the prop, so the sound plays even if there is nothing left to
    // animate.
    if (!sfx.isEmpty()) Sfx::play(sfx);
    if (!prop) return;
    const QString name = Emotes::name_of(id);
    // throw_item() set the pivot to the middle of the prop, so this is where the burst belongs, in
    // the coordinates of the prop's parent.
    const QPointF center = prop->mapToParent(prop->pivot());
    if (name == QLatin1String("egg") || name == QLatin1String("tomato")) {
        sparkle(layer, center, name == QLatin1String("egg") ? QColor(0xff, 0xd9, 0x4a) : QColor(0xe5, 0x53, 0x3c));
        Tween::property(prop, "scale", prop->scale() * BURST_SCALE, Motion::EMOTE_BURST);
        // The fade is the tween that frees the prop; the growth beside it is given the same Motion
        // entry.
        free_when_done(Tween::fade(prop, 0.0, Motion::EMOTE_BURST), prop);
    } else if (name == QLatin1String("brick") || name == QLatin1String("bomb")) {
        if (target) shake(target);
        free_when_done(Tween::fade(prop, 0.0, Motion::EMOTE_PROP_FADE), prop);
    } else {
        Tween::property(prop, "scale", prop->scale() * FLOAT_SCALE, Motion::EMOTE_FLOAT);
        Tween::property(prop, "y", prop->y() - RISE_PX, Motion::EMOTE_FLOAT_RISE);
        // Growth, rise and fade run side by side, and the end of the fade is what removes the
        // prop.
        free_when_done(Tween::fade(prop, 0.0, Motion::EMOTE_FLOAT), prop);
        sparkle(layer, center, Palette::GOLD);
    }
}

ParticleEmitter* EmoteFx::sparkle(Control* layer, const QPointF& pos, const QColor& color,
                                  double speed, ParticleEmitter::Random random) {
    if (!layer) return nullptr;
    ParticleEmitter::Params p;
    p.amount = 14;
    p.lifetime = 0.55;
    p.explosiveness = 1.0;
    p.size = {2, 3.5};
    p.direction = -90;
    p.spread = 180;
    p.velocity = {90, 190};
    p.gravity = {0, 320};
    p.colors = {{0.0, color}};
    auto* e = Nodes::named(new ParticleEmitter(p, std::move(random), layer), QStringLiteral("Sparkle"));
    e->setPos(pos);
    e->set_speed(speed);
    e->start();
    // A faster burst is over sooner: speed 2 lingers 0.5 s. The floor of 0.1 keeps a zero speed
    // from dividing by zero and limits the wait to 10 s.
    e->free_after(SPARKLE_LINGER_SEC / std::max(speed, 0.1));
    return e;
}

void EmoteFx::shake(QGraphicsObject* target) {
    if (!target) return;
    // A shake that comes while another runs takes over from it, about the same base.
    const QVariant kept = target->property(SHAKE_BASE);
    // In mid-shake the item's x is off its resting place and must not be taken as the base. If it
    // rests at 100 and a second shake starts at 104, the kept 100 is used again; with 104 the
    // plate would creep a little at each overlap.
    const double base = kept.isValid() ? kept.toDouble() : target->x();
    if (auto* running = qobject_cast<QAbstractAnimation*>(target->property(SHAKE_RUN).value<QObject*>()))
        Tween::stop(running);
    // By whole device pixels, so the plate keeps the pictures it shows at rest.
    QPointer<QGraphicsObject> moved(target);
    const auto place = [moved, base](const QVariant& v) {
        if (moved) moved->setX(base + DevicePixels::whole_pixels(moved, {v.toDouble(), 0}).x());
    };
    QList<QAbstractAnimation*> legs;
    // The first leg starts at the present offset, 4 in that example, so taking over does not make
    // the plate jump.
    double from = target->x() - base;
    for (double dx : {SHAKE_PX, -SHAKE_PX, SHAKE_PX, -SHAKE_PX, 0.0}) {
        legs << Tween::value_piece(target, from, dx, Motion::EMOTE_SHAKE_STEP, place);
        from = dx;
    }
    auto* run = Tween::sequence(target, legs);
    target->setProperty(SHAKE_BASE, base);
    target->setProperty(SHAKE_RUN, QVariant::fromValue<QObject*>(run));
    QPointer<QGraphicsObject> t(target);
    QPointer<QAbstractAnimation> self(run);
    QObject::connect(run, &QAbstractAnimation::finished, target, [t, self, base] {
        // Just the shake still on record may restore the item. A replaced one that reports its end
        // late finds another run here and leaves x and the notes alone.
        if (!t || t->property(SHAKE_RUN).value<QObject*>() != self.data()) return;
        t->setX(base);
        // An invalid QVariant removes a dynamic property, so the next shake reads its base from
        // x() again.
        t->setProperty(SHAKE_BASE, QVariant());
        t->setProperty(SHAKE_RUN, QVariant());
    });
}
