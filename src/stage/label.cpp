/*
 * Draws a text over an optional themed box, working out font, colours, lines and margins once and
 * reusing them. A setter that changes something drops both these values and the cached picture
 * through changed(), then asks for a repaint; text and wrap width also ask the layout for a new
 * size. The next boundingRect() or paint() fills the values again through drawn().
 */
#include "stage/label.h"
#include "stage/theme_keys.h"

#include <QPainter>

#include <cmath>

Label::Label(const QString& text, QGraphicsItem* parent) : Control(parent), _text(text) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::set_text(const QString& text) {
    if (_text == text) return;
    _text = text;
    changed();
    updateGeometry();
    update();
}

void Label::set_alignment(Qt::Alignment align) {
    if (_align == align) return;
    _align = align;
    changed();
    update();
}

void Label::set_wrap_width(qreal width) {
    if (_wrap_width == width) return;
    _wrap_width = width;
    changed();
    updateGeometry();
    update();
}

void Label::on_theme_changed() {
    // The old bounds must be announced while _drawn still holds the old reach; changed() then lets
    // the next query work out the new one.
    prepareGeometryChange();
    changed();
    Control::on_theme_changed();
}

void Label::changed() {
    _drawn.reset();
    _cache.invalidate();
}

TextLook Label::look() const {
    TextLook look;
    look.color = theme_color(ThemeKey::FONT_COLOR);
    look.outline_color = theme_color(ThemeKey::FONT_OUTLINE_COLOR, QColor(Qt::transparent));
    look.outline_size = theme_constant(ThemeKey::OUTLINE_SIZE, 0);
    look.shadow_color = theme_color(ThemeKey::FONT_SHADOW_COLOR, QColor(Qt::transparent));
    look.shadow_offset = QPointF(theme_constant(ThemeKey::SHADOW_OFFSET_X, 1),
                                 theme_constant(ThemeKey::SHADOW_OFFSET_Y, 1));
    return look;
}

QSizeF Label::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which == Qt::MinimumSize || which == Qt::PreferredSize) {
        const QFont font = theme_font();
        const StyleBox box = theme_style(ThemeKey::NORMAL, StyleBox::empty());
        const int outline = theme_constant(ThemeKey::OUTLINE_SIZE, 0);
        return _measure.size(_text, font, _wrap_width, outline) + box.minimum_size();
    }
    return QGraphicsWidget::sizeHint(which, constraint);
}

const Label::Drawn& Label::drawn() const {
    if (!_drawn) {
        Drawn d;
        d.box = theme_style(ThemeKey::NORMAL, StyleBox::empty());
        d.font = theme_font();
        d.look = look();
        d.lines = TextDraw::lines(_text, d.font, _wrap_width);
        // Outlines and shadows may reach past a tightly sized label.
        const qreal shadow =
            std::max(std::abs(d.look.shadow_offset.x()), std::abs(d.look.shadow_offset.y()));
        // The larger shadow offset counts on all four sides, whatever its direction: outline 2
        // with offset (1, -3) gives 2 + 4 + 3 = 9, plus the box's overhang.
        const qreal reach = d.look.outline_size + 4 + shadow;
        d.reach = d.box.paint_overhang() + QMarginsF(reach, reach, reach, reach);
        _drawn = std::move(d);
    }
    return *_drawn;
}

QRectF Label::boundingRect() const {
    return rect().marginsAdded(drawn().reach);
}

void Label::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const Drawn& d = drawn();
    const QColor tint = effective_tint();
    const qreal inset = d.look.outline_size / 2.0;
    const QRectF content = d.box.content_rect(rect()).adjusted(inset, inset, -inset, -inset);
    const auto text = [&](QPainter* p, TextDraw::Layer layer) {
        TextDraw::draw(p, content, d.lines, d.font, d.look, _align, tint, layer);
    };
    if (d.box.kind != StyleBox::Kind::EMPTY || TextDraw::has(d.look, TextDraw::Layer::SHAPES)) {
        // The key holds only size and tint. Text, alignment, wrap width and theme are not in it,
        // so their changes have to go through changed() or the old picture would stay.
        const size_t state = qHashMulti(0, size().width(), size().height(), quint64(tint.rgba64()));
        _cache.paint(painter, boundingRect(), state, [&](QPainter* p) {
            d.box.paint(p, rect(), tint);
            text(p, TextDraw::Layer::SHAPES);
        });
    }
    // Glyphs go straight to the painter on each paint, after the cached box and shapes so that
    // they lie on top.
    text(painter, TextDraw::Layer::GLYPHS);
}
