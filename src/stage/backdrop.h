#pragma once

#include "stage/control.h"

#include <QImage>
#include <QPointer>

// Fills its parent with a blurred snapshot of what lies below, darkened by dim,
// and stops every press. A dialog or mask puts it first among its children.
class Backdrop : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::BACKDROP };
    [[nodiscard]] int type() const override { return Type; }

    // The snapshot is taken at this fraction of the scene's pixels; the blur hides it.
    static constexpr qreal SNAPSHOT_SCALE = 0.25;
    static constexpr int BLUR_RADIUS = 6;

    explicit Backdrop(qreal dim, QGraphicsItem* parent = nullptr);

    void set_dim(qreal dim);
    [[nodiscard]] qreal dim() const { return _dim; }
    // What the snapshot leaves out, with everything under it: the dialog that holds the
    // backdrop unless told otherwise. A dialog in a layer over the screens leaves out
    // that whole layer, so what else the layer shows at the moment is not baked in.
    void set_cover(QGraphicsObject* cover);
    // Takes the snapshot again; it is taken by itself when the backdrop is shown or resized,
    // or, while it is wholly transparent (fading in), at the first frame it is seen.
    void refresh();
    // The same once the caller is done, never from inside an item change or a paint.
    void refresh_soon();
    [[nodiscard]] bool has_snapshot() const { return !_snapshot.isNull(); }
    [[nodiscard]] const QImage& snapshot() const { return _snapshot; }

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("Backdrop"); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    qreal _dim;
    QPointer<QGraphicsObject> _cover;
    QImage _snapshot;
    bool _queued = false;
    // Asked for while unseen: taken when the backdrop's opacity rises from nothing.
    bool _stale = false;
};
