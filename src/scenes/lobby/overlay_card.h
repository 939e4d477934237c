#pragma once

#include "stage/control.h"
#include "ui/theme/palette.h"

#include <QColor>

class PanelContainer;

// The lobby screens' overlays: a dim over the whole screen and a card in its middle, the
// overlay itself filling its parent. Returns the card, to be filled by the caller.
[[nodiscard]] PanelContainer* build_overlay_card(Control* overlay, Control::MouseFilter dim_filter,
                                                 const QColor& dim = Colors::at_alpha(Qt::black, 0.45));
