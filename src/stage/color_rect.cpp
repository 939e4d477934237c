/*
 * Fills the control's rect with one stored colour, tinted by its own and its ancestors' modulate.
 */
#include "stage/color_rect.h"

#include <QPainter>

ColorRect::ColorRect(const QColor& color, QGraphicsItem* parent) : Control(parent), _color(color) {}

void ColorRect::set_color(const QColor& c) {
    _color = c;
    update();
}

void ColorRect::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->fillRect(rect(), tinted(_color, effective_tint()));
}
