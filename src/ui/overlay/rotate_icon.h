#pragma once

#include "stage/control.h"

// The outline of an upright phone that turns a quarter counter-clockwise and back every four
// seconds; its clock runs only while it is shown. Ignores the pointer.
class RotateIcon : public Control {
    Q_OBJECT
public:
    static constexpr qreal SIDE = 160;
    static constexpr double PERIOD = 4.0;

    explicit RotateIcon(QGraphicsItem* parent = nullptr);

    // The quarter turns (0 to 1) at clock time t.
    [[nodiscard]] static double turn_at(double t);
    [[nodiscard]] double clock() const { return _clock; }
    void advance(double dt);

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;

private:
    double _clock = 0;
};
