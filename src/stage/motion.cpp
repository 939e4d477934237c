/*
 * Scales motion durations by one process-wide factor: 0.15 s at scale 2 and speed 1.5 gives 200
 * ms.
 */
#include "stage/motion.h"

#include <algorithm>
#include <cmath>

namespace {
double g_scale = 1.0;
}

void Motion::set_scale(double scale) { g_scale = std::max(0.0, scale); }

double Motion::scale() { return g_scale; }

int Motion::duration_ms(const MotionSpec& motion, double speed) {
    if (g_scale <= 0 || speed <= 0) return 0;
    return int(std::lround(motion.seconds * 1000.0 * g_scale / speed));
}
