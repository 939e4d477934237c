/*
 * Turns PNG bytes into a pixmap once and paints it stretched over the control's square through a
 * cache.
 */
#include "scenes/wallet/qr_image.h"

#include <QPainter>

QrImage::QrImage(const QImage& image, QGraphicsItem* parent) : Control(parent), _pixmap(QPixmap::fromImage(image)) {
    set_mouse_filter(MouseFilter::IGNORE);
    setMinimumSize(SIZE, SIZE);
    setMaximumSize(SIZE, SIZE);
}

QImage QrImage::decode(const QByteArray& png) {
    if (png.isEmpty()) return {};
    return QImage::fromData(png, "PNG");
}

void QrImage::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_pixmap.isNull()) return;
    // The key holds only the size, because the pixmap is set in the constructor and does not
    // change after.
    _cache.paint(painter, rect(), qHashMulti(0, size().width(), size().height()), [this](QPainter* p) {
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->drawPixmap(rect(), _pixmap, _pixmap.rect());
    });
}
