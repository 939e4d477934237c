#include "stage/device_pixels.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

#include <cmath>

namespace {

bool nil(qreal v, qreal scale) {
    return std::abs(v) <= 1e-9 * std::max<qreal>(1, scale);
}

}  // namespace

namespace DevicePixels {

std::optional<int> quarter_turns(const QTransform& t) {
    if (t.type() >= QTransform::TxProject) return std::nullopt;
    const qreal big =
        std::max({std::abs(t.m11()), std::abs(t.m12()), std::abs(t.m21()), std::abs(t.m22())});
    if (big <= 0) return std::nullopt;
    // Qt maps x' = m11 x + m21 y, y' = m12 x + m22 y; y points down, so a clockwise
    // quarter turn sends the x axis to +y.
    if (nil(t.m12(), big) && nil(t.m21(), big)) {
        if (t.m11() > 0 && t.m22() > 0) return 0;
        if (t.m11() < 0 && t.m22() < 0) return 2;
    } else if (nil(t.m11(), big) && nil(t.m22(), big)) {
        if (t.m12() > 0 && t.m21() < 0) return 1;
        if (t.m12() < 0 && t.m21() > 0) return 3;
    }
    return std::nullopt;
}

QPointF whole_pixels(const QGraphicsItem* item, const QPointF& offset) {
    const QGraphicsScene* scene = item->scene();
    if (!scene || scene->views().isEmpty()) return offset;
    const QGraphicsView* view = scene->views().first();
    const QTransform t = item->parentItem()
                             ? item->parentItem()->deviceTransform(view->viewportTransform())
                             : view->viewportTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return offset;
    const qreal dpr = view->devicePixelRatioF();
    const qreal sx = t.m11() * dpr, sy = t.m22() * dpr;
    return {std::round(offset.x() * sx) / sx, std::round(offset.y() * sy) / sy};
}

QRect device_rect(const QPainter* painter, const QRectF& rect) {
    // The size is rounded alone, so that a picture in flight keeps one pixel size
    // (one cached picture) wherever it stands.
    const QRectF d = painter->deviceTransform().mapRect(rect);
    const QSize size(std::max(1, int(std::lround(d.width()))),
                     std::max(1, int(std::lround(d.height()))));
    const QPointF tl = d.center() - QPointF(size.width() / 2.0, size.height() / 2.0);
    return QRect(QPoint(int(std::lround(tl.x())), int(std::lround(tl.y()))), size);
}

QSize pixel_size(const QPainter* painter, const QRectF& rect) {
    const QTransform& t = painter->deviceTransform();
    if (quarter_turns(t) == 0) return device_rect(painter, rect).size();
    const qreal scale = std::sqrt(std::abs(t.determinant()));
    return {std::max(1, int(std::lround(rect.width() * scale))),
            std::max(1, int(std::lround(rect.height() * scale)))};
}

void blit(QPainter* painter, const QPoint& at, const QPixmap& pm, const QRect& part) {
    // The painter's device transform is its world transform followed by what the device
    // adds (high-DPI scale, redirection); undoing the latter leaves device pixels.
    const QTransform device_part =
        painter->worldTransform().inverted() * painter->deviceTransform();
    painter->save();
    painter->setWorldTransform(device_part.inverted());
    if (part.isNull())
        painter->drawPixmap(at, pm);
    else if (!part.isEmpty())
        painter->drawPixmap(at + part.topLeft(), pm, part);
    painter->restore();
}

void draw(QPainter* painter, const QRectF& rect, const QPixmap& pm, const QRectF& exposed) {
    if (quarter_turns(painter->deviceTransform()) == 0) {
        const QPoint at = device_rect(painter, rect).topLeft();
        QRect part;
        if (!exposed.isNull()) {
            const QRect on_device = painter->deviceTransform().mapRect(exposed).toAlignedRect();
            part = on_device.translated(-at).intersected(QRect(QPoint(), pm.size()));
            if (part.isEmpty()) return;
        }
        blit(painter, at, pm, part);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, pm, QRectF(pm.rect()));
    painter->restore();
}

}  // namespace DevicePixels
