/*
 * Fills its whole area with an opaque colour and keeps a column, the turning icon above two lines
 * of text, in the middle. The mask starts hidden, and the icon moves only as far as advance() is
 * called on the mask.
 */
#include "ui/overlay/rotate_mask.h"

#include "stage/box_container.h"
#include "stage/label.h"
#include "stage/theme_keys.h"
#include "ui/overlay/rotate_icon.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QPainter>

RotateMask::RotateMask(QGraphicsItem* parent) : Control(parent) {
    _column = new BoxContainer(Qt::Vertical, this);
    BoxContainer* column = _column;
    column->set_spacing(18);
    _icon = new RotateIcon();
    _title = new Label(QStringLiteral("请把手机横过来"));
    UIStyle::font(_title, Palette::FONT_TITLE, 40);
    _title->add_color_override(ThemeKey::FONT_COLOR, Palette::IVORY);
    _title->set_alignment(Qt::AlignCenter);
    _line = new Label(QStringLiteral("牌桌只有横屏版，横过来就能继续打"));
    _line->add_color_override(ThemeKey::FONT_COLOR, Palette::IVORY_DIM);
    _line->set_alignment(Qt::AlignCenter);
    column->add(_icon, 0, Qt::AlignCenter);
    column->add(_title, 0, Qt::AlignCenter);
    column->add(_line, 0, Qt::AlignCenter);
    // The column's size can change without the mask being resized, so its own changes have to
    // centre it too. Moving the column may emit this signal again, but the second pass computes
    // the same position and so it settles.
    connect(column, &QGraphicsWidget::geometryChanged, this, &RotateMask::centre_column);
    hide();
}

// A child freed after this control's own part still moves: it must not call back in here.
RotateMask::~RotateMask() { disconnect(_column, nullptr, this, nullptr); }

void RotateMask::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    centre_column();
}

void RotateMask::centre_column() {
    const QSizeF s = _column->size();
    _column->setPos((size().width() - s.width()) / 2, (size().height() - s.height()) / 2);
}

void RotateMask::advance(double dt) { _icon->advance(dt); }

void RotateMask::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->fillRect(QRectF(QPointF(), size()), Palette::BG_DEEP);
}
