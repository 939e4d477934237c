#pragma once

#include <QEasingCurve>

// One motion: how long, and how it eases.
struct MotionSpec {
    double seconds;
    QEasingCurve::Type easing;
};

// Every duration and easing of the stage's motion lives here, with the one switch
// that scales or disables all of it (for tests and for players who want less motion).
class Motion {
public:
    // Small effects of controls.
    static constexpr MotionSpec PRESS{0.08, QEasingCurve::OutQuad};        // press scale of a button
    static constexpr MotionSpec SHAKE_STEP{0.05, QEasingCurve::Linear};    // one leg of a refusal shake
    static constexpr MotionSpec LIFT_UP{0.12, QEasingCurve::OutCubic};     // hover lift of a card
    static constexpr MotionSpec LIFT_DOWN{0.15, QEasingCurve::OutCubic};   // the card settling back
    static constexpr MotionSpec FADE_IN{0.15, QEasingCurve::OutQuad};      // a screen fading in

    // The overlay's notices and dialogs, and the keyboard lift.
    static constexpr MotionSpec TOAST_IN{0.2, QEasingCurve::OutCubic};     // a toast sliding in
    static constexpr MotionSpec TOAST_OUT{0.25, QEasingCurve::Linear};     // a toast fading out
    static constexpr MotionSpec CONFIRM_POP{0.16, QEasingCurve::OutBack};  // confirm card popping in
    static constexpr MotionSpec PILL_IN{0.15, QEasingCurve::Linear};       // loading pill fading in
    static constexpr MotionSpec KEYBOARD_SLIDE{0.18, QEasingCurve::OutCubic};  // stage off a keyboard

    // The table's seat plates and centre display.
    static constexpr MotionSpec COUNTDOWN_BEAT{0.35,
                                               QEasingCurve::OutQuad};  // one pulse of the digits

    // Tiles of the table.
    static constexpr MotionSpec TILE_LIFT{0.14, QEasingCurve::OutBack};     // rising when selected
    static constexpr MotionSpec TILE_LOWER{0.1, QEasingCurve::OutCubic};    // settling, deselected
    static constexpr MotionSpec TILE_HOVER{0.08, QEasingCurve::OutCubic};   // hover rise and return
    static constexpr MotionSpec TILE_PULSE{0.35, QEasingCurve::InOutSine};  // half a claim pulse
    static constexpr MotionSpec TILE_DROP{0.26, QEasingCurve::OutBack};  // a drawn tile falling in
    static constexpr MotionSpec TILE_DROP_FADE{0.12, QEasingCurve::Linear};  // ...and fading in
    static constexpr MotionSpec MARKER_BLINK{0.08, QEasingCurve::Linear};  // a newest-discard blink

    // The table's settlement card.
    static constexpr MotionSpec SETTLE_DIM{0.15, QEasingCurve::Linear};     // its backdrop fading in
    static constexpr MotionSpec SETTLE_RISE{0.25, QEasingCurve::OutCubic};  // the card rising into place
    static constexpr MotionSpec SETTLE_FADE{0.2, QEasingCurve::Linear};     // ...and fading in
    static constexpr MotionSpec SETTLE_ROLL{0.6, QEasingCurve::OutQuad};    // a number counting up from 0

    // The claim badges and their chooser.
    static constexpr MotionSpec BADGE_GROW{0.16, QEasingCurve::OutQuad};      // a badge popping past its size
    static constexpr MotionSpec BADGE_SETTLE{0.12, QEasingCurve::InOutSine};  // ...and settling to it
    static constexpr MotionSpec BADGE_BREATH{0.75, QEasingCurve::InOutSine};  // half a breath of the halo
    static constexpr MotionSpec CHOOSER_GROW{0.14, QEasingCurve::OutBack};    // the chooser opening
    static constexpr MotionSpec CHOOSER_FADE{0.1, QEasingCurve::Linear};      // ...and fading in
    // The waiting room's seats.
    static constexpr MotionSpec SEAT_POP{0.38, QEasingCurve::OutBack};      // a newcomer's seat growing in
    static constexpr MotionSpec SEAT_POP_FADE{0.18, QEasingCurve::Linear};  // ...and fading in
    static constexpr MotionSpec RING_PULSE{0.9, QEasingCurve::InOutSine};   // half a pulse of an empty seat

    // The first-time table guide.
    static constexpr MotionSpec GUIDE_IN{0.2, QEasingCurve::Linear};    // fading in over the table
    static constexpr MotionSpec GUIDE_OUT{0.15, QEasingCurve::Linear};  // fading out once done

    // The table's cues: flights into the river and melds, pops, the deal, the banner, the shake.
    static constexpr MotionSpec CUE_FLIGHT_MINE{0.22, QEasingCurve::OutCubic};  // my discard flying in
    static constexpr MotionSpec CUE_FLIGHT{0.2, QEasingCurve::OutCubic};        // another seat's discard
    static constexpr MotionSpec CUE_LAND_POP{0.1, QEasingCurve::OutQuad};       // the river tile settling
    static constexpr MotionSpec CUE_CLAIM_FLIGHT{0.25, QEasingCurve::InOutCubic};  // a claimed tile to its meld
    static constexpr MotionSpec CUE_MELD_GROW{0.16, QEasingCurve::OutBack};     // a new meld popping past its size
    static constexpr MotionSpec CUE_MELD_SETTLE{0.1, QEasingCurve::OutQuad};    // ...and back to it
    static constexpr MotionSpec CUE_SHAKE_STEP{0.04, QEasingCurve::Linear};     // one leg of the board shake
    static constexpr MotionSpec CUE_SHAKE_BACK{0.05, QEasingCurve::Linear};     // ...and home
    static constexpr MotionSpec CUE_DEAL_STAGGER{0.04, QEasingCurve::Linear};   // between two dealt tiles
    static constexpr MotionSpec CUE_DEAL_GROW{0.18, QEasingCurve::OutBack};     // a dealt tile growing in
    static constexpr MotionSpec CUE_DEAL_FADE{0.12, QEasingCurve::Linear};      // ...and fading in
    static constexpr MotionSpec CUE_BACK_FADE{0.14, QEasingCurve::Linear};      // a dealt back fading in
    static constexpr MotionSpec CUE_BANNER_SHRINK{0.2, QEasingCurve::OutBack};  // the banner landing
    static constexpr MotionSpec CUE_BANNER_HOLD{0.5, QEasingCurve::Linear};     // ...staying
    static constexpr MotionSpec CUE_BANNER_FADE{0.25, QEasingCurve::Linear};    // ...and fading out

    // The claim effects: the glyph landing, its rays and halo, the hold and the exit.
    static constexpr MotionSpec FX_ENTER{0.18, QEasingCurve::OutBack};          // the glyph shrinking onto the seat
    static constexpr MotionSpec FX_ENTER_FADE{0.07, QEasingCurve::Linear};      // ...and appearing
    static constexpr MotionSpec FX_RAYS_GROW{0.32, QEasingCurve::OutQuad};      // the rays opening
    static constexpr MotionSpec FX_RAYS_TURN_BIG{1.3, QEasingCurve::Linear};    // a win's rays turning
    static constexpr MotionSpec FX_RAYS_FADE_BIG{1.3, QEasingCurve::InQuad};    // ...and fading
    static constexpr MotionSpec FX_RAYS_TURN{0.75, QEasingCurve::Linear};       // a meld's rays turning
    static constexpr MotionSpec FX_RAYS_FADE{0.75, QEasingCurve::InQuad};       // ...and fading
    static constexpr MotionSpec FX_HALO_IN{0.08, QEasingCurve::Linear};         // the halo lighting up
    static constexpr MotionSpec FX_HALO_GROW{0.25, QEasingCurve::OutQuad};      // ...growing
    static constexpr MotionSpec FX_HALO_SETTLE{0.4, QEasingCurve::Linear};      // ...and dimming to rest
    static constexpr MotionSpec FX_HOLD_BIG{1.2, QEasingCurve::Linear};         // a win's glyph staying
    static constexpr MotionSpec FX_HOLD{0.6, QEasingCurve::Linear};             // a meld's glyph staying
    static constexpr MotionSpec FX_EXIT{0.3, QEasingCurve::InQuad};             // the glyph rising away
    static constexpr MotionSpec FX_EXIT_FADE{0.3, QEasingCurve::Linear};        // ...and fading

    // The table's emotes: the picker, the bubble, a thrown prop and its hit.
    static constexpr MotionSpec EMOTE_PANEL_POP{0.15, QEasingCurve::OutBack};   // the picker growing in
    static constexpr MotionSpec EMOTE_PANEL_FADE{0.15, QEasingCurve::Linear};   // ...and fading in
    static constexpr MotionSpec EMOTE_BUBBLE_POP{0.15, QEasingCurve::OutBack};  // a bubble growing in
    static constexpr MotionSpec EMOTE_BUBBLE_FADE{0.2, QEasingCurve::Linear};   // ...and fading out
    static constexpr MotionSpec EMOTE_FLIGHT{0.6, QEasingCurve::Linear};        // a prop's arc, eased per axis
    static constexpr MotionSpec EMOTE_BURST{0.25, QEasingCurve::Linear};        // a splatting prop growing and fading
    static constexpr MotionSpec EMOTE_FLOAT{0.4, QEasingCurve::Linear};         // a gift growing and fading
    static constexpr MotionSpec EMOTE_FLOAT_RISE{0.4, QEasingCurve::OutQuad};   // ...as it rises
    static constexpr MotionSpec EMOTE_SHAKE_STEP{0.06, QEasingCurve::Linear};   // one leg of a hit seat's shake
    static constexpr MotionSpec EMOTE_PROP_FADE{0.25, QEasingCurve::Linear};    // a heavy prop fading where it hit

    // The hall's banner strip.
    static constexpr MotionSpec BANNER_FADE{0.4, QEasingCurve::Linear};  // the next banner fading in

    // The create-room dialog's card.
    static constexpr MotionSpec SHEET_POP{0.16, QEasingCurve::OutBack};    // growing in past its size
    static constexpr MotionSpec SHEET_FADE{0.12, QEasingCurve::Linear};    // ...and fading in

    // The room list.
    static constexpr MotionSpec ROW_FADE_IN{0.25, QEasingCurve::Linear};     // a room that came up meanwhile
    static constexpr MotionSpec REFRESH_TURN{0.5, QEasingCurve::OutCubic};   // the refresh key's one turn

    // 1 is normal, 2 twice as slow, 0 turns motion off: tweens jump to their end.
    static void set_scale(double scale);
    [[nodiscard]] static double scale();
    [[nodiscard]] static bool enabled() { return scale() > 0; }

    // The motion's duration under the switch, divided by a caller's speed factor.
    [[nodiscard]] static int duration_ms(const MotionSpec& motion, double speed = 1.0);
};
