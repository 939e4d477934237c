/*
 * Lays out a spinner and a label in a row over a painted pill. The layout margins, the painting
 * and the bounding rectangle all come from pill_box(), so a change of style there reaches all
 * three. The pill resizes itself to its text but does not move: fit() has to run again after a
 * change of text or window width to keep it centred.
 */
#include "ui/overlay/loading_pill.h"

#include "stage/label.h"
#include "stage/motion.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/overlay/spinner.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsLinearLayout>
#include <QPainter>

namespace {

StyleBox pill_box() {
    StyleBox box = UIStyle::pill(Colors::at_alpha(QColor(0x0d, 0x1f, 0x18), 0.92));
    box.set_border(Palette::LINE, 1);
    box.margins = QMarginsF(14, 6, 18, 6);
    return box;
}

}  // namespace

LoadingPill::LoadingPill(QGraphicsItem* parent) : Control(parent) {
    // Presses pass through to the catcher below it.
    set_mouse_filter(MouseFilter::IGNORE);
    auto* row = new QGraphicsLinearLayout(Qt::Horizontal);
    const QMarginsF m = pill_box().margins;
    row->setContentsMargins(m.left(), m.top(), m.right(), m.bottom());
    row->setSpacing(8);
    _spinner = new Spinner(22, this);
    _spinner->set_dot_color(Palette::GOLD);
    _label = new Label(QStringLiteral("加载中…"), this);
    _label->add_font_size_override(15);
    _label->add_color_override(ThemeKey::FONT_COLOR, Palette::IVORY);
    _label->set_mouse_filter(MouseFilter::IGNORE);
    row->addItem(_spinner);
    row->addItem(_label);
    row->setAlignment(_spinner, Qt::AlignVCenter);
    row->setAlignment(_label, Qt::AlignVCenter);
    setLayout(row);
    resize(effectiveSizeHint(Qt::PreferredSize));
    connect(this, &QGraphicsWidget::geometryChanged, this, [this] { update(); });
    hide();
}

void LoadingPill::pop() {
    set_text(QStringLiteral("加载中…"));
    // The text is reset even when the pill is already shown; returning here keeps a repeated call
    // from dropping it back to transparent.
    if (isVisible()) return;
    setOpacity(0);
    show();
    Tween::fade(this, 1.0, Motion::PILL_IN);
}

void LoadingPill::set_text(const QString& text) {
    _label->set_text(text);
    resize(effectiveSizeHint(Qt::PreferredSize));
}

QString LoadingPill::text() const { return _label->text(); }

// A pill 160 wide in a window of 800 lands at x = 320; one wider than the window gets a negative x
// and sticks out equally on both sides.
void LoadingPill::fit(qreal window_width) { setPos((window_width - size().width()) / 2, TOP); }

QRectF LoadingPill::boundingRect() const {
    // Includes what the style paints beyond the widget's own rectangle, which would otherwise be
    // clipped or leave traces behind.
    return QRectF(QPointF(), size()).marginsAdded(pill_box().paint_overhang());
}

void LoadingPill::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    paint_style(painter, pill_box(), QRectF(QPointF(), size()));
}
