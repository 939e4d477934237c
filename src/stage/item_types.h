#pragma once

#include <QGraphicsItem>

// Every item class of the stage has its own type, so that hit tests can use
// qgraphicsitem_cast instead of dynamic casts.
namespace ItemType {

enum : int {
    CONTROL = QGraphicsItem::UserType + 1,
    COLOR_RECT,
    TEXTURE_RECT,
    LABEL,
    BUTTON,
    LINE_EDIT,
    SCROLL_BOX,
    BOX_CONTAINER,
    PANEL_CONTAINER,
    BACKDROP,
    SCROLL_BAR,
    // Later layers number their items from here.
    FIRST_FREE = QGraphicsItem::UserType + 100,
};

}  // namespace ItemType
