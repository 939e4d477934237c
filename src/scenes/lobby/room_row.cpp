/*
 * Turns one room record into a finished card, all in the constructor. The helpers at the top make
 * styled labels and lines that ignore the pointer, and build() stacks them into the card from top
 * to bottom. The room's status decides nearly everything that differs between cards: the frame,
 * the text colours, and whether the last line ends in a join button or a note. After that the row
 * only reports: a click on the button emits join_pressed with the row itself.
 */
#include "scenes/lobby/room_row.h"

#include "scenes/lobby/nick_label.h"
#include "scenes/lobby/seat_dots.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsLinearLayout>
#include <QStringList>

using namespace mahjong;
using Nodes::named;

namespace {

// Joinable cards get a light panel with a gold border 2 wide, the others a dark one with a faint
// border 1 wide. The margins are set after the choice, so both kinds inset their content alike.
StyleBox card_style(bool joinable) {
    StyleBox b = joinable ? UIStyle::flat(Colors::at_alpha(Palette::PANEL_LIGHT, 0.96), 16, Palette::GOLD, 2)
                          : UIStyle::flat(Colors::at_alpha(QColor(0x0d, 0x1c, 0x16), 0.9), 16,
                                          Colors::at_alpha(Palette::IVORY, 0.12), 1);
    b.margins = QMarginsF(16, 12, 16, 12);
    return b;
}

Label* pill(const QString& text, const QColor& bg, const QColor& fg, const QColor& border = Qt::transparent) {
    auto* l = new Label(text);
    // The border's width follows its alpha: the default Qt::transparent has alpha 0 and gives
    // width 0, while a translucent colour still gets a border 1 wide.
    StyleBox box = UIStyle::flat(bg, 999, border, border.alpha() ? 1 : 0);
    box.margins = QMarginsF(10, 2, 10, 2);
    l->add_style_override(ThemeKey::NORMAL, box);
    UIStyle::font(l, Palette::FONT_BOLD, 13);
    UIStyle::font_color(l, fg);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

Label* text(const QString& s, int size, const QColor& color, const Palette::FontFace& face = Palette::FONT_BODY) {
    auto* l = new Label(s);
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, color);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

// For texts of no fixed length, the title and the joined nicknames: the label is clipped to the
// width its line can spare, where text() makes a plain label for short strings.
NickLabel* clipped(const QString& s, int size, const QColor& color, const Palette::FontFace& face) {
    auto* l = new NickLabel;
    UIStyle::font(l, face, size);
    UIStyle::font_color(l, color);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    l->set_clip(true);
    l->set_full_text(s);
    return l;
}

BoxContainer* line(int spacing = 8) {
    auto* b = new BoxContainer(Qt::Horizontal);
    b->set_spacing(spacing);
    b->set_mouse_filter(Control::MouseFilter::IGNORE);
    // A line may grow in width but keeps the height its content asks for.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

// The id and the lock flag are set in the initialiser list because build() already reads both.
RoomRow::RoomRow(const RoomInfo& room, const QString& game_name, QGraphicsItem* parent)
    : Control(parent), _room_id(QString::fromStdString(room.room_id())), _locked(room.locked()) {
    setObjectName(QStringLiteral("Row_") + _room_id);
    set_mouse_filter(MouseFilter::PASS);
    setMinimumWidth(MIN_WIDTH);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    build(room, game_name);
}

QColor RoomRow::status_color(RoomBrief::Status status) {
    switch (status) {
    case RoomBrief::WAITING: return COL_WAIT;
    case RoomBrief::FULL: return COL_FULL;
    // PLAYING leaves the switch and takes the colour below, as would a value that matches no case,
    // so each path returns a colour.
    case RoomBrief::PLAYING: break;
    }
    return COL_PLAY;
}

// Runs once, from the constructor. Item names such as "Title" or "Join" are the same in each row;
// the row's own name carries the room id.
void RoomRow::build(const RoomInfo& room, const QString& game_name) {
    const RoomBrief::Status status = RoomBrief::status_of(room);
    // Only a waiting room counts as open. A password does not close it: a locked waiting room
    // still gets the gold frame and the join button.
    const bool open = status == RoomBrief::WAITING;
    const QColor main_text = open ? Palette::IVORY : Palette::IVORY_DIM;

    auto* own = new QGraphicsLinearLayout(Qt::Vertical);
    own->setContentsMargins(0, 0, 0, 0);
    setLayout(own);
    auto* card = named(new PanelContainer, QStringLiteral("Card"));
    card->add_style_override(ThemeKey::PANEL, card_style(open));
    card->set_spacing(8);
    card->set_mouse_filter(MouseFilter::PASS);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    own->addItem(card);

    // Lock, title, number, status.
    BoxContainer* head = line();
    if (_locked) {
        auto* lock = named(new TextureRect(LOCK_PATH), QStringLiteral("Lock"));
        lock->setMinimumSize(18, 18);
        lock->setMaximumSize(18, 18);
        lock->setToolTip(QStringLiteral("有密码"));
        head->add(lock, 0, Qt::AlignVCenter);
    }
    // The title alone has a stretch factor, so it takes the line's spare width and is what gives
    // way when the line is tight.
    head->add(named(clipped(RoomBrief::title_of(room), 19, main_text, Palette::FONT_BOLD), QStringLiteral("Title")), 1,
              Qt::AlignVCenter | Qt::AlignLeft);
    head->add(named(text(QStringLiteral("#%1").arg(_room_id), 14, Palette::IVORY_DIM, Palette::FONT_NUM),
                    QStringLiteral("Number")),
              0, Qt::AlignVCenter);
    head->add(named(pill(RoomBrief::status_text(status), status_color(status), Qt::white), QStringLiteral("Status")), 0,
              Qt::AlignVCenter);
    card->add(head, 0, Qt::AlignLeft);

    // Game and rules.
    BoxContainer* chips = line(6);
    chips->add(named(pill(game_name, Colors::at_alpha(Palette::GOLD, 0.16), Palette::GOLD, Palette::LINE),
                     QStringLiteral("GameChip")),
               0, Qt::AlignVCenter);
    chips->add(named(pill(RoomBrief::rules_line(room.options()), Colors::at_alpha(Palette::IVORY, 0.08), main_text),
                     QStringLiteral("Rules")),
               0, Qt::AlignVCenter);
    if (room.options().punish_discarder())
        chips->add(named(pill(QStringLiteral("惩炮"), Colors::at_alpha(Palette::RED, 0.3),
                              Colors::lightened(Palette::RED, 0.45), Colors::at_alpha(Palette::RED, 0.8)),
                         QStringLiteral("Punish")),
                   0, Qt::AlignVCenter);
    // The stretch at the end takes the spare width, so the chips stay together on the left with or
    // without the penalty chip.
    chips->add_stretch();
    card->add(chips, 0, Qt::AlignLeft);

    // Seats, players, the way in.
    BoxContainer* foot = line(10);
    // A least height for both endings of the line, so that a row with only a note does not fall
    // below it.
    foot->setMinimumHeight(38);
    auto* dots = named(new SeatDots, QStringLiteral("SeatDots"));
    dots->set_total(room.options().player_count());
    // Seats and nicknames are gathered in the order received. The dots place players by seat
    // number, the names keep the list's order: in a room for 4 with seats 2 and 0 taken, the first
    // and third dots are filled and the count reads "2/4".
    QList<int> seats;
    QStringList names;
    for (const PlayerBrief& p : room.players()) {
        seats << p.seat();
        names << QString::fromStdString(p.nickname());
    }
    dots->set_seated(seats);
    foot->add(dots, 0, Qt::AlignVCenter);
    foot->add(named(text(QStringLiteral("%1/%2").arg(room.players_size()).arg(room.options().player_count()), 15,
                         open ? Palette::GOLD : Palette::IVORY_DIM, Palette::FONT_NUM),
                    QStringLiteral("Seats")),
              0, Qt::AlignVCenter);
    foot->add(named(clipped(names.join(QStringLiteral("、")), 14, Palette::IVORY_DIM, Palette::FONT_BODY),
                    QStringLiteral("Players")),
              1, Qt::AlignVCenter | Qt::AlignLeft);
    if (open) {
        // The one place where _join is set. It stays null on other rows, and joinable() and
        // join_button() rest on that, so a caller must check before using the button.
        _join = named(new Button(QStringLiteral("加入")), QStringLiteral("Join"));
        UIStyle::raise_button(_join, Palette::GOLD, 999, 18, 18, 6, 6);
        UIStyle::font(_join, Palette::FONT_BOLD, 16);
        // Each of these states has its own colour key; one left out would not get the dark ink on
        // the gold key.
        for (const QString& key : {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                                   ThemeKey::FONT_FOCUS_COLOR, ThemeKey::FONT_HOVER_PRESSED_COLOR})
            _join->add_color_override(key, Palette::INK);
        // The lock shows twice on a locked open room: at the head of the card and, in its dark
        // version, on the button.
        if (_locked) {
            _join->set_icon(KEY_LOCK_PATH);
            _join->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 15);
        }
        _join->set_focusable(false);
        _join->setMinimumWidth(84);
        Fx::press(_join);
        // The lambda passes the row along, so one slot can serve many rows and read the room id
        // from the argument. With the row as context, the connection ends when the row is
        // destroyed.
        connect(_join, &Button::clicked, this, [this] { Q_EMIT join_pressed(this); });
        foot->add(_join, 0, Qt::AlignVCenter);
    } else {
        // Only rooms that are not waiting get here, so whatever is not in play is told as full.
        const QString note = status == RoomBrief::PLAYING ? QStringLiteral("对局中，稍后再来")
                                                          : QStringLiteral("人满了，等准备");
        foot->add(named(text(note, 14, Palette::IVORY_DIM), QStringLiteral("Note")), 0, Qt::AlignVCenter);
    }
    card->add(foot, 0, Qt::AlignLeft);
}
