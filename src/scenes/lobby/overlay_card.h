#pragma once

#include "stage/control.h"

class PanelContainer;

// The hall's overlays: a dim over the whole screen and a card in its middle, the overlay
// itself filling its parent above the hall. Returns the card, to be filled by the caller.
[[nodiscard]] PanelContainer* build_overlay_card(Control* overlay, Control::MouseFilter dim_filter);
