/*
 * Shows the form for creating a room, keeps its summary and frozen amount in step with the
 * choices, and sends the request. The constructor builds the widgets once and hides them; open()
 * then fills in what depends on the game and shows the card. Changes in the form flow through
 * update_summary() and update_note(), and confirm() checks the text fields before run_create()
 * awaits the answer and emits created() on success. Layout goes in two stages: apply_layout() sets
 * widths and orientation, then fit_form() sets the form's height once the layouts have run.
 */
#include "scenes/lobby/create_room_dialog.h"

#include "core/clock.h"
#include "core/match_tier.h"
#include "core/money.h"
#include "core/room_brief.h"
#include "core/session.h"
#include "mahjong.pb.h"
#include "scenes/lobby/overlay_card.h"
#include "scenes/lobby/room_actions.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "stage/stage.h"
#include "stage/theme_keys.h"
#include "stage/tween.h"
#include "ui/controls/fx.h"
#include "ui/controls/segmented.h"
#include "ui/overlay/ui.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineEdit>

#include <algorithm>

using Nodes::named;

namespace {

const QString CLICK = QStringLiteral("ui-click");
// Offered when open() is given no player counts.
const QList<int> ALL_COUNTS{2, 3, 4};
constexpr qreal CARD_MAX_WIDTH = 640;
// Bounds the room offered to the form, not the form itself: a form 150 high stays 150, and a
// longer one gets at least 200 before it scrolls.
constexpr qreal FORM_MIN_HEIGHT = 200;
constexpr qreal LABEL_WIDTH = 76;
// Five stakes still fit on one line beside the labels.
constexpr int CHOOSER_BUTTON_WIDTH = 80;
const QColor DIM = QColor::fromRgbF(0.01f, 0.05f, 0.03f, 0.72f);
const QColor NOTE_SHORT{0xff, 0xb0, 0x70};

// The lobby screens hand their lists over as QList or as QVariantList.
template <class T>
QList<T> list_of(const QVariant& v) {
    // A list of the exact type is taken whole; anything else goes through toList() item by item. A
    // missing argument is an invalid QVariant and so gives an empty list.
    if (v.metaType() == QMetaType::fromType<QList<T>>()) return v.value<QList<T>>();
    QList<T> out;
    for (const QVariant& item : v.toList()) out << item.value<T>();
    return out;
}

// A hidden item still takes its share of a graphics layout: give it none.
void collapse(QGraphicsWidget* w, bool shown) {
    // Showing sets the maximum to unlimited, not to what it was before, so a widget with a maximum
    // size of its own would lose it here.
    w->setVisible(shown);
    w->setMaximumSize(shown ? QSizeF(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : QSizeF(0, 0));
}

// Compares with ASCII 0 to 9 on purpose of range: QChar::isDigit() would also let full-width and
// other scripts' digits through. "12a4" gives "124".
QString digits_of(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

}  // namespace

CreateRoomDialog::CreateRoomDialog(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("Dialog"));
    set_fill_parent(true);
    setZValue(40);
    build();
    hide();
}

CreateRoomDialog::~CreateRoomDialog() {
    // The base tears the card down after this body; its geometry changes would reach us.
    if (_card) disconnect(_card, nullptr, this, nullptr);
}

void CreateRoomDialog::build() {
    // A press on the dim goes on to the dialog below, which closes.
    _card = build_overlay_card(this, MouseFilter::PASS, DIM);
    // Keeps the pivot at the card's centre whenever its size changes, so that the scaling in
    // pop_in() grows from the middle.
    connect(_card, &QGraphicsWidget::geometryChanged, this,
            [this] { _card->set_pivot(QPointF(_card->size().width() / 2, _card->size().height() / 2)); });

    _margin = named(new BoxContainer(Qt::Vertical), QStringLiteral("Margin"));
    _margin->set_spacing(12);
    _margin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _margin->setMaximumWidth(QWIDGETSIZE_MAX);
    _card->add(_margin, 1, Qt::Alignment());

    build_head();
    build_form();
    build_footer();
    // Comes after the three build steps because it connects to widgets they create. The calls
    // below also write to labels from the form and the footer.
    wire();

    set_punish(false);
    // The player counts depend on the game, so the chooser stays empty until open() fills it.
    _players->setup({}, {});
    collapse(_tier_chip, false);
    collapse(_base_fixed, false);
    update_note();
    update_summary();
    apply_layout();
}

void CreateRoomDialog::build_head() {
    auto* head = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Head"));
    head->set_spacing(12);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    head->setMaximumWidth(QWIDGETSIZE_MAX);
    _sheet_title = named(new Label(QStringLiteral("创建好友房")), QStringLiteral("SheetTitle"));
    _sheet_title->set_variant(Variant::TITLE_LABEL);
    _sheet_title->add_font_size_override(24);
    head->add(_sheet_title, 0, Qt::AlignVCenter);
    _tier_chip = named(new Label, QStringLiteral("TierChip"));
    UIStyle::font(_tier_chip, Palette::FONT_BOLD, 15);
    UIStyle::font_color(_tier_chip, Qt::white);
    head->add(_tier_chip, 0, Qt::AlignVCenter);
    // Takes up the spare width, which pushes the close button to the far end of the head.
    head->add_stretch();
    _close = named(new Button, QStringLiteral("Close"));
    _close->set_variant(Variant::GHOST_BUTTON);
    _close->set_icon(QStringLiteral(":/assets/icons/close.svg"));
    _close->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 20);
    _close->set_focusable(false);
    _close->setMinimumSize(44, 44);
    _close->setMaximumSize(44, 44);
    Fx::press(_close);
    head->add(_close, 0, Qt::AlignVCenter);
    _margin->add(head);
}

// Rows appear in the order in which add_chooser() and add_row() are called here.
void CreateRoomDialog::build_form() {
    _form_scroll = named(new ScrollBox, QStringLiteral("FormScroll"));
    _form_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _form_scroll->setMaximumWidth(QWIDGETSIZE_MAX);
    _form = _form_scroll->content();
    _form->setObjectName(QStringLiteral("Form"));
    _form->set_margins(0, 2, 10, 2);
    _margin->add(_form_scroll);

    _players = add_chooser(QStringLiteral("Players"), QStringLiteral("人数"));
    _rounds = add_chooser(QStringLiteral("Rounds"), QStringLiteral("局数"));
    _timeout = add_chooser(QStringLiteral("Timeout"), QStringLiteral("出牌限时"));
    QStringList labels;
    QVariantList values;
    for (int r : ROUNDS) {
        labels << QStringLiteral("%1 局").arg(r);
        values << r;
    }
    // Rounds and time limit have the same choices for every game and are set up only here. open()
    // does not touch them, so what was picked last is still picked at the next opening; the same
    // goes for the punish switch.
    _rounds->setup(labels, values, MatchTier::STD_ROUNDS);
    labels.clear();
    values.clear();
    for (int t : TIMEOUTS) {
        labels << QStringLiteral("%1 秒").arg(t);
        values << t;
    }
    _timeout->setup(labels, values, MatchTier::STD_TIMEOUT);

    // The chooser and the fixed base share the row; one of them shows.
    auto* base_box = named(new BoxContainer(Qt::Vertical), QStringLiteral("BaseBox"));
    base_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    base_box->setMaximumWidth(QWIDGETSIZE_MAX);
    _base = named(new Segmented, QStringLiteral("Base"));
    _base->set_min_button_width(CHOOSER_BUTTON_WIDTH);
    _base->setSizePolicy(QSizePolicy::Expanding, _base->sizePolicy().verticalPolicy());
    base_box->add(_base, 0, Qt::AlignLeft);
    _base_fixed = named(new Label, QStringLiteral("BaseFixed"));
    UIStyle::font(_base_fixed, Palette::FONT_BOLD, 18);
    UIStyle::font_color(_base_fixed, Palette::GOLD);
    base_box->add(_base_fixed, 0, Qt::AlignLeft | Qt::AlignVCenter);
    Nodes::keep_width(base_box->box_layout());
    add_row(QStringLiteral("底注"), base_box);

    _punish = named(new Button, QStringLiteral("Punish"));
    _punish->set_variant(Variant::CHECK_BUTTON);
    _punish->set_toggle_mode(true);
    _punish->set_focusable(false);
    _punish->setMinimumHeight(40);
    add_row(QStringLiteral("惩炮"), _punish);

    _title = named(new LineEdit, QStringLiteral("RoomTitle"));
    _title->add_font_size_override(16);
    _title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _title->setMaximumWidth(QWIDGETSIZE_MAX);
    add_row(QStringLiteral("房间标题"), _title);

    auto* pwd_box = named(new BoxContainer(Qt::Vertical), QStringLiteral("PasswordBox"));
    pwd_box->set_spacing(6);
    pwd_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pwd_box->setMaximumWidth(QWIDGETSIZE_MAX);
    _password = named(new LineEdit, QStringLiteral("Password"));
    _password->add_font_size_override(16);
    _password->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _password->setMaximumWidth(QWIDGETSIZE_MAX);
    // This is only a hint to the input method, and a hardware keyboard or a paste can still bring
    // in other characters; filter_password() removes them.
    _password->editor()->setInputMethodHints(Qt::ImhDigitsOnly);
    _password->set_placeholder(QStringLiteral("4~8 位数字，可不填"));
    pwd_box->add(_password, 0, Qt::Alignment());
    _pwd_note = named(new Label, QStringLiteral("PwdNote"));
    UIStyle::font(_pwd_note, Palette::FONT_BODY, 14);
    pwd_box->add(_pwd_note, 0, Qt::AlignLeft);
    Nodes::keep_width(pwd_box->box_layout());
    add_row(QStringLiteral("房间密码"), pwd_box);
    Nodes::keep_width(_form->box_layout());
}

void CreateRoomDialog::build_footer() {
    auto* summary = named(new PanelContainer, QStringLiteral("Summary"));
    summary->add_style_override(ThemeKey::PANEL, [] {
        StyleBox box = UIStyle::flat(Colors::at_alpha(Qt::black, 0.22), Palette::RADIUS, Palette::LINE, 1);
        box.margins = QMarginsF(16, 10, 16, 10);
        return box;
    }());
    summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    summary->setMaximumWidth(QWIDGETSIZE_MAX);
    _summary_box = new BoxContainer(Qt::Horizontal);
    _summary_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _summary_box->setMaximumWidth(QWIDGETSIZE_MAX);
    summary->add(_summary_box, 1, Qt::Alignment());
    _summary_text = named(new Label, QStringLiteral("SummaryText"));
    UIStyle::font(_summary_text, Palette::FONT_BOLD, 16);
    UIStyle::font_color(_summary_text, Palette::IVORY);
    // The text has the only stretch in this box, so in landscape the frozen amount is pushed to
    // the opposite end.
    _summary_box->add(_summary_text, 1, Qt::AlignLeft | Qt::AlignVCenter);
    auto* freeze_row = new BoxContainer(Qt::Horizontal);
    freeze_row->set_spacing(10);
    auto* freeze_caption = new Label(QStringLiteral("开房将冻结"));
    UIStyle::font(freeze_caption, Palette::FONT_BODY, 14);
    UIStyle::font_color(freeze_caption, Palette::IVORY_DIM);
    freeze_row->add(freeze_caption, 0, Qt::AlignVCenter);
    _freeze = named(new Label, QStringLiteral("FreezeAmount"));
    UIStyle::font(_freeze, Palette::FONT_NUM, 20);
    UIStyle::font_color(_freeze, Palette::GOLD);
    freeze_row->add(_freeze, 0, Qt::AlignVCenter);
    _summary_box->add(freeze_row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    _margin->add(summary);

    _base_note = named(new Label, QStringLiteral("BaseNote"));
    collapse(_base_note, false);
    _margin->add(_base_note, 0, Qt::AlignLeft);

    _confirm = named(new Button(QStringLiteral("创建房间")), QStringLiteral("Confirm"));
    _confirm->set_variant(Variant::PRIMARY_BUTTON);
    _confirm->set_focusable(false);
    _confirm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _confirm->setMaximumWidth(QWIDGETSIZE_MAX);
    Fx::press(_confirm);
    _margin->add(_confirm);
    Nodes::keep_width(_margin->box_layout());
}

void CreateRoomDialog::wire() {
    for (Segmented* s : {_players, _rounds, _timeout, _base})
        connect(s, &Segmented::changed, this, [this] {
            Sfx::play(CLICK);
            update_summary();
        });
    connect(_punish, &Button::clicked, this, [this] {
        // Flips the dialog's own flag and lets set_punish() write the button's state, so
        // _punish_on is the one value that the summary and the request read.
        set_punish(!_punish_on);
        Sfx::play(CLICK);
        update_summary();
    });
    connect(_password, &LineEdit::text_changed, this, &CreateRoomDialog::filter_password);
    connect(_title, &LineEdit::submitted, this, [this] {
        // Focus is given twice, to the scene item and to the line edit it holds, so that typing
        // goes on in the password field after the title is submitted.
        _password->setFocus(Qt::OtherFocusReason);
        _password->editor()->setFocus(Qt::OtherFocusReason);
    });
    connect(_password, &LineEdit::submitted, this, &CreateRoomDialog::confirm);
    connect(_confirm, &Button::clicked, this, &CreateRoomDialog::confirm);
    connect(_close, &Button::clicked, this, &CreateRoomDialog::close);
    connect(this, &QGraphicsWidget::geometryChanged, this, &CreateRoomDialog::apply_layout);
}

// Puts a caption and its control in one row of the form. _rows and _row_labels are filled together
// and must stay the same length, because apply_layout() pairs them by index.
BoxContainer* CreateRoomDialog::add_row(const QString& caption, QGraphicsWidget* control) {
    auto* row = new BoxContainer(Qt::Horizontal);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->setMaximumWidth(QWIDGETSIZE_MAX);
    auto* label = new Label(caption);
    label->set_variant(Variant::SUBTLE_LABEL);
    label->add_font_size_override(16);
    row->add(label, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->add(control, 1, Qt::AlignLeft | Qt::AlignVCenter);
    _form->add(row, 0, Qt::Alignment());
    _rows << row;
    _row_labels << label;
    return row;
}

// Adds the row at once but leaves the chooser without choices; the caller, or open(), must still
// call setup().
Segmented* CreateRoomDialog::add_chooser(const QString& name, const QString& caption) {
    auto* s = named(new Segmented, name);
    s->set_min_button_width(CHOOSER_BUTTON_WIDTH);
    s->setSizePolicy(QSizePolicy::Expanding, s->sizePolicy().verticalPolicy());
    s->setMaximumWidth(QWIDGETSIZE_MAX);
    add_row(caption, s);
    return s;
}

// Fills the form for one game and shows it. A missing base counts as 0, which lets the player
// choose the stake, and a missing tier as -1, which hides the chip. Title, password and the busy
// flag start afresh each time, while the player count goes back to its default.
void CreateRoomDialog::open(const QVariantMap& args) {
    _game_id = args.value(QStringLiteral("game_id")).toString();
    // At least 1, so a zero or unreadable cap cannot turn the frozen amount into zero.
    _round_cap = std::max(1, args.value(QStringLiteral("round_cap"), SessionCache::DEFAULT_ROUND_CAP_MULT).toInt());
    _fixed_base = std::max<qint64>(0, args.value(QStringLiteral("base")).toLongLong());
    const int tier = args.value(QStringLiteral("tier"), -1).toInt();

    QList<int> counts = list_of<int>(args.value(QStringLiteral("counts")));
    if (counts.isEmpty()) counts = ALL_COUNTS;
    QStringList labels;
    QVariantList values;
    for (int c : counts) {
        labels << QStringLiteral("%1 人").arg(c);
        values << c;
    }
    // The standard count is preselected if the game offers it, otherwise the last one listed. With
    // counts of 2 and 3 and a standard of 4, that is 3. The fallback above guarantees that last()
    // has an element.
    _players->setup(labels, values, counts.contains(MatchTier::STD_PLAYERS) ? MatchTier::STD_PLAYERS : counts.last());

    if (_fixed_base > 0) {
        // The hidden chooser keeps its old value; base_in_use() looks at the fixed base first, so
        // that value is not used.
        collapse(_base, false);
        const QString label = Money::tier_label(_fixed_base);
        _base_fixed->set_text(tier >= 0 ? QStringLiteral("%1（%2）").arg(label, MatchTier::name_of(tier, _fixed_base))
                                        : label);
        collapse(_base_fixed, true);
    } else {
        // Read before setup() replaces the choices, so the stake picked earlier can be handed over
        // to the new list.
        const QVariant chosen = _base->value();
        labels.clear();
        values.clear();
        for (qint64 t : list_of<qint64>(args.value(QStringLiteral("tiers")))) {
            labels << Money::tier_label(t);
            values << t;
        }
        _base->setup(labels, values, chosen);
        collapse(_base, true);
        collapse(_base_fixed, false);
    }

    if (tier >= 0) {
        _tier_chip->set_text(MatchTier::name_of(tier, _fixed_base));
        StyleBox pill = UIStyle::pill(QColor::fromRgb(MatchTier::color_of(tier)));
        pill.margins = QMarginsF(12, 3, 12, 3);
        _tier_chip->add_style_override(ThemeKey::NORMAL, pill);
    }
    collapse(_tier_chip, tier >= 0);
    _sheet_title->set_text(tier >= 0 ? QStringLiteral("创建房间") : QStringLiteral("创建好友房"));

    _title->set_text(QString());
    // The default title is only a placeholder: if nothing is typed, confirm() passes on an empty
    // title.
    _title->set_placeholder(RoomBrief::default_title(Session::instance().nickname));
    _password->set_text(QString());
    // Called directly, so the note is right even if clearing an already empty field signals no
    // change.
    update_note();

    // A request that fails while the dialog is closed leaves the flag set, so opening has to clear
    // it or confirm() would do nothing.
    _busy = false;
    update_summary();
    apply_layout();
    show();
    pop_in();
}

void CreateRoomDialog::pop_in() {
    // Earlier animations are stopped before the start values are written; one still running would
    // go on changing the same scale and opacity.
    Tween::stop(_pop);
    Tween::stop(_fade);
    _card->setScale(0.94);
    _card->setOpacity(0);
    _pop = Tween::property(_card, "scale", 1.0, Motion::SHEET_POP);
    _fade = Tween::fade(_card, 1.0, Motion::SHEET_FADE);
}

// Only hides the dialog. A request already sent is not cancelled, and run_create() still reports
// its room. When the dialog is already hidden, no sound is played.
void CreateRoomDialog::close() {
    if (!isVisible()) return;
    Sfx::play(CLICK);
    release_focus();
    hide();
}

// Must follow open(), which refills the player chooser and empties the password. The note and
// summary are refreshed here by hand.
void CreateRoomDialog::preset(int players, const QString& password) {
    _players->select_value(players);
    _password->set_text(password);
    update_note();
    update_summary();
}

void CreateRoomDialog::set_punish(bool on) {
    _punish_on = on;
    _punish->set_pressed(on);
    _punish->set_text(on ? QStringLiteral("开启") : QStringLiteral("关闭"));
    const QString icon = _punish->theme_icon(on ? QStringLiteral("checked") : QStringLiteral("unchecked"));
    // The theme's icon wins; the built-in switch pictures are used when the theme gives an empty
    // name.
    _punish->set_icon(!icon.isEmpty() ? icon
                                      : on ? QStringLiteral(":/assets/icons/switch_on.svg")
                                           : QStringLiteral(":/assets/icons/switch_off.svg"));
}

// Strips everything but digits after each edit and puts the caret back. With "12a4" and the caret
// at 3, one character goes, the text becomes "124" and the caret lands at 2, still before the 4.
void CreateRoomDialog::filter_password() {
    if (_filtering) return;
    QLineEdit* edit = _password->editor();
    const QString text = edit->text();
    const QString digits = digits_of(text);
    const qsizetype removed = text.size() - digits.size();
    if (removed > 0) {
        const int caret = edit->cursorPosition();
        // Setting the text signals another change, which would lead back into this method. The
        // flag makes that inner call return at once, and the outer one updates the note.
        _filtering = true;
        edit->setText(digits);
        _filtering = false;
        // The clamp covers a caret that stood before some of the removed characters: at 1 with two
        // removed, it goes to 0 rather than -1.
        edit->setCursorPosition(int(std::clamp<qsizetype>(caret - removed, 0, digits.size())));
    }
    update_note();
}

// Chooses between three notes: empty, too short with the number of digits missing, and long
// enough. With a minimum of 4, two digits typed leave 2 missing. The upper limit is not tested
// here; confirm() asks RoomBrief for the verdict.
void CreateRoomDialog::update_note() {
    const QString pwd = _password->text();
    if (pwd.isEmpty()) {
        _pwd_note->set_text(QStringLiteral("设了密码，别人要输密码才能进；不设就留空"));
        UIStyle::font_color(_pwd_note, Palette::IVORY_DIM);
    } else if (pwd.size() < RoomBrief::PWD_MIN) {
        _pwd_note->set_text(QStringLiteral("还差 %1 位（4~8 位数字）").arg(RoomBrief::PWD_MIN - pwd.size()));
        UIStyle::font_color(_pwd_note, NOTE_SHORT);
    } else {
        _pwd_note->set_text(QStringLiteral("已设密码 · 别人进房要输 %1").arg(pwd));
        UIStyle::font_color(_pwd_note, Palette::GREEN);
    }
}

// The stake for both the summary and the request, so the two cannot differ. It is 0 while the
// chooser has no value.
qint64 CreateRoomDialog::base_in_use() const {
    if (_fixed_base > 0) return _fixed_base;
    const QVariant v = _base->value();
    return v.isValid() ? v.toLongLong() : 0;
}

qint64 CreateRoomDialog::freeze_micro() const {
    // The product starts with a qint64, so the int factors are widened before multiplying. A base
    // of 500 with a cap of 10 and 8 rounds gives 40000. The result is only displayed; the request
    // carries the base and rounds, not this amount.
    return base_in_use() * _round_cap * _rounds->value().toInt();
}

void CreateRoomDialog::update_summary() {
    QStringList parts{QStringLiteral("%1 人").arg(_players->value().toInt()),
                      QStringLiteral("%1 局").arg(_rounds->value().toInt()),
                      QStringLiteral("底注 %1").arg(Money::tier_label(base_in_use()))};
    // The punish rule is named only when it is on, so its absence from the line means off.
    if (_punish_on) parts << QStringLiteral("惩炮");
    _summary_text->set_text(parts.join(QStringLiteral(" · ")));
    _freeze->set_text(Money::fmt(freeze_micro()));
}

// Checks the title first, then the password, and stops at the first that fails, with a toast and a
// shake. Neither failure sets _busy, so the player can correct the field and try again.
void CreateRoomDialog::confirm() {
    if (_busy) return;
    // A title made only of spaces becomes empty here and is checked and sent as such.
    const QString title = _title->text().trimmed();
    const QString password = _password->text();
    if (!RoomBrief::title_ok(title)) {
        UI::instance().toast(QStringLiteral("房间标题最多 %1 个字").arg(RoomBrief::TITLE_MAX), QStringLiteral("warn"));
        Fx::shake(_title);
        return;
    }
    if (!RoomBrief::password_ok(password)) {
        UI::instance().toast(
            QStringLiteral("密码要 %1~%2 位数字，不设就留空").arg(RoomBrief::PWD_MIN).arg(RoomBrief::PWD_MAX),
            QStringLiteral("warn"));
        Fx::shake(_password);
        _password->setFocus(Qt::OtherFocusReason);
        _password->editor()->setFocus(Qt::OtherFocusReason);
        return;
    }
    Sfx::play(CLICK);
    release_focus();
    // Set before the request starts, so a second click or Enter returns at the top instead of
    // asking for another room.
    _busy = true;
    const QVariantMap opts{{QStringLiteral("ruleset"), _game_id},
                           {QStringLiteral("players"), _players->value().toInt()},
                           {QStringLiteral("rounds"), _rounds->value().toInt()},
                           {QStringLiteral("timeout"), _timeout->value().toInt()},
                           {QStringLiteral("base"), base_in_use()},
                           {QStringLiteral("punish"), _punish_on}};
    // The returned task is dropped on purpose of no one waiting: a QCoro task starts at once and
    // runs on without its Task object.
    run_create(opts, title, password);
}

// The arguments are copied into the coroutine, since confirm() returns and its locals die while
// the request is out. The dialog itself may also be deleted in that time, which is what the
// QPointer detects.
QCoro::Task<> CreateRoomDialog::run_create(QVariantMap opts, QString title, QString password) {
    QPointer<CreateRoomDialog> self(this);
    auto creating = RoomActions::create(opts, title, password, _confirm);
    const RoomActions::Created made = co_await std::move(creating);
    // The room was made through this dialog, whatever became of it meanwhile.
    if (made.ret == mahjong::SUCCESS) MatchTier::mark_friend_room(Session::instance().cache, made.room_id);
    // Up to here nothing after the wait touches a member; from here on the dialog is known to
    // exist.
    if (!self) co_return;
    if (made.ret == mahjong::SUCCESS) {
        // Closed while the request was out, it still reports the room.
        _busy = false;
        hide();
        // Emitted last, after the state is settled, so a slot may reopen or delete the dialog
        // without later lines undoing or touching it.
        Q_EMIT created(made.room_id);
        co_return;
    }
    // A failure after closing needs no shake; open() resets the busy flag.
    if (!isVisible()) co_return;
    _busy = false;
    if (made.ret == mahjong::ROOM_TITLE_INVALID) Fx::shake(_title);
    else if (made.ret == mahjong::ROOM_PASSWORD_INVALID) Fx::shake(_password);
}

// Clears focus at each level: the inner line edit, the item around it, and finally whatever item
// inside the dialog the scene still holds as its focus item. Focus outside the dialog is left
// alone.
void CreateRoomDialog::release_focus() {
    for (LineEdit* f : {_title, _password}) {
        f->editor()->clearFocus();
        if (f->hasFocus()) f->clearFocus();
    }
    if (scene() && scene()->focusItem() && isAncestorOf(scene()->focusItem())) scene()->setFocusItem(nullptr);
}

// Finds the first view of the scene that is a Stage. The result is null outside a scene or when no
// view is one, so callers must test it.
Stage* CreateRoomDialog::stage() const {
    if (!scene()) return nullptr;
    for (QGraphicsView* v : scene()->views())
        if (auto* s = qobject_cast<Stage*>(v)) return s;
    return nullptr;
}

QVariant CreateRoomDialog::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSceneHasChanged) {
        // Drops the old stage's connections before looking up the new one; otherwise a move
        // between scenes would leave the former stage triggering layouts here. On removal from a
        // scene, _stage becomes null.
        if (_stage) disconnect(_stage, nullptr, this, nullptr);
        _stage = stage();
        if (_stage) connect(_stage, &Stage::resized, this, &CreateRoomDialog::apply_layout);
        apply_layout();
    }
    return Control::itemChange(change, value);
}

void CreateRoomDialog::apply_layout() {
    // Geometry and scene changes can arrive before build() has made the card.
    if (!_card) return;
    const Stage* st = stage();
    // The UI's orientation takes precedence; the stage is asked only when there is no UI, and with
    // neither the layout is landscape.
    const bool portrait = UI::find() ? UI::find()->is_portrait() : st && st->is_portrait();
    QSizeF view = size();
    // Before the dialog has been given a size, the design size stands in, so the first layout
    // still has a usable width.
    if (view.isEmpty()) view = st ? QSizeF(st->design_size()) : QSizeF(Stage::BASE_LANDSCAPE);

    for (qsizetype i = 0; i < _rows.size(); ++i) {
        QGraphicsLinearLayout* box = _rows[i]->box_layout();
        // Portrait puts the caption above its control and frees its width; landscape puts them
        // side by side with captions of one fixed width, which aligns the controls.
        box->setOrientation(portrait ? Qt::Vertical : Qt::Horizontal);
        box->setSpacing(portrait ? 6 : 16);
        Label* label = _row_labels[i];
        label->setMinimumWidth(portrait ? 0 : LABEL_WIDTH);
        label->setMaximumWidth(portrait ? QWIDGETSIZE_MAX : LABEL_WIDTH);
    }
    _form->set_spacing(portrait ? 12 : 8);
    for (Segmented* s : {_players, _rounds, _timeout, _base})
        s->set_button_size(portrait ? QSizeF(64, 42) : QSizeF(s->min_button_width(), 40));
    collapse(_base_note, false);
    _confirm->setMinimumHeight(portrait ? 56 : 50);
    // Leaves 24 of the view's width free until the cap applies: a view 400 wide gives 376, and one
    // of 1280 gives 640.
    const qreal w = std::min(view.width() - 24, CARD_MAX_WIDTH);
    _card->setMinimumWidth(w);
    _card->setMaximumWidth(w);
    const qreal side = portrait ? 18 : 24;
    _margin->set_margins(side, 14, side, 18);
    // One line under the form in landscape; in portrait the amount goes under the text.
    _summary_box->box_layout()->setOrientation(portrait ? Qt::Vertical : Qt::Horizontal);
    _summary_box->set_spacing(portrait ? 4 : 12);
    // Works out the note's width from the card's: both side margins, then in landscape the caption
    // and the 16 of row spacing set above, then 40 more. A 640 card in landscape gives 640 - 48 -
    // 92 - 40 = 460; a 376 card in portrait gives 376 - 36 - 40 = 300.
    _pwd_note->set_wrap_width(std::max<qreal>(0, w - 2 * side - (portrait ? 0 : LABEL_WIDTH + 16) - 40));

    // The card's height is known once its layout has run: the end of this frame, and again
    // when the wrapped rows have settled.
    QPointer<CreateRoomDialog> self(this);
    // Each step checks the pointer again, because the dialog may be deleted between deferrals. The
    // second fit comes two deferrals after the first, whose new heights themselves cause another
    // layout.
    Clock::instance().defer([self] {
        if (!self) return;
        self->fit_form();
        Clock::instance().defer([self] {
            if (!self) return;
            Clock::instance().defer([self] {
                if (self) self->fit_form();
            });
        });
    });
}

// Gives the form its full height if the view has room, and otherwise a shorter one within which it
// scrolls.
void CreateRoomDialog::fit_form() {
    QSizeF view = size();
    if (view.isEmpty()) return;
    // The layouts do not ask a chooser for its height at its width: a chooser that wraps says so.
    for (Segmented* s : {_players, _rounds, _timeout, _base}) {
        const qreal w = s->size().width();
        if (w <= 0) continue;
        // Unsets the minimum left by the previous fit first; otherwise it would hold the hint up,
        // and a chooser that no longer wraps would stay tall.
        s->setMinimumHeight(-1);
        s->setMinimumHeight(s->effectiveSizeHint(Qt::PreferredSize, QSizeF(w, -1)).height());
    }
    const qreal form_h = _form->effectiveSizeHint(Qt::PreferredSize, QSizeF(_form_scroll->size().width(), -1)).height();
    // The height of everything in the card except the form: head, footer, margins and spacing.
    const qreal rest = _card->size().height() - _form_scroll->size().height();
    // In a view 720 high with 260 taken by the rest, 720 - 40 - 260 = 420 is available: a form of
    // 500 is cut to 420 and scrolls, while one of 300 keeps its 300.
    const qreal h = std::min(form_h, std::max(view.height() - 40 - rest, FORM_MIN_HEIGHT));
    // Equal minimum and maximum fix the height, so the card's layout cannot change it.
    _form_scroll->setMinimumHeight(h);
    _form_scroll->setMaximumHeight(h);
    _form_scroll->refresh();
}

void CreateRoomDialog::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepting a press of any button keeps it from going on to items underneath; only the left
    // button closes the dialog.
    event->accept();
    if (event->button() == Qt::LeftButton) close();
}
