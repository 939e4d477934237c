/*
 * Passes the parent item on to Control; destruction needs no extra steps.
 */
#include "ui/screens/screen.h"

Screen::Screen(QGraphicsItem* parent) : Control(parent) {}

Screen::~Screen() = default;
