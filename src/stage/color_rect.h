/*
 * Declares a control whose own state is a single colour: set_color() stores it and asks for a
 * repaint, and paint() reads it afresh.
 */
#pragma once

#include "stage/control.h"

// A plain rectangle of one colour.
class ColorRect : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::COLOR_RECT };
    [[nodiscard]] int type() const override { return Type; }

    explicit ColorRect(const QColor& color = Qt::white, QGraphicsItem* parent = nullptr);

    void set_color(const QColor& c);
    [[nodiscard]] QColor color() const { return _color; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QColor _color;
};
