#pragma once

#include "stage/control.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QStringList>

class QPainter;

// The animated sky behind the light hall-look screens: a four-colour sky, two soft
// glows and 18 faint suit shapes that bob and sway. Fills its parent and ignores the mouse.
class HallBackdrop : public Control {
    Q_OBJECT
public:
    static constexpr unsigned SEED = 20261122;
    static constexpr int SHAPE_COUNT = 18;
    static constexpr int GRADIENT_SIZE = 256;
    static inline const QStringList SHAPES{QStringLiteral("spade"),   QStringLiteral("heart"),
                                           QStringLiteral("club"),    QStringLiteral("diamond"),
                                           QStringLiteral("star"),    QStringLiteral("dot")};

    struct Shape {
        QString kind;
        QPointF pos;  // fractions of the control's size
        qreal size;
        qreal opacity;
        qreal phase;
        qreal speed;
        qreal rotation;  // radians
    };

    explicit HallBackdrop(QGraphicsItem* parent = nullptr);

    // The 18 shapes of the fixed seed: the same places on every run.
    [[nodiscard]] static QList<Shape> make_shapes();
    [[nodiscard]] const QList<Shape>& shapes() const { return _shapes; }
    [[nodiscard]] double elapsed() const { return _t; }
    // Moves the clock on; each frame does this with its frame time.
    void advance(double dt);

    // One shape of that kind, size r and colour, centred on the painter's origin (the
    // caller sets position and rotation). Unknown kinds draw the small dot.
    static void draw_shape(QPainter* painter, const QString& kind, qreal r, const QColor& color);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void make_sky();

    QList<Shape> _shapes;
    QImage _glow;
    QImage _glow_tinted;
    QImage _sky;
    double _t = 0;
};
