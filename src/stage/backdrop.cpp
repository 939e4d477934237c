#include "stage/backdrop.h"

#include "stage/blur.h"

#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

Backdrop::Backdrop(qreal dim, QGraphicsItem* parent) : Control(parent), _dim(dim) {
    setObjectName(QStringLiteral("Backdrop"));
    set_mouse_filter(MouseFilter::STOP);
    set_fill_parent(true);
}

void Backdrop::set_dim(qreal dim) {
    _dim = dim;
    update();
}

QVariant Backdrop::itemChange(GraphicsItemChange change, const QVariant& value) {
    if ((change == ItemSceneHasChanged && scene()) || (change == ItemVisibleHasChanged && value.toBool()) ||
        (change == ItemOpacityHasChanged && _stale && value.toReal() > 0))
        refresh_soon();
    return Control::itemChange(change, value);
}

void Backdrop::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    refresh_soon();
}

void Backdrop::set_cover(QGraphicsObject* cover) {
    Q_ASSERT(!cover || cover == this || cover->isAncestorOf(this));
    _cover = cover;
}

void Backdrop::refresh_soon() {
    if (_queued) return;
    _queued = true;
    QMetaObject::invokeMethod(this, [this] {
        _queued = false;
        // A backdrop fading in from nothing is not drawn in the frame that opens it: the
        // snapshot waits for the next, so the frame that opens a card over a new board does
        // not also draw that board once more and blur it. The old picture goes meanwhile: it
        // shows what stood below before.
        if (effectiveOpacity() <= 0) {
            _stale = true;
            _snapshot = QImage();
            return;
        }
        refresh();
    }, Qt::QueuedConnection);
}

void Backdrop::refresh() {
    QGraphicsScene* s = scene();
    if (!s || size().isEmpty() || !isVisible()) return;
    // Hide the cover while the scene below is drawn; opacity keeps focus and hover
    // as they are.
    QGraphicsItem* cover = _cover.data();
    if (!cover) cover = parentItem() ? parentItem() : this;
    const qreal before = cover->opacity();
    cover->setOpacity(0);
    // Drawn at the scene's own scale, then shrunk: what lies below draws from the pictures it
    // keeps for the screen, where a drawing at the snapshot's scale would make every tile's
    // and label's picture anew at that size, for one frame.
    const QRectF source = sceneBoundingRect();
    const int shrink = int(std::lround(1 / SNAPSHOT_SCALE));
    const auto side = [shrink](qreal length) {
        return std::max(1, int(std::ceil(length / shrink))) * shrink;
    };
    QImage full(side(source.width()), side(source.height()), QImage::Format_ARGB32_Premultiplied);
    full.fill(s->backgroundBrush().color());
    {
        QPainter p(&full);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        s->render(&p, QRectF(QPointF(), QSizeF(full.size())),
                  QRectF(source.topLeft(), QSizeF(full.size())), Qt::IgnoreAspectRatio);
    }
    cover->setOpacity(before);
    QImage img = Blur::shrink(full, shrink);
    Blur::blur(img, BLUR_RADIUS);
    _snapshot = img;
    _stale = false;
    update();
}

void Backdrop::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // Seen through a parent that faded in instead: the next frame has it.
    if (_stale) refresh_soon();
    if (!_snapshot.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect(), _snapshot);
        painter->restore();
    }
    QColor shade = Qt::black;
    shade.setAlphaF(std::clamp(_dim, 0.0, 1.0));
    painter->fillRect(rect(), tinted(shade, effective_tint()));
}
