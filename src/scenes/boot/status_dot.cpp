/*
 * Paints a small disc, with an optional glow, from one style: box() supplies both what is painted
 * and how far the bounds reach past the control's rectangle.
 */
#include "scenes/boot/status_dot.h"

#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

StatusDot::StatusDot(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setMinimumSize(SIDE, SIDE);
    setMaximumSize(SIDE, SIDE);
    set_light(Palette::DISABLED, false);
}

void StatusDot::set_light(const QColor& color, bool glow) {
    if (color == _color && glow == _glow) return;
    // The glow widens boundingRect(), so the scene must be told before _glow changes, or its index
    // keeps stale bounds.
    prepareGeometryChange();
    _color = color;
    _glow = glow;
    update();
}

StyleBox StatusDot::box() const {
    StyleBox b = UIStyle::flat(_color, RADIUS);
    if (_glow) {
        b.shadow_color = Colors::at_alpha(_color, 0.5);
        b.shadow_size = GLOW;
    }
    return b;
}

QRectF StatusDot::boundingRect() const { return rect().marginsAdded(box().paint_overhang()); }

void StatusDot::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    paint_style(painter, box(), rect());
}
