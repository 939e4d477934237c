/*
 * Shows one notice as a pill with a glowing dot and its text. The constructor breaks and measures
 * the text once, and the size hint, the widget's size and the painting all build on that result.
 * Style and font are made anew on each call, and the bounds are widened by the overhang of the
 * same style that is painted.
 */
#include "ui/overlay/toast.h"

#include "stage/text_draw.h"
#include "ui/theme/palette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal ML = 18, MR = 20, MT = 10, MB = 10;
constexpr int RADIUS = 22;

}  // namespace

Toast::Toast(const QString& text, const QString& kind, QGraphicsItem* parent)
    : Control(parent), _text(text), _color(kind_color(kind)) {
    set_mouse_filter(MouseFilter::IGNORE);
    const QFont f = font();
    // Only a text too wide for one line wraps, at any character, to the wrap width.
    const qreal unwrapped = TextDraw::size(TextDraw::lines(text, f), f, 0).width();
    _lines = TextDraw::lines(text, f, unwrapped > WRAP_WIDTH ? WRAP_WIDTH : 0);
    _text_size = TextDraw::size(_lines, f, 0);
    // A wrapped text takes the full wrap width even where its longest line is shorter, so such a
    // toast is 18 + 8 + 10 + 320 + 20 = 376 px wide.
    if (unwrapped > WRAP_WIDTH) _text_size.setWidth(WRAP_WIDTH);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Has to follow the measuring, because the size hint reads the text size.
    resize(sizeHint(Qt::PreferredSize));
}

QColor Toast::kind_color(const QString& kind) {
    if (kind == QLatin1String("ok")) return Palette::GREEN;
    if (kind == QLatin1String("warn")) return Palette::RED;
    return Palette::GOLD;
}

QFont Toast::font() const {
    QFont f = theme_font();
    f.setPixelSize(FONT_SIZE);
    return f;
}

StyleBox Toast::panel_style() const {
    StyleBox box = StyleBox::flat(QColor::fromRgbF(0.05f, 0.12f, 0.09f, 0.95f), RADIUS, QMarginsF(ML, MT, MR, MB));
    box.set_border(Colors::at_alpha(_color, 0.45), 1);
    box.shadow_color = Colors::at_alpha(Qt::black, 0.4);
    box.shadow_size = 12;
    box.shadow_offset = QPointF(0, 4);
    return box;
}

QSizeF Toast::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which == Qt::MaximumSize) return Control::sizeHint(which, constraint);
    // A text of 100 by 20 px gives 156 by 40. The dot sets the height only when the text is lower
    // than its 8 px.
    return {ML + DOT + SPACING + _text_size.width() + MR, MT + std::max(DOT, _text_size.height()) + MB};
}

QRectF Toast::boundingRect() const {
    // The shadow is painted outside the widget's rect; bounds without it would leave traces behind
    // a moving toast.
    return QRectF(QPointF(), size()).marginsAdded(panel_style().paint_overhang());
}

void Toast::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF rect(QPointF(), size());
    paint_style(painter, panel_style(), rect);
    const QRectF content = rect.marginsRemoved(QMarginsF(ML, MT, MR, MB));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QPointF dot_c(content.left() + DOT / 2, content.center().y());
    // The glow: the dot's colour at half alpha, reaching 4 px beyond it.
    QRadialGradient glow(dot_c, DOT / 2 + 4);
    glow.setColorAt(0.0, Colors::at_alpha(_color, 0.5));
    // Half of the 8 px glow radius is 4 px, the dot's own edge: the glow is even under the dot and
    // fades only outside it.
    glow.setColorAt(0.5, Colors::at_alpha(_color, 0.5));
    glow.setColorAt(1.0, Colors::at_alpha(_color, 0.0));
    painter->setBrush(glow);
    painter->drawEllipse(dot_c, DOT / 2 + 4, DOT / 2 + 4);
    painter->setBrush(_color);
    painter->drawEllipse(dot_c, DOT / 2, DOT / 2);
    const QRectF text_rect(content.left() + DOT + SPACING, content.top(), _text_size.width(), content.height());
    TextLook look;
    look.color = Palette::IVORY;
    TextDraw::draw(painter, text_rect, _lines, font(), look, Qt::AlignLeft | Qt::AlignVCenter, effective_tint());
}
