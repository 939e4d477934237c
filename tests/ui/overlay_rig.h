#pragma once

// The overlay on a stage with the services under it, on scripted sockets and a hand-moved clock.
#include "event_bus.h"
#include "scene_fade.h"
#include "screen.h"
#include "screen_host.h"
#include "services_rig.h"
#include "session.h"
#include "stage.h"
#include "themes.h"
#include "ui.h"

struct OverlayRig : ServicesRig {
    explicit OverlayRig(QSize window = Stage::BASE_LANDSCAPE, Device device = {})
        : ServicesRig({.window = window, .device = device}) {}
};
