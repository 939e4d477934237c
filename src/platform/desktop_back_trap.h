#pragma once

#include "platform/back_trap.h"

// Outside a web page there is no history to trap: nothing is armed and leaving is quitting,
// which the overlay does itself.
class DesktopBackTrap final : public BackTrap {
public:
    void arm(std::function<void()>) override {}
    void leave() override {}
};
