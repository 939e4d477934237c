#pragma once

#include "stage/control.h"
#include "stage/device_pixels.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPixmap>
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
    // Moves the clock on; each frame does this with its frame time. Only the shapes'
    // old and new places are marked for repainting.
    void advance(double dt);
    // Where shape i stands now, with its rotation's reach, in the control's coordinates.
    [[nodiscard]] QRectF shape_rect(int i) const;

    // One shape of that kind, size r and colour, centred on the painter's origin (the
    // caller sets position and rotation). Unknown kinds draw the small dot.
    static void draw_shape(QPainter* painter, const QString& kind, qreal r, const QColor& color);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void make_sky();
    // The sky and the glows at the device pixel size they are shown at.
    [[nodiscard]] QPixmap draw_background(const QSize& px) const;
    // Each shape in white, at device pixels per unit `scale`, centred in its sprite.
    [[nodiscard]] QList<QPixmap> make_sprites(qreal scale) const;
    [[nodiscard]] QPointF shape_centre(const Shape& s) const;
    [[nodiscard]] qreal shape_turn(const Shape& s) const;

    QList<Shape> _shapes;
    QImage _glow;
    QImage _glow_tinted;
    QImage _sky;
    DevicePixels::LastTwo<QSize, QPixmap> _background;
    DevicePixels::LastTwo<qreal, QList<QPixmap>> _sprites;
    double _t = 0;
};
