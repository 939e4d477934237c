#pragma once

#include "stage/control.h"

#include <QPointer>

class FrameClock;

// The busy indicator: ten dots on a circle turning 1.6 times a second, the leading dot opaque
// and each one behind it fainter. Ignores the pointer.
class Spinner : public Control {
    Q_OBJECT
public:
    static constexpr int DOTS = 10;
    static constexpr double TURNS_PER_SECOND = 1.6;

    explicit Spinner(qreal side = 48, QGraphicsItem* parent = nullptr);

    void set_dot_color(const QColor& c);
    [[nodiscard]] QColor dot_color() const { return _dot_color; }
    [[nodiscard]] qreal side() const { return _side; }
    [[nodiscard]] double phase() const { return _phase; }
    // Keeps the spinner centred on its parent (a busy button).
    void set_centred_in_parent(bool on);

    // Moves the phase on by one frame.
    void advance(double dt);

    // Dot i at phase t: its centre relative to the spinner's centre, clockwise on the screen
    // from the rightward direction, and its alpha.
    [[nodiscard]] static QPointF dot_offset(int i, double t, qreal side);
    [[nodiscard]] static double dot_alpha(int i);

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void centre();

    qreal _side;
    QColor _dot_color;
    double _phase = 0;
    bool _centred = false;
    QMetaObject::Connection _parent_link;
};
