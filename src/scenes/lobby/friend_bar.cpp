/*
 * Builds a bar with a text column and a pair of keys, and switches it between looks without
 * rebuilding anything. The constructor makes the item tree once; after that two independent
 * switches rearrange it. set_docked_in_cell() handles the keys' direction and sizes, the text
 * alignment, the title size and the sub line's wording, while set_portrait() only turns the outer
 * row and changes its spacing. Clicks are not handled here: the owner connects to the keys through
 * the accessors.
 */
#include "scenes/lobby/friend_bar.h"

#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

using Nodes::named;

namespace {

constexpr qreal WIDE_KEY_H = 52;
constexpr qreal CELL_KEY_H = 46;
constexpr qreal CREATE_MIN_W = 170;
constexpr qreal OTHER_MIN_W = 150;

}  // namespace

FriendBar::FriendBar(QGraphicsItem* parent) : PanelContainer(parent) {
    setObjectName(QStringLiteral("FriendBar"));
    StyleBox box = UIStyle::flat(Colors::at_alpha(QColor(0x0d, 0x1f, 0x18), 0.72), Palette::RADIUS_LG, Palette::LINE, 1);
    box.margins = QMarginsF(22, 16, 22, 16);
    add_style_override(ThemeKey::PANEL, box);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumWidth(QWIDGETSIZE_MAX);

    _row = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Row"));
    _row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _row->setMaximumWidth(QWIDGETSIZE_MAX);
    add(_row, 1, Qt::Alignment());

    _text = named(new BoxContainer(Qt::Vertical), QStringLiteral("Text"));
    _text->set_spacing(4);
    _text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _text->setMaximumWidth(QWIDGETSIZE_MAX);
    _title = named(new Label, QStringLiteral("FriendTitle"));
    _title->set_variant(Variant::TITLE_LABEL);
    UIStyle::font_color(_title, Palette::GOLD);
    _sub = named(new Label, QStringLiteral("FriendSub"));
    _sub->set_variant(Variant::SUBTLE_LABEL);
    _text->add(_title);
    _text->add(_sub);
    Nodes::keep_width(_text->box_layout());
    // With stretch 1 here and none on the keys, spare width in the row goes to the texts.
    _row->add(_text, 1);

    _buttons = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Buttons"));
    _buttons->set_spacing(12);
    _create = named(new Button(QStringLiteral("创建好友房")), QStringLiteral("Create"));
    _create->set_variant(Variant::PRIMARY_BUTTON);
    _room_code = named(new Button(QStringLiteral("输入房号")), QStringLiteral("RoomCode"));
    _room_code->set_variant(Variant::SECONDARY_BUTTON);
    for (Button* b : {_create, _room_code}) {
        b->set_focusable(false);
        UIStyle::font(b, Palette::FONT_BOLD, 18);
        Fx::press(b);
        _buttons->add(b);
    }
    _row->add(_buttons);

    // The wide look to begin with.
    _in_cell = true;
    // Both flags are first set to the opposite value because the setters return early when nothing
    // changes. Without that, the calls would do nothing and the sub line and key sizes would stay
    // unset.
    set_docked_in_cell(false);
    _portrait = true;
    set_portrait(false);
}

void FriendBar::set_title(const QString& text) { _title->set_text(text); }

void FriendBar::set_docked_in_cell(bool in_cell) {
    if (in_cell == _in_cell) return;
    _in_cell = in_cell;
    _buttons->box_layout()->setOrientation(in_cell ? Qt::Vertical : Qt::Horizontal);
    for (Button* b : {_create, _room_code}) {
        const qreal h = in_cell ? CELL_KEY_H : WIDE_KEY_H;
        // The minimum must be set before the maximum, which is derived from it. In the wide look
        // the create key ranges from 170 to 230 and the other from 150 to 210; in a cell both may
        // shrink or stretch freely.
        b->setMinimumSize(in_cell ? 0 : (b == _create ? CREATE_MIN_W : OTHER_MIN_W), h);
        b->setSizePolicy(in_cell ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
        b->setMaximumWidth(in_cell ? QWIDGETSIZE_MAX : b->minimumWidth() + 60);
        _buttons->box_layout()->setAlignment(b, in_cell ? Qt::Alignment() : Qt::AlignVCenter);
    }
    _buttons->setSizePolicy(in_cell ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    _buttons->setMaximumWidth(QWIDGETSIZE_MAX);
    const Qt::Alignment text_align = in_cell ? Qt::AlignHCenter : Qt::AlignLeft;
    for (Label* l : {_title, _sub}) {
        l->set_alignment(text_align | Qt::AlignVCenter);
        // Alignment is needed twice: the label places its text inside its own box, and the layout
        // places that box in the column.
        _text->box_layout()->setAlignment(l, text_align | Qt::AlignVCenter);
    }
    _title->add_font_size_override(in_cell ? 30 : 24);
    _sub->set_text(in_cell ? SUB_CELL : SUB_WIDE);
}

void FriendBar::set_portrait(bool on) {
    if (on == _portrait) return;
    _portrait = on;
    _row->box_layout()->setOrientation(on ? Qt::Vertical : Qt::Horizontal);
    _row->set_spacing(on ? 18 : 14);
    // Beside the texts the keys sit at the right; under them they take the full width.
    _row->box_layout()->setAlignment(_buttons, on ? Qt::Alignment() : Qt::AlignRight | Qt::AlignVCenter);
    _row->box_layout()->setAlignment(_text, on ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter);
}
