/*
 * Shows a modal password pad and turns its keys, on screen or on the keyboard, into one answer.
 * Both kinds of key end in the same methods, which change _code and then go through key_pressed()
 * to refresh focus, error line and slots. submit() and cancel() meet in finish(), which emits done
 * a single time. ask() wraps this for callers: it creates the pad, waits for done, drops the pad
 * and returns the value, where an empty string means cancelled.
 */
#include "scenes/lobby/pin_pad.h"

#include "core/clock.h"
#include "scenes/lobby/overlay_card.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/controls/fx.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QCoroSignal>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPointer>

using Nodes::named;

namespace {

constexpr QSizeF KEY{88, 54};
constexpr QSizeF SLOT{42, 54};
constexpr qreal CONFIRM_H = 54;

// The slot to be typed next has a gold border of width 2, a filled one gold of width 1, and the
// rest a faint border of width 1.
StyleBox slot_box(bool filled, bool current) {
    const QColor border = filled || current ? Palette::GOLD : Colors::at_alpha(Palette::IVORY, 0.25);
    return UIStyle::flat(Colors::at_alpha(Qt::black, 0.3), 10, border, current ? 2 : 1);
}

}  // namespace

PinPad::PinPad(const QString& title, const QString& sub, const QString& err, QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("PinPad"));
    set_fill_parent(true);
    setZValue(60);
    // setFocus() has no effect on an item without this flag, and the pad would then get no
    // keyboard input.
    setFlag(ItemIsFocusable);
    build(title, sub);
    redraw();
    if (!err.isEmpty()) show_error(err);

    // The pivot is put at the card's centre so that it grows from 0.94 to full size evenly on all
    // sides and not out of a corner.
    _card->set_pivot(QPointF(_card->size().width() / 2, _card->size().height() / 2));
    _card->setScale(0.94);
    Tween::property(_card, "scale", 1.0, Motion::CONFIRM_POP);
    QPointer<PinPad> self(this);
    if (!err.isEmpty())
        Clock::instance().defer([self] {
            if (self) Fx::shake(self->_slot_row);
        });
    setFocus(Qt::OtherFocusReason);
}

void PinPad::build(const QString& title, const QString& sub) {
    _card = build_overlay_card(this, MouseFilter::PASS, DIM);
    _card->set_spacing(14);

    auto* head = new BoxContainer(Qt::Horizontal);
    head->set_spacing(10);
    auto* lock = new TextureRect(QStringLiteral(":/assets/icons/lock.svg"));
    lock->setMinimumSize(26, 26);
    lock->setMaximumSize(26, 26);
    head->add(lock, 0, Qt::AlignVCenter);
    auto* title_label = named(new Label(title), QStringLiteral("Title"));
    title_label->set_variant(Variant::TITLE_LABEL);
    title_label->add_font_size_override(24);
    title_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title_label->setMaximumWidth(QWIDGETSIZE_MAX);
    head->add(title_label, 1, Qt::AlignVCenter | Qt::AlignLeft);
    auto* close = named(new Button, QStringLiteral("Close"));
    close->set_variant(Variant::GHOST_BUTTON);
    close->set_icon(QStringLiteral(":/assets/icons/close.svg"));
    close->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 20);
    close->set_focusable(false);
    close->setMinimumSize(44, 44);
    close->setMaximumSize(44, 44);
    head->add(close, 0, Qt::AlignVCenter);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    head->setMaximumWidth(QWIDGETSIZE_MAX);
    _card->add(head);
    connect(close, &Button::clicked, this, &PinPad::cancel);

    auto* sub_label = named(new Label(sub), QStringLiteral("Sub"));
    sub_label->set_variant(Variant::SUBTLE_LABEL);
    sub_label->set_alignment(Qt::AlignCenter);
    _card->add(sub_label, 0, Qt::AlignHCenter);

    _slot_row = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Slots"));
    _slot_row->set_spacing(8);
    // All MAX_LEN slots are made up front, and redraw() shows or hides them. _slots and
    // _slot_digits are filled in step, so one index serves both lists.
    for (int i = 0; i < MAX_LEN; ++i) {
        auto* slot = new PanelContainer;
        slot->setMinimumSize(SLOT);
        slot->setMaximumSize(SLOT);
        auto* digit = new Label;
        UIStyle::font(digit, Palette::FONT_NUM, 28);
        UIStyle::font_color(digit, Palette::GOLD);
        digit->set_alignment(Qt::AlignCenter);
        slot->add(digit, 1, Qt::AlignCenter);
        _slot_row->add(slot, 0, Qt::AlignVCenter);
        _slots << slot;
        _slot_digits << digit;
    }
    _card->add(_slot_row, 0, Qt::AlignHCenter);

    // A single space stands for "no error" here, in key_pressed() and in show_error();
    // error_text() trims it away for readers.
    _error = named(new Label(QStringLiteral(" ")), QStringLiteral("Error"));
    UIStyle::font(_error, Palette::FONT_BOLD, 15);
    UIStyle::font_color(_error, WARN);
    _error->set_alignment(Qt::AlignCenter);
    _card->add(_error, 0, Qt::AlignHCenter);

    auto* grid = named(new BoxContainer(Qt::Vertical), QStringLiteral("Keys"));
    grid->set_spacing(8);
    const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9",
                           QStringLiteral("清空"), QStringLiteral("0"), QStringLiteral("删除")};
    for (int r = 0; r < 4; ++r) {
        auto* row = new BoxContainer(Qt::Horizontal);
        row->set_spacing(8);
        for (int c = 0; c < 3; ++c) {
            const QString text = keys[r * 3 + c];
            auto* key = named(new Button(text), QStringLiteral("Key") + text);
            key->set_focusable(false);
            key->setMinimumSize(KEY);
            key->setMaximumSize(KEY);
            const bool digit = text.size() == 1;
            if (digit) UIStyle::font(key, Palette::FONT_NUM, 24);
            else key->set_variant(Variant::GHOST_BUTTON);
            Fx::press(key);
            row->add(key);
            // The two keys with longer labels are told apart by their column in the last row:
            // column 0 clears, column 2 deletes. Moving them in the list above changes what they
            // do.
            if (digit) connect(key, &Button::clicked, this, [this, text] { press_digit(text.toInt()); });
            else if (c == 0) connect(key, &Button::clicked, this, &PinPad::clear_code);
            else connect(key, &Button::clicked, this, &PinPad::delete_digit);
        }
        grid->add(row);
    }
    _card->add(grid, 0, Qt::AlignHCenter);

    _confirm = named(new Button(QStringLiteral("进入房间")), QStringLiteral("Confirm"));
    _confirm->set_variant(Variant::PRIMARY_BUTTON);
    _confirm->set_focusable(false);
    _confirm->setMinimumHeight(CONFIRM_H);
    _confirm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _confirm->setMaximumWidth(QWIDGETSIZE_MAX);
    Fx::press(_confirm);
    _card->add(_confirm);
    connect(_confirm, &Button::clicked, this, &PinPad::submit);

    // The card's width depends on the pad's own, which follows its host, so it is worked out again
    // at each geometry change. The direct call below covers the time before the first change.
    connect(this, &QGraphicsWidget::geometryChanged, this, &PinPad::fit_width);
    fit_width();
}

// Leaves 16 on either side when the host is narrow: a width of 360 gives a card of 328 and a wrap
// width of 272 for the subtitle. With no width yet, CARD_WIDTH is used. The subtitle is looked up
// by its object name, so that must stay "Sub".
void PinPad::fit_width() {
    qreal w = CARD_WIDTH;
    if (size().width() > 0) w = std::min(CARD_WIDTH, size().width() - 32);
    _card->setMinimumWidth(w);
    _card->setMaximumWidth(w);
    if (auto* sub = Nodes::find<Label>(_card, QStringLiteral("Sub"))) sub->set_wrap_width(w - 56);
}

// The strings are taken by value. The pad is a child of host and may be deleted along with it, so
// it is checked again after the wait before being dropped.
QCoro::Task<QString> PinPad::ask(Control* host, QString title, QString sub, QString err) {
    QPointer<PinPad> pad(new PinPad(title, sub, err, host));
    const QString value = co_await qCoro(pad.data(), &PinPad::done);
    if (pad) UIStyle::drop(pad);
    co_return value;
}

// One slot more than the digits typed, within the limits: with 4 and 8, no digits show 4 slots, 4
// digits show 5, and 8 digits still 8. The extra slot tells the player that a longer code is
// possible.
int PinPad::slots_for(int len) { return std::clamp(len + 1, MIN_LEN, MAX_LEN); }

// Counts what is visible in the scene, so the result is 0 while the pad itself is hidden.
int PinPad::slot_count() const {
    int n = 0;
    for (const PanelContainer* s : _slots) n += s->isVisible() ? 1 : 0;
    return n;
}

QString PinPad::error_text() const { return _error->text().trimmed(); }

// A digit beyond MAX_LEN is dropped, yet the press still clicks and clears the error like any
// other.
void PinPad::press_digit(int digit) {
    if (_code.size() < MAX_LEN) _code += QString::number(digit);
    key_pressed();
}

void PinPad::clear_code() {
    _code.clear();
    key_pressed();
}

// chop() leaves an empty string as it is, so deleting with nothing typed is harmless.
void PinPad::delete_digit() {
    _code.chop(1);
    key_pressed();
}

void PinPad::key_pressed() {
    // A press on a key of the pad leaves the keyboard with the pad.
    setFocus(Qt::OtherFocusReason);
    Sfx::play(QStringLiteral("ui-click"));
    _error->set_text(QStringLiteral(" "));
    redraw();
}

void PinPad::show_error(const QString& text) { _error->set_text(text.isEmpty() ? QStringLiteral(" ") : text); }

// With "12" typed and a minimum of 4, four slots show: 0 and 1 filled, 2 marked as current, 3
// plain. Once MAX_LEN digits are in, no index equals the length and no slot is current.
void PinPad::redraw() {
    const int shown = slots_for(int(_code.size()));
    for (int i = 0; i < _slots.size(); ++i) {
        // A hidden slot must take no room in the row.
        _slots[i]->setVisible(i < shown);
        _slots[i]->setMaximumWidth(i < shown ? SLOT.width() : 0);
        _slots[i]->setMinimumWidth(i < shown ? SLOT.width() : 0);
        const bool filled = i < _code.size();
        _slots[i]->add_style_override(ThemeKey::PANEL, slot_box(filled, i == _code.size()));
        _slot_digits[i]->set_text(filled ? _code.mid(i, 1) : QString());
    }
    const bool ready = _code.size() >= MIN_LEN;
    _confirm->set_disabled(!ready);
    _confirm->set_text(ready ? QStringLiteral("进入房间") : QStringLiteral("至少 %1 位").arg(MIN_LEN));
}

// The length is tested here as well as in redraw(), because Enter on the keyboard arrives without
// passing the disabled button. Too short a code leaves the pad open with the error shown.
void PinPad::submit() {
    if (_finished) return;
    if (_code.size() < MIN_LEN) {
        show_error(QStringLiteral("密码是 %1~%2 位数字").arg(MIN_LEN).arg(MAX_LEN));
        Fx::shake(_slot_row);
        return;
    }
    Sfx::play(QStringLiteral("ui-click"));
    finish(_code);
}

void PinPad::cancel() { finish(QString()); }

// The flag is set before the signal goes out, so a slot that calls back into submit() or cancel(),
// or a second press before the pad is dropped, cannot answer twice.
void PinPad::finish(const QString& value) {
    if (_finished) return;
    _finished = true;
    Q_EMIT done(value);
}

void PinPad::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    const bool handled = (k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Backspace || k == Qt::Key_Return ||
                         k == Qt::Key_Enter || k == Qt::Key_Escape;
    if (!handled) {
        Control::keyPressEvent(event);
        return;
    }
    // Accepted before the repeat test, so repeats of a held key are swallowed here and not passed
    // on. Holding "5" types one 5, and holding Backspace removes one digit.
    event->accept();
    if (event->isAutoRepeat()) return;
    // The Qt codes for 0 to 9 are consecutive, so the difference is the digit: Key_7 - Key_0 is 7.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) press_digit(k - Qt::Key_0);
    else if (k == Qt::Key_Backspace) delete_digit();
    else if (k == Qt::Key_Escape) cancel();
    else submit();
}

// The card stops its own presses, so what arrives here fell beside it. A left press counts as
// cancelling; other buttons are swallowed without effect.
void PinPad::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) cancel();
}
