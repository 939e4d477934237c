/*
 * Draws a passive placeholder card: a translucent rounded panel with a row of suit shapes, a title
 * and a line of text in the middle. The constructor builds the content as a column of child items,
 * and paint() adds only the panel behind them.
 */
#include "scenes/lobby/coming_soon_card.h"

#include "stage/box_container.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/controls/hall_backdrop.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QPainter>

namespace {

// The strip of the four suits, each centred in its quarter.
class SuitStrip : public Control {
public:
    // Minimum and maximum are the same, so a layout can neither stretch nor squeeze the strip, and
    // the quarters in paint() keep their width.
    explicit SuitStrip(QGraphicsItem* parent = nullptr) : Control(parent) {
        set_mouse_filter(MouseFilter::IGNORE);
        setMinimumSize(ComingSoonCard::STRIP);
        setMaximumSize(ComingSoonCard::STRIP);
    }
    // The suits' curves and their anti-aliasing reach a little past the strip.
    [[nodiscard]] QRectF boundingRect() const override { return rect().adjusted(-4, -4, 4, 4); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        static const char* const suits[] = {"spade", "heart", "club", "diamond"};
        const qreal quarter = size().width() / 4;
        painter->setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 4; ++i) {
            painter->save();
            // Moves the origin to the middle of quarter i. At 150 by 34 a quarter is 37.5 wide, so
            // the centres lie at x = 18.75, 56.25, 93.75 and 131.25, with y = 17. The save and
            // restore around it keep the shifts from adding up.
            painter->translate(quarter * (i + 0.5), size().height() / 2);
            HallBackdrop::draw_shape(painter, QString::fromLatin1(suits[i]), ComingSoonCard::SHAPE_SIZE,
                                     Colors::at_alpha(Qt::white, 0.9));
            painter->restore();
        }
    }
};

// Both text lines differ only in font, size and opacity; alpha 1.0 is solid white.
Label* white_label(const QString& text, const Palette::FontFace& face, int size, qreal alpha) {
    auto* l = new Label(text);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, Colors::at_alpha(Qt::white, alpha));
    return l;
}

}  // namespace

ComingSoonCard::ComingSoonCard(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("ComingSoon"));
    set_mouse_filter(MouseFilter::IGNORE);
    setMinimumSize(MIN_SIZE);

    auto* column = new BoxContainer(Qt::Vertical, this);
    Nodes::fill_parent(column);
    Nodes::keep_width(column->box_layout());
    column->set_mouse_filter(MouseFilter::IGNORE);
    column->set_spacing(6);
    // This stretch and the one at the end share the spare height, which keeps the content
    // vertically centred when the card grows past MIN_SIZE.
    column->add_stretch();
    column->add(new SuitStrip, 0, Qt::AlignHCenter);
    auto* title = Nodes::named(white_label(QStringLiteral("更多游戏"), Palette::FONT_TITLE, 26, 1.0),
                               QStringLiteral("Title"));
    title->add_color_override(ThemeKey::FONT_SHADOW_COLOR, Colors::at_alpha(Qt::black, 0.18));
    // No sideways offset and 2 down, so the shadow falls straight below the title.
    title->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    title->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 2);
    column->add(title, 0, Qt::AlignHCenter);
    column->add(Nodes::named(white_label(QStringLiteral("陆续上线，敬请期待"), Palette::FONT_BODY, 14, 0.85),
                             QStringLiteral("Sub")),
                0, Qt::AlignHCenter);
    column->add_stretch();
}

void ComingSoonCard::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    paint_style(painter, UIStyle::flat(Colors::at_alpha(Qt::white, 0.22), 22, Colors::at_alpha(Qt::white, 0.55), 2),
                rect());
}
