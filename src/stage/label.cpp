#include "stage/label.h"
#include "stage/theme_keys.h"

#include <QPainter>

Label::Label(const QString& text, QGraphicsItem* parent) : Control(parent), _text(text) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::set_text(const QString& text) {
    if (_text == text) return;
    _text = text;
    updateGeometry();
    update();
}

void Label::set_alignment(Qt::Alignment align) {
    _align = align;
    update();
}

void Label::set_wrap_width(qreal width) {
    _wrap_width = width;
    updateGeometry();
    update();
}

void Label::on_theme_changed() {
    prepareGeometryChange();
    Control::on_theme_changed();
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
        return TextDraw::size(TextDraw::lines(_text, font, _wrap_width), font, outline) + box.minimum_size();
    }
    return QGraphicsWidget::sizeHint(which, constraint);
}

QRectF Label::boundingRect() const {
    // Outlines and shadows may reach past a tightly sized label.
    const qreal reach = theme_constant(ThemeKey::OUTLINE_SIZE, 0) + 4;
    const StyleBox box = theme_style(ThemeKey::NORMAL, StyleBox::empty());
    return rect().marginsAdded(box.paint_overhang()).adjusted(-reach, -reach, reach, reach);
}

void Label::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const StyleBox box = theme_style(ThemeKey::NORMAL, StyleBox::empty());
    paint_style(painter, box, rect());
    const QFont font = theme_font();
    const TextLook l = look();
    const QRectF content = box.content_rect(rect()).adjusted(l.outline_size / 2.0, l.outline_size / 2.0,
                                                             -l.outline_size / 2.0, -l.outline_size / 2.0);
    TextDraw::draw(painter, content, TextDraw::lines(_text, font, _wrap_width), font, l, _align, effective_tint());
}
