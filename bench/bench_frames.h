#pragma once

// What a benchmark of the stage's items runs on: the frame clock driving every animation, and
// the installed look.
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "ui/theme/themes.h"

namespace Bench {

struct Frames {
    FrameClock clock;
    FrameAnimationDriver driver{&clock};
    Frames() {
        driver.install();
        Themes::install();
    }
};

}  // namespace Bench
