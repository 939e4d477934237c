/*
 * Gives the desktop build a trap whose calls do nothing.
 */
#include "platform/desktop_back_trap.h"

std::unique_ptr<BackTrap> make_back_trap() { return std::make_unique<DesktopBackTrap>(); }
