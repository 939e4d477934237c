#pragma once

#include "scenes/table/cues/particle_emitter.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <functional>

class Control;
class QGraphicsObject;

// The effects of the table's emotes on the effect layer: an everyday emote's bubble, a prop's
// flight and its hit, and the sparkle burst the claim effects use too. Each effect makes its
// controls on the layer, animates them and frees them when it is over; nothing is kept here.
class EmoteFx {
public:
    EmoteFx() = delete;

    static constexpr double BUBBLE_PAD = 76;  // side of the square bubble
    static constexpr double PROP_SIZE = 48;   // side of a thrown prop
    static constexpr double ARC_LIFT = 70;    // the flight's top above the middle of its ends
    static constexpr double BUBBLE_REACH = 54;  // from the anchor to the bubble's centre
    static constexpr QPointF BOARD_CENTER{640, 360};
    static constexpr double BUBBLE_HOLD_SEC = 2.2;
    static constexpr double SPARKLE_LINGER_SEC = 1.0;

    // The bubble's centre for an anchor: 54 px from it toward the board's centre, straight
    // up from the centre itself.
    [[nodiscard]] static QPointF bubble_center(const QPointF& anchor);

    // Removes `old`, then shows the emote beside the anchor; none when the id has no picture.
    static Control* bubble(Control* layer, const QPointF& anchor, int id, QGraphicsObject* old);
    // Flies the emote's prop from one point to the other, then hands it to on_hit; an id
    // without a picture shows nothing and never lands.
    static void throw_item(Control* layer, const QPointF& from, const QPointF& to, int id,
                           std::function<void(Control*)> on_hit);
    // Plays sfx ("" none) and runs the prop's effect; target is the hit seat's plate, or none.
    static void hit(Control* layer, Control* prop, int id, QGraphicsObject* target, const QString& sfx);
    // A one-shot burst of dots at pos on the layer, freed once it is over; the claim effects
    // play it at their own speed.
    static ParticleEmitter* sparkle(Control* layer, const QPointF& pos, const QColor& color,
                                    double speed = 1.0, ParticleEmitter::Random random = {});

private:
    // Shakes the item sideways about its base: the x it had when no shake of ours was running,
    // so that shakes that overlap still leave it where it stood.
    static void shake(QGraphicsObject* target);
};
