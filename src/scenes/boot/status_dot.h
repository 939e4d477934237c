#pragma once

#include "stage/control.h"

// The small round light of the connection line: a flat box of one colour that glows in
// that colour at half opacity, unless told not to (the grey "not connected" light).
class StatusDot : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::STATUS_DOT };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal SIDE = 10;
    static constexpr int RADIUS = 5;
    static constexpr int GLOW = 4;

    explicit StatusDot(QGraphicsItem* parent = nullptr);

    void set_light(const QColor& color, bool glow);
    [[nodiscard]] QColor color() const { return _color; }
    [[nodiscard]] bool glows() const { return _glow; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    [[nodiscard]] StyleBox box() const;

    QColor _color;
    bool _glow = false;
};
