/*
 * Builds the room-number pad once, hidden, and then drives it through one string, _code. A key
 * click goes to press(), which lets RoomCode work out the new string, and redraw() carries that
 * string to the display and to the join button's enabled state. The join button hands the complete
 * number out through join_requested and leaves the pad open, so whoever listens decides whether to
 * close it. After a failed join, reopen() shows the same number again, while open() starts from
 * nothing.
 */
#include "scenes/lobby/keypad.h"

#include "scenes/lobby/overlay_card.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/controls/room_code.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsSceneMouseEvent>

using Nodes::named;

namespace {

const QColor DIM = QColor::fromRgbF(0.01f, 0.05f, 0.03f, 0.72f);
constexpr qreal JOIN_H = 54;

}  // namespace

Keypad::Keypad(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("Keypad"));
    set_fill_parent(true);
    setZValue(50);
    build();
    redraw();
    hide();
}

// Runs once, from the constructor, and must come before redraw(), which uses _display and _join
// without a null check.
void Keypad::build() {
    // A press on the dim goes on to the pad itself, which hides.
    _card = build_overlay_card(this, MouseFilter::PASS, DIM);
    _card->set_spacing(14);

    auto* head = new BoxContainer(Qt::Horizontal);
    head->set_spacing(10);
    auto* title = named(new Label(QStringLiteral("输入房号")), QStringLiteral("PadTitle"));
    title->set_variant(Variant::TITLE_LABEL);
    title->add_font_size_override(24);
    // Expanding with the maximum width lifted lets the title take the slack of the row, which
    // pushes the close button to the card's right edge.
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title->setMaximumWidth(QWIDGETSIZE_MAX);
    head->add(title, 1, Qt::AlignVCenter | Qt::AlignLeft);
    auto* close_btn = named(new Button, QStringLiteral("PadClose"));
    close_btn->set_variant(Variant::GHOST_BUTTON);
    close_btn->set_icon(QStringLiteral(":/assets/icons/close.svg"));
    close_btn->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 20);
    close_btn->set_focusable(false);
    close_btn->setMinimumSize(44, 44);
    close_btn->setMaximumSize(44, 44);
    Fx::press(close_btn);
    head->add(close_btn, 0, Qt::AlignVCenter);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    head->setMaximumWidth(QWIDGETSIZE_MAX);
    _card->add(head);
    connect(close_btn, &Button::clicked, this, &Keypad::close);

    auto* hint = named(new Label(QStringLiteral("问房主要 6 位房号")), QStringLiteral("PadHint"));
    hint->set_variant(Variant::SUBTLE_LABEL);
    _card->add(hint, 0, Qt::AlignHCenter);

    _display = named(new Label, QStringLiteral("PadDisplay"));
    UIStyle::font(_display, Palette::FONT_NUM, 40);
    UIStyle::font_color(_display, Palette::GOLD);
    StyleBox well = UIStyle::flat(Colors::at_alpha(Qt::black, 0.3), 12, Palette::LINE, 1);
    well.margins = QMarginsF(28, 6, 28, 6);
    _display->add_style_override(ThemeKey::NORMAL, well);
    _display->set_alignment(Qt::AlignCenter);
    _card->add(_display, 0, Qt::AlignHCenter);

    auto* keys = named(new BoxContainer(Qt::Vertical), QStringLiteral("Keys"));
    keys->set_spacing(8);
    // Read row by row as r * 3 + c. Index 9 (r = 3, c = 0) is left empty so that "0" at index 10
    // falls in the middle column, under the "8" at index 7.
    const QStringList labels{"1", "2", "3", "4", "5", "6", "7", "8", "9", QString(), "0", QStringLiteral("删除")};
    for (int r = 0; r < 4; ++r) {
        auto* row = new BoxContainer(Qt::Horizontal);
        row->set_spacing(8);
        for (int c = 0; c < 3; ++c) {
            const QString text = labels[r * 3 + c];
            if (text.isEmpty()) {
                // The gap has the size of a key, otherwise "0" and the delete key would move one
                // column to the left. It takes no mouse presses of its own.
                auto* gap = new Control;
                gap->set_mouse_filter(MouseFilter::IGNORE);
                gap->setMinimumSize(KEY);
                gap->setMaximumSize(KEY);
                row->add(gap);
                continue;
            }
            auto* key = named(new Button(text), QStringLiteral("Key") + text);
            key->set_focusable(false);
            key->setMinimumSize(KEY);
            key->setMaximumSize(KEY);
            // Length tells the keys apart: digit labels have one character, the delete label has
            // two. A new one-character label would be sent to press() as if it were a digit.
            const bool digit = text.size() == 1;
            if (digit) UIStyle::font(key, Palette::FONT_NUM, 26);
            else key->set_variant(Variant::GHOST_BUTTON);
            Fx::press(key);
            row->add(key);
            // The delete key sends DEL, not its label, since the label is only for display. The
            // lambda copies the string because this local is gone when the click comes.
            const QString pressed = digit ? text : DEL;
            connect(key, &Button::clicked, this, [this, pressed] { press(pressed); });
        }
        keys->add(row);
    }
    _card->add(keys, 0, Qt::AlignHCenter);

    _join = named(new Button(QStringLiteral("加入房间")), QStringLiteral("JoinNow"));
    _join->set_variant(Variant::PRIMARY_BUTTON);
    _join->set_focusable(false);
    _join->setMinimumHeight(JOIN_H);
    _join->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _join->setMaximumWidth(QWIDGETSIZE_MAX);
    UIStyle::font(_join, Palette::FONT_BOLD, 20);
    Fx::press(_join);
    _card->add(_join);
    // Checks the number again although redraw() disables the button for an incomplete one, so the
    // signal does not depend on the button's state.
    connect(_join, &Button::clicked, this, [this] {
        if (RoomCode::is_complete(_code)) Q_EMIT join_requested(_code);
    });
}

// Clearing and redrawing come before show(), so the number of the last opening does not appear
// again and the join button matches the emptied code.
void Keypad::open() {
    _code.clear();
    redraw();
    show();
}

void Keypad::close() { hide(); }

// _code is kept on purpose, so that the player can correct one digit instead of typing the whole
// number again.
void Keypad::reopen() {
    redraw();
    show();
    Fx::shake(_display);
}

// No length or key check happens here; RoomCode::press alone decides what a key does to the code.
void Keypad::press(const QString& key) {
    Sfx::play(QStringLiteral("ui-click"));
    _code = RoomCode::press(_code, key);
    redraw();
}

QString Keypad::display_text() const { return _display->text(); }

// Has to run after each change of _code, as the display and the join button do not follow it by
// themselves.
void Keypad::redraw() {
    _display->set_text(RoomCode::display(_code));
    _join->set_disabled(!RoomCode::is_complete(_code));
}

// Accepting the event stops it from going on to what lies under the pad. Other buttons are
// swallowed too, but only the left one closes.
void Keypad::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Presses that reach the pad fell on the dim layer around the card.
    event->accept();
    if (event->button() == Qt::LeftButton) close();
}
