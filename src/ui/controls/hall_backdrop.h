#pragma once

#include "stage/control.h"
#include "stage/device_pixels.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QStringList>

#include <memory>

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
    ~HallBackdrop() override;

    // The 18 shapes of the fixed seed: the same places on every run.
    [[nodiscard]] static QList<Shape> make_shapes();
    [[nodiscard]] const QList<Shape>& shapes() const { return _shapes; }
    [[nodiscard]] double elapsed() const { return _t; }
    // How far a shape's outline must move before it is drawn at its new place: the drift is
    // a few pixels a second, so most frames move nothing visibly and repaint nothing.
    static constexpr qreal REDRAW_STEP = 1.0;
    // How often the shapes' poses are looked at. Steps that fall due between two looks wait for
    // the next one and are drawn together: one repaint instead of one per shape, and a step
    // comes at most this late, which at the drift's pace does not show.
    static constexpr double STEP_INTERVAL = 1.0 / 15;

    // Moves the clock on; each frame does this with its frame time. Only the old and new
    // places of the shapes that moved by REDRAW_STEP are marked for repainting.
    void advance(double dt);
    // Where shape i is drawn, with its rotation's reach, in the control's coordinates.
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
    // Where the drift has a shape at the clock's time.
    struct Pose {
        QPointF centre;
        qreal turn = 0;
    };
    [[nodiscard]] Pose pose_now(const Shape& s) const;
    void settle_poses();
    struct Ahead;
    // Where the pictures are to be shown: the control's rect, its device pixel size, and device
    // pixels per unit.
    struct Target {
        QRectF rect;
        QSize px;
        qreal scale = 0;
    };
    // Starts making the pictures of the present size on a worker, unless those under way fit it.
    void make_ahead();
    void start_ahead(const Target& target);
    // Takes what the worker made, where it fits the device the backdrop is painted on.
    void take_ahead(const QSize& px, qreal scale);

    QList<Shape> _shapes;
    // Where each shape was last drawn; the picture changes only when a pose moves on.
    QList<Pose> _drawn;
    QImage _glow;
    QImage _glow_tinted;
    QImage _sky;
    DevicePixels::LastTwo<QSize, QPixmap> _background;
    DevicePixels::LastTwo<qreal, QList<QPixmap>> _sprites;
    // Each sprite turned to its drawn pose at _turned_scale, made when the pose moves on, so
    // that a repaint blits it instead of turning it again.
    QList<QPixmap> _turned;
    qreal _turned_scale = 0;
    std::shared_ptr<Ahead> _ahead;
    double _t = 0;
    double _since_look = 0;
};
