/*
 * Paints a felt background by layering a base colour, a stretched glow, a faint tile pattern and a
 * stretched vignette into one opaque picture. The two gradients are made once, at construction.
 * Painting looks the finished picture up by its device pixel size and composes it only when the
 * lookup has none; a resize empties that store.
 */
#include "ui/controls/felt_backdrop.h"

#include "stage/device_pixels.h"
#include "stage/texture_cache.h"
#include "ui/theme/palette.h"

#include <QPainter>
#include <QRadialGradient>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

// The last stop is reached at the middle of each side, and the corners beyond it keep that stop's
// colour.
QImage radial(const QGradientStops& stops, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QRadialGradient g(QPointF(size / 2.0, size / 2.0), size / 2.0);
    g.setStops(stops);
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    return img;
}

}  // namespace

FeltBackdrop::FeltBackdrop(QGraphicsItem* parent)
    : Control(parent), _glow(make_glow()), _vignette(make_vignette()) {
    setObjectName(QStringLiteral("FeltBackdrop"));
    // The exposed rectangle lets a partial repaint copy only that part of the felt.
    setFlag(ItemUsesExtendedStyleOption);
    set_mouse_filter(MouseFilter::IGNORE);
    set_fill_parent(true);
}

QImage FeltBackdrop::make_glow() {
    return radial({{0.0, Colors::lightened(Palette::FELT, 0.12)}, {1.0, Colors::at_alpha(Palette::FELT, 0.0)}},
                  GRADIENT_SIZE);
}

QImage FeltBackdrop::make_vignette() {
    return radial({{0.0, QColor(0, 0, 0, 0)}, {0.55, QColor(0, 0, 0, 0)}, {1.0, Colors::at_alpha(Qt::black, 0.55)}},
                  GRADIENT_SIZE);
}

void FeltBackdrop::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // The key holds device pixels only, yet the felt also depends on the logical size, and two
    // logical sizes can round to the same pixels.
    _drawn.clear();
    update();
}

void FeltBackdrop::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF r = rect();
    // An empty size would also make draw_felt divide by zero.
    if (r.isEmpty()) return;
    const QSize px = DevicePixels::pixel_size(painter, r);
    DevicePixels::draw(painter, r, _drawn.get(px, [&] { return draw_felt(r.size(), px); }),
                       option ? option->exposedRect : r);
}

QPixmap FeltBackdrop::draw_felt(const QSizeF& size, const QSize& px) const {
    // Opaque, so that every later frame is a plain copy.
    QImage img(px, QImage::Format_RGB32);
    QPainter painter(&img);
    // From here on, drawing is in the item's own units: 800 wide on 1600 pixels scales by 2.
    painter.scale(px.width() / size.width(), px.height() / size.height());
    const QRectF r(QPointF(), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(r, Palette::BG_DEEP);

    const qreal side = 1.2 * std::max(r.width(), r.height());
    painter.drawImage(QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), _glow);

    const QPixmap pattern = TextureCache::pixmap(QString::fromLatin1(PATTERN));
    // Without the restore, the vignette would be drawn at the pattern's opacity too.
    painter.save();
    painter.setOpacity(PATTERN_ALPHA);
    painter.drawTiledPixmap(r, pattern);
    painter.restore();

    // Stretched past the edges, so the darkening is elliptical and only the rim darkens.
    const QSizeF big = r.size() * 1.5;
    // At any size, a side's middle lies at 0.5 / 0.75 = 0.67 of the radius, about 14 % black, and
    // a corner at 0.94, about 48 %.
    painter.drawImage(QRectF(r.center() - QPointF(big.width() / 2, big.height() / 2), big),
                      _vignette);
    painter.end();
    return QPixmap::fromImage(img);
}
