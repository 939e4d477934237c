/*
 * Builds a hidden card once and reuses it: open() fills in the texts, fixes the widths, derives
 * the height from the wrapped body, then centres and shows the result. The two buttons and a left
 * press on the control itself all end in the answered signal. None of them hides the card; that is
 * left to close().
 */
#include "ui/overlay/confirm_card.h"

#include "stage/backdrop.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>

namespace {

constexpr qreal CARD_MARGIN = 24;

Button* answer_button(const QString& variant) {
    auto* b = new Button();
    if (!variant.isEmpty()) b->set_variant(variant);
    b->setMinimumSize(ConfirmCard::MIN_BUTTON);
    b->set_focusable(false);
    return b;
}

}  // namespace

ConfirmCard::ConfirmCard(QGraphicsItem* parent) : Control(parent) {
    // Presses on the dimmed area reach this control, which answers them.
    _backdrop = UIStyle::backdrop(this, DIM);
    _backdrop->set_mouse_filter(MouseFilter::IGNORE);

    _card = new PanelContainer(this);
    StyleBox box = UIStyle::panel();
    box.bg = Colors::at_alpha(Palette::PANEL, 1.0);
    box.margins = QMarginsF(CARD_MARGIN, CARD_MARGIN, CARD_MARGIN, CARD_MARGIN);
    _card->add_style_override(ThemeKey::PANEL, box);
    _card->set_spacing(14);

    _title = new Label();
    _title->set_variant(Variant::TITLE_LABEL);
    _title->add_font_size_override(22);
    _body = new Label();
    _body->add_font_size_override(16);
    _body->set_alignment(Qt::AlignLeft | Qt::AlignTop);

    auto* row = new BoxContainer(Qt::Horizontal);
    row->set_spacing(12);
    _cancel = answer_button({});
    _ok = answer_button(Variant::PRIMARY_BUTTON);
    row->add(_cancel);
    row->add(_ok);

    _card->add(_title, 0, Qt::AlignLeft);
    _card->add(_body, 0, Qt::AlignLeft);
    _card->add(row, 0, Qt::AlignRight);

    connect(_ok, &Button::clicked, this, [this] { Q_EMIT answered(true); });
    connect(_cancel, &Button::clicked, this, [this] { Q_EMIT answered(false); });
    connect(_card, &QGraphicsWidget::geometryChanged, this, &ConfirmCard::centre_card);
    hide();
}

// A child freed after this control's own part still moves: it must not call back in here.
ConfirmCard::~ConfirmCard() { disconnect(_card, nullptr, this, nullptr); }

// EDGE equals the card's two side margins of CARD_MARGIN, so the body fills the inner width
// exactly: 440 - 48 = 392. Change the two constants together.
qreal ConfirmCard::body_width() const { return _width - EDGE; }

void ConfirmCard::open(const QString& title, const QString& body, const QString& ok_text,
                       const QString& cancel_text, qreal visible_width) {
    _title->set_text(title);
    _body->set_text(body);
    _ok->set_text(ok_text);
    _cancel->set_text(cancel_text);
    // A visible width of 1000 gives the full 440; a width of 400 gives 352, and a body of 304.
    _width = std::min(MAX_WIDTH, visible_width - EDGE);
    _body->set_wrap_width(body_width());
    _body->setMinimumWidth(body_width());
    _body->setMaximumWidth(body_width());
    _card->setMinimumWidth(_width);
    _card->setMaximumWidth(_width);
    // The height depends on how the body wraps, so it is asked for at the fixed width, and after
    // the texts and the wrap width are set.
    _card->resize(_width, _card->effectiveSizeHint(Qt::PreferredSize, QSizeF(_width, -1)).height());
    // Needed although geometryChanged also leads there: a card that keeps its old size emits
    // nothing on resize.
    centre_card();
    show();
    _backdrop->refresh();
    // Pops in about its centre with a slight overshoot.
    _card->set_pivot(QPointF(_card->size().width() / 2, _card->size().height() / 2));
    // Set back on each opening, so that a reused card pops in again instead of staying at full
    // scale.
    _card->setScale(0.94);
    Tween::property(_card, "scale", 1.0, Motion::CONFIRM_POP);
}

void ConfirmCard::close() { hide(); }

void ConfirmCard::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    centre_card();
}

void ConfirmCard::centre_card() {
    const QSizeF s = _card->size();
    // Moving the card emits geometryChanged, which calls this method again. The second pass
    // computes the same position, so nothing moves and the recursion ends; keep the result
    // dependent on the two sizes alone.
    _card->setPos((size().width() - s.width()) / 2, (size().height() - s.height()) / 2);
    _card->set_pivot(QPointF(s.width() / 2, s.height() / 2));
}

void ConfirmCard::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepted for every button, so that a right press does not fall through to the items below,
    // though it gives no answer.
    event->accept();
    if (event->button() == Qt::LeftButton) Q_EMIT answered(false);
}
