/*
 * Marks a button busy on construction and clears it just once, at release() or destruction,
 * whichever comes first.
 */
#include "scenes/common/busy_hold.h"

#include "stage/button.h"
#include "ui/overlay/ui.h"

BusyHold::BusyHold(Button* button) : _button(button) {
    if (UI* ui = UI::find()) ui->button_busy(button, true);
}

BusyHold::~BusyHold() { release(); }

void BusyHold::release() {
    if (!_held) return;
    _held = false;
    if (UI* ui = UI::find()) ui->button_busy(_button, false);
}
