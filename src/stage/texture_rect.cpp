#include "stage/texture_rect.h"

#include "stage/device_pixels.h"
#include "stage/texture_cache.h"

#include <QPainter>

#include <cmath>

TextureRect::TextureRect(const QString& path, QGraphicsItem* parent) : Control(parent), _path(path) {
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_path(const QString& path) {
    _path = path;
    _drawn = {};
    updateGeometry();
    update();
}

void TextureRect::set_stretch(Stretch s) {
    _stretch = s;
    update();
}

QSizeF TextureRect::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which == Qt::PreferredSize) {
        const QSize s = TextureCache::natural_size(_path);
        if (s.isValid()) return s;
    }
    return QGraphicsWidget::sizeHint(which, constraint);
}

QRectF TextureRect::image_rect() const {
    const QSizeF natural = TextureCache::natural_size(_path);
    if (_stretch == Stretch::SCALE || natural.isEmpty()) return rect();
    QSizeF s = natural.scaled(size(), _stretch == Stretch::KEEP_ASPECT_COVERED ? Qt::KeepAspectRatioByExpanding
                                                                               : Qt::KeepAspectRatio);
    return QRectF(QPointF((size().width() - s.width()) / 2, (size().height() - s.height()) / 2), s);
}

const QPixmap& TextureRect::picture(const QSize& px, bool padded, int quarter) {
    // Kept from the last paint: a still or moving picture asks the cache nothing.
    const QRgba64 tint = effective_tint().rgba64();
    if (_drawn.pm.isNull() || _drawn.px != px || _drawn.padded != padded ||
        _drawn.quarter != quarter || _drawn.tint != tint)
        _drawn = {TextureCache::tinted(_path, px, QColor(tint), padded, quarter), px, tint, padded,
                  quarter};
    return _drawn.pm;
}

void TextureRect::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_path.isEmpty()) return;
    const QRectF target = image_rect();
    const QTransform& device = painter->deviceTransform();
    const std::optional<int> quarter = DevicePixels::quarter_turns(device);
    if (quarter && *quarter != 0) {
        // Lying turned by quarter turns (the side seats' tiles): the picture turned once
        // in the cache and blitted, since a rotated smooth blit costs many times more.
        const QRect on_device = DevicePixels::device_rect(painter, target);
        const bool sideways = *quarter % 2 == 1;
        const QSize px = sideways ? on_device.size().transposed() : on_device.size();
        const QPixmap& pm = picture(px, false, *quarter);
        if (_stretch != Stretch::KEEP_ASPECT_COVERED) {
            DevicePixels::blit(painter, on_device.topLeft(), pm);
            return;
        }
        painter->save();
        painter->setClipRect(rect(), Qt::IntersectClip);
        DevicePixels::blit(painter, on_device.topLeft(), pm);
        painter->restore();
        return;
    }
    const qreal scale = std::sqrt(std::abs(device.determinant()));
    const QSize px(std::max(1, int(std::lround(target.width() * scale))),
                   std::max(1, int(std::lround(target.height() * scale))));
    // Turned by another angle, the picture is drawn with a clear pixel round it and
    // without the painter's anti-aliasing, which is many times slower for turned
    // images; the smooth scaling blends that pixel into a soft edge.
    const bool turned = device.type() >= QTransform::TxRotate;
    const QPixmap& pm = picture(px, turned, 0);
    painter->save();
    if (_stretch == Stretch::KEEP_ASPECT_COVERED) painter->setClipRect(rect(), Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const qreal pad = turned ? 1.0 / std::max(scale, 0.01) : 0.0;
    painter->drawPixmap(target.adjusted(-pad, -pad, pad, pad), pm, QRectF(pm.rect()));
    painter->restore();
}
