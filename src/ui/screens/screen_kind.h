#pragma once

#include <QString>

#include <functional>

class Screen;

// What makes one screen: its assets prepared off the program's thread (plain data only, such
// as decoded images; false when the screen cannot be loaded), then fresh instances on it.
struct ScreenKind {
    QString path;
    std::function<Screen*()> make;
    std::function<bool()> prepare;
};
