#pragma once

// The overlay on a stage with the services under it, on scripted sockets and a hand-moved clock.
#include "core/event_bus.h"
#include "core/session.h"
#include "stage/stage.h"
#include "support/services_rig.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen.h"
#include "ui/screens/screen_host.h"
#include "ui/theme/themes.h"

struct OverlayRig : ServicesRig {
    explicit OverlayRig(QSize window = Stage::BASE_LANDSCAPE, Device device = {})
        : ServicesRig({.window = window, .device = device}) {}
};
