#include "stage/paint_cache.h"

#include <QPaintDevice>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Bigger than this a picture costs more memory than it saves time.
constexpr qint64 MAX_PIXELS = 2048 * 2048;

std::atomic<quint64> g_renders{0};

bool same(qreal a, qreal b) {
    return std::abs(a - b) < 1e-4;
}

bool same(const QTransform& a, const QTransform& b) {
    return same(a.m11(), b.m11()) && same(a.m12(), b.m12()) && same(a.m21(), b.m21()) &&
           same(a.m22(), b.m22()) && same(a.dx(), b.dx()) && same(a.dy(), b.dy());
}

}  // namespace

quint64 PaintCache::renders() {
    return g_renders.load(std::memory_order_relaxed);
}

void PaintCache::paint(QPainter* painter, const QRectF& area, size_t state, const Draw& draw) {
    const QTransform device = painter->deviceTransform();
    const bool plain = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
    const QRect pixels = device.mapRect(area).toAlignedRect();
    if (!plain || pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > MAX_PIXELS) {
        invalidate();
        draw(painter);
        return;
    }
    // Moved by whole pixels the picture is the same; by a fraction, or scaled, it is redrawn so
    // its edges fall where a direct paint puts them.
    const QTransform phase = device * QTransform::fromTranslate(-pixels.left(), -pixels.top());
    // Made opaque and blitted at the painter's opacity, so a control fading in or out keeps its
    // one picture rather than having it remade on each step of the fade.
    const bool same_look = !_picture.isNull() && _area == area && _state == state;
    if (same_look && !same(_phase, phase) && !_other.isNull() && _other.size() == pixels.size() &&
        same(_other_phase, phase)) {
        std::swap(_picture, _other);
        std::swap(_phase, _other_phase);
    }
    if (_picture.isNull() || _picture.size() != pixels.size() || _area != area || _state != state ||
        !same(_phase, phase)) {
        if (same_look) {
            _other = _picture;
            _other_phase = _phase;
        } else {
            _other = QPixmap();
        }
        QPixmap picture(pixels.size());
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHints(painter->renderHints());
            p.setTransform(phase);
            draw(&p);
        }
        _picture = picture;
        _area = area;
        _state = state;
        _phase = phase;
        g_renders.fetch_add(1, std::memory_order_relaxed);
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    _picture.setDevicePixelRatio(dpr);
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(QPointF(pixels.topLeft()) / dpr, _picture);
    painter->restore();
}
