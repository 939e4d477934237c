#pragma once

#include "stage/motion.h"

class Button;
class Control;
class QGraphicsObject;

// Small effects that screens attach to their controls. Each kind of effect keeps its running
// tween with the control and stops it before it starts a new one; a freed control takes its
// tweens with it.
class Fx {
public:
    Fx() = delete;

    static constexpr double PRESS_SCALE = 0.96;
    static constexpr double PRESS_TIME = Motion::PRESS.seconds;

    // The press scale: down to PRESS_SCALE while held, back to 1 on release or when the
    // pointer leaves an unpressed button.
    static void press(Button* button);
    // One sideways shake through +px, -px, +0.6px, -0.6px and back, a SHAKE_STEP a leg.
    static void shake(QGraphicsObject* control, double px = 8.0);
    // Lifts the control by px while the pointer is over it. Where its layout places it is
    // its base, so a card moved to another row lifts from there.
    static void hover_lift(Control* control, double px = 4.0);
    // From transparent to opaque over dur seconds, eased as FADE_IN.
    static void fade_in(QGraphicsObject* control, double dur = Motion::FADE_IN.seconds);
};
