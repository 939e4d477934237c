/*
 * Shows a room while it waits to start and keeps the screen in step with the server. The
 * constructor builds the fixed widgets once; render() then stores each new RoomInfo in _room and
 * refreshes title, tags, seats, keys and readout, in an order where later steps read what earlier
 * ones set. Between updates tick() moves the waited seconds and the dots. Seats and readout are
 * positioned by hand from the table art's geometry, in place_seats(), often by way of the queue in
 * place_later(). Ready and leave run as coroutines, which hold the widget by QPointer while they
 * wait for the reply.
 */
#include "scenes/table/waiting/wait_room.h"

#include "core/clock.h"
#include "core/event_bus.h"
#include "core/match_tier.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "core/room_brief.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/table/waiting/seat_spot.h"
#include "scenes/table/waiting/table_art.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/texture_rect.h"
#include "ui/controls/felt_backdrop.h"
#include "ui/controls/fx.h"
#include "ui/input/phone_text.h"
#include "ui/input/safe_area.h"
#include "ui/overlay/ui.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <numbers>

using namespace mahjong;
using Nodes::named;

namespace {

constexpr double PI = std::numbers::pi;

const QColor CREAM{0xff, 0xe7, 0xa8};
const QColor TITLE_OUTLINE = QColor::fromRgbF(0.2f, 0.1f, 0.0f, 0.6f);
const QColor READY_OFF{0x3d, 0x5a, 0x4c};  // the key that cancels ready
const QColor LEAVE_KEY{0x2a, 0x4a, 0x3d};
const QColor DISMISS_KEY{0x8f, 0x2a, 0x24};
const QColor PUNISH_TEXT{0xff, 0x8a, 0x7a};
const QColor TIER_BORDER = QColor::fromRgbF(1.0f, 0.92f, 0.7f, 0.6f);

// Serves both the title label and the metrics in fit_title(). The two must agree, or the text
// would be cut for another size than the one drawn.
constexpr int TITLE_PX = 36;
constexpr QSizeF LOCK_SIZE{30, 30};
constexpr QSizeF READY_MIN{260, 64};
constexpr QSizeF KEY_MIN{150, 56};
constexpr qreal READOUT_DROP = 6;

void toast(const QString& text, const QString& kind) {
    Q_EMIT EventBus::instance().toast(text, kind);
}

void click() {
    Sfx::play(QStringLiteral("ui-click"));
}

// Lets the mouse through a decorative widget: with no accepted buttons, Qt offers a press to the
// item beneath, so labels and boxes laid over others don't swallow it. It returns its argument in
// its own type, so it can wrap a construction.
template <class T>
T* still(T* c) {
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    c->setAcceptedMouseButtons(Qt::NoButton);
    return c;
}

Label* text(const QString& s, const Palette::FontFace& face, int px, const QColor& color,
            const QString& name) {
    auto* l = still(named(new Label(s), name));
    UIStyle::font(l, face, px);
    UIStyle::font_color(l, color);
    return l;
}

// Gives five font states the same colour, so that hover, press or focus doesn't bring back another
// one from the theme.
void key_text_color(Button* b, const QColor& color) {
    for (const QString& key : {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR, ThemeKey::FONT_PRESSED_COLOR,
                               ThemeKey::FONT_FOCUS_COLOR, ThemeKey::FONT_HOVER_PRESSED_COLOR})
        b->add_color_override(key, color);
}

// The margins reach raise_button() as left, right, top, bottom, which is not QMarginsF's own order
// of left, top, right, bottom. style_ready() has to follow the same order.
Button* key(const QString& label, const QString& name, const QColor& bg, const QColor& fg, int px,
            const QSizeF& min, const QMarginsF& m) {
    auto* b = named(new Button(label), name);
    UIStyle::raise_button(b, bg, 999, int(m.left()), int(m.right()), int(m.top()), int(m.bottom()));
    UIStyle::font(b, Palette::FONT_BOLD, px);
    key_text_color(b, fg);
    b->setMinimumSize(min);
    b->set_focusable(false);
    Fx::press(b);
    return b;
}

// Counts ready players, not seats: 3 ready players in a room for 4 give 3, so the number reaches
// the seat count only once the room is full as well.
int ready_count(const RoomInfo& room) {
    int n = 0;
    for (const PlayerBrief& p : room.players()) n += p.ready() ? 1 : 0;
    return n;
}

bool is_full(const RoomInfo& room) {
    return room.players_size() >= room.options().player_count();
}

}  // namespace

WaitRoom::WaitRoom(QGraphicsItem* parent) : Control(parent) {
    setObjectName(NAME);
    build();
    QPointer<WaitRoom> self(this);
    // Fires once; tick() arms the next round itself. The clock may fire after the widget is
    // deleted, hence the QPointer.
    Clock::instance().after(READOUT_MS, [self] {
        if (self) self->tick();
    });
}

// The connections last until QObject's own destructor, but _title_text, _spots and the other
// members are gone before that. A late geometryChanged or fitted would run fit_title() or
// place_later() on destroyed members.
WaitRoom::~WaitRoom() {
    // The base tears the children down after this body; their signals would reach us.
    if (_title) disconnect(_title, nullptr, this, nullptr);
    if (_art) disconnect(_art, nullptr, this, nullptr);
}

// --- Building ---

void WaitRoom::build() {
    Nodes::fill_parent(this);
    if (UI* ui = UI::find(); ui && ui->is_phone()) PhoneText::skip(this);
    still(named(new FeltBackdrop(this), QStringLiteral("WaitFelt")));

    auto* main = still(named(new BoxContainer(Qt::Vertical, this), QStringLiteral("WaitMain")));
    Nodes::fill_parent(main);
    main->set_margins(32, 18, 32, 18);
    SafeArea::apply(main, 32, 18, 32, 18);
    main->set_spacing(10);

    build_header(main);

    _art = named(new TableArt, QStringLiteral("WaitTable"));
    _art->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With no minimum height the art is what gives way on a low screen, while stretch 1 hands it
    // the spare height on a tall one.
    _art->setMinimumSize(0, 0);
    _art->set_game_name(Session::instance().cache.game_name(QString()));
    main->add(_art, 1);
    // Seats and readout take their positions from the art's geometry, so they have to be placed
    // again when it reports a new fit.
    connect(_art, &TableArt::fitted, this, &WaitRoom::place_later);

    // A child of the art that is added to no layout here: place_seats() sizes and centres it.
    _readout = still(named(new BoxContainer(Qt::Vertical, _art), QStringLiteral("WaitReadout")));
    _readout->set_spacing(0);
    _count = text(QString(), Palette::FONT_NUM, 46, CREAM, QStringLiteral("WaitCount"));
    _count->add_color_override(ThemeKey::FONT_SHADOW_COLOR, Colors::at_alpha(Qt::black, 0.45));
    _count->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    _count->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 3);
    _state = text(QString(), Palette::FONT_BOLD, 19, Palette::IVORY, QStringLiteral("WaitState"));
    _sub = text(QString(), Palette::FONT_BODY, 15, Palette::IVORY_DIM, QStringLiteral("WaitSub"));
    for (Label* l : {_count, _state, _sub}) {
        l->set_alignment(Qt::AlignCenter);
        _readout->add(l, 0, Qt::AlignHCenter);
    }
    // Qt stacks later siblings on top at equal z, and the seat spots are created anew at each
    // render, so the readout needs a higher z to stay above those at 0.
    _readout->setZValue(1);

    _hint = text(QString(), Palette::FONT_BOLD, 18, Palette::IVORY, QStringLiteral("WaitHint"));
    main->add(_hint, 0, Qt::AlignHCenter);
    main->add(text(RULE_TEXT, Palette::FONT_BODY, 14, Colors::at_alpha(Palette::IVORY_DIM, 0.8),
                   QStringLiteral("WaitRule")),
              0, Qt::AlignHCenter);
    // Equal minimum and maximum height make a rigid spacer. With the column's spacing of 10 on
    // either side, the rule text and the keys end up 10 + 4 + 10 = 24 px apart.
    auto* gap = new QGraphicsWidget;
    gap->setMinimumSize(0, 4);
    gap->setMaximumSize(QWIDGETSIZE_MAX, 4);
    main->box_layout()->addItem(gap);
    build_buttons(main);
}

void WaitRoom::build_header(BoxContainer* main) {
    auto* top = still(named(new BoxContainer(Qt::Horizontal), QStringLiteral("WaitTop")));
    top->set_spacing(16);
    auto* header = still(named(new BoxContainer(Qt::Vertical), QStringLiteral("WaitHeader")));
    header->set_spacing(6);
    for (BoxContainer* wide : {top, header}) {
        // A layout caps its widget at what its items allow; these take the free width.
        wide->setMaximumWidth(QWIDGETSIZE_MAX);
        wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    auto* title_row = still(named(new BoxContainer(Qt::Horizontal), QStringLiteral("WaitTitleRow")));
    title_row->set_spacing(10);
    _lock = still(named(new TextureRect(LOCK_PATH), QStringLiteral("WaitLock")));
    _lock->setMinimumSize(LOCK_SIZE);
    _lock->setMaximumSize(LOCK_SIZE);
    title_row->add(_lock, 0, Qt::AlignVCenter);
    _title = text(QString(), Palette::FONT_TITLE, TITLE_PX, CREAM, QStringLiteral("WaitTitle"));
    _title->add_color_override(ThemeKey::FONT_OUTLINE_COLOR, TITLE_OUTLINE);
    _title->add_constant_override(ThemeKey::OUTLINE_SIZE, 6);
    // The row gives the title its width; the text is cut to it.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_row->add(_title, 1, Qt::AlignVCenter);
    // Each new width cuts the title again, starting from the full _title_text, so a row that grows
    // wider brings the lost end back.
    connect(_title, &QGraphicsWidget::geometryChanged, this, &WaitRoom::fit_title);
    header->add(title_row);
    title_row->setMaximumWidth(QWIDGETSIZE_MAX);
    title_row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    _tags = still(named(new BoxContainer(Qt::Horizontal), QStringLiteral("WaitTags")));
    _tags->set_spacing(8);
    _tags->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    header->add(_tags, 0, Qt::AlignLeft);
    top->add(header, 1, Qt::AlignLeft | Qt::AlignTop);

    auto* pill = still(named(new PanelContainer, QStringLiteral("WaitRoomPill")));
    StyleBox box = UIStyle::flat(Colors::at_alpha(Qt::black, 0.32), 999);
    box.set_border(Colors::at_alpha(Palette::GOLD, 0.45), 2);
    box.margins = QMarginsF(18, 6, 8, 6);
    pill->add_style_override(ThemeKey::PANEL, box);
    pill->set_mouse_filter(MouseFilter::PASS);
    auto* row = named(new BoxContainer(Qt::Horizontal), QStringLiteral("WaitRoomRow"));
    row->set_spacing(10);
    row->add(text(QStringLiteral("房号"), Palette::FONT_BODY, 16, Palette::IVORY_DIM, QStringLiteral("WaitRoomCaption")),
             0, Qt::AlignVCenter);
    _room_id = text(QString(), Palette::FONT_NUM, 26, Palette::GOLD, QStringLiteral("WaitRoomId"));
    row->add(_room_id, 0, Qt::AlignVCenter);
    // The empty braces make an invalid QSizeF of (-1, -1), which sets no minimum in Qt's layouts:
    // the key is as large as its text and margins ask.
    _copy = key(QStringLiteral("复制"), QStringLiteral("WaitCopy"), Palette::GOLD, Palette::INK, 15, {},
                QMarginsF(14, 3, 14, 3));
    row->add(_copy, 0, Qt::AlignVCenter);
    pill->add(row);
    top->add(pill, 0, Qt::AlignRight | Qt::AlignTop);
    main->add(top);
    connect(_copy, &Button::clicked, this, [this] {
        click();
        copy_room_id();
    });
}

void WaitRoom::build_buttons(BoxContainer* main) {
    auto* row = named(new BoxContainer(Qt::Horizontal), QStringLiteral("WaitBtnRow"));
    row->set_spacing(18);
    const QMarginsF m(24, 8, 24, 8);
    _leave = key(QStringLiteral("离 开"), QStringLiteral("WaitLeave"), LEAVE_KEY, Palette::IVORY, 19, KEY_MIN, m);
    _invite = key(QStringLiteral("邀请好友"), QStringLiteral("WaitInvite"), Palette::JADE, Palette::IVORY, 19, KEY_MIN, m);
    _ready = key(QStringLiteral("准  备"), QStringLiteral("WaitReady"), Palette::GOLD, Palette::INK, 26, READY_MIN,
                 QMarginsF(36, 10, 36, 10));
    _dismiss = key(QStringLiteral("解散房间"), QStringLiteral("WaitDismiss"), DISMISS_KEY, Palette::IVORY, 19,
                   KEY_MIN, m);
    for (Button* b : {_leave, _invite, _ready, _dismiss}) row->add(b, 0, Qt::AlignVCenter);
    // Hidden until render() knows the owner and the kind of room.
    _dismiss->hide();
    main->add(row, 0, Qt::AlignHCenter);

    connect(_leave, &Button::clicked, this, [this] {
        click();
        leave_room();
    });
    connect(_invite, &Button::clicked, this, [this] {
        click();
        copy_invite();
    });
    connect(_ready, &Button::clicked, this, [this] {
        click();
        toggle_ready();
    });
    // Emits a signal and sends nothing itself, unlike the leave and ready keys.
    connect(_dismiss, &Button::clicked, this, [this] {
        click();
        Q_EMIT dismiss_requested();
    });
}

void WaitRoom::fit_title() {
    // Cuts the full title to the label's present width. A label 200 px wide leaves 188 for the
    // glyphs, 6 being kept on each side for the outline; below 12 px the room is held at 0 instead
    // of going negative.
    const QFont font = UIStyle::font_of(Palette::FONT_TITLE).at(TITLE_PX);
    // The outline reaches past the glyphs on both sides.
    const qreal room = std::max<qreal>(0, _title->size().width() - 12);
    const QString shown = QFontMetricsF(font).elidedText(_title_text, Qt::ElideRight, room);
    // Setting the text only when it differs ends the chain if the new text itself causes another
    // geometryChanged.
    if (shown != _title->text()) _title->set_text(shown);
}

// --- Lookups ---

std::optional<PlayerBrief> WaitRoom::me_in(const RoomInfo* room) {
    // Before the first render room() is null, which counts as not being in the room. The record is
    // returned as a copy, so it stays valid when _room is replaced.
    if (!room) return std::nullopt;
    const quint64 me = Session::instance().user_id;
    for (const PlayerBrief& p : room->players())
        if (p.user_id() == me) return p;
    return std::nullopt;
}

// None stands for a free seat as well as for no room. Should two records claim one seat, the first
// wins.
std::optional<PlayerBrief> WaitRoom::player_at(const RoomInfo* room, int seat) {
    if (!room) return std::nullopt;
    for (const PlayerBrief& p : room->players())
        if (p.seat() == seat) return p;
    return std::nullopt;
}

// Seat 0, my own, gets PI / 2 at any count. Read as cosine and sine with Qt's y axis pointing
// down, that is the bottom of the oval; 0 is the right, -PI / 2 the top and PI the left.
double WaitRoom::seat_angle(int relative, int seat_count) {
    if (seat_count == 2) return relative == 0 ? PI / 2 : -PI / 2;
    if (seat_count == 3) {
        static constexpr double THREE[3] = {PI / 2, 0, PI};
        // Adding the count before the second remainder keeps the index in range for negative
        // input, as % keeps the sign in C++: -1 gives -1, then 2, so the left seat.
        return THREE[((relative % 3) + 3) % 3];
    }
    static constexpr double FOUR[4] = {PI / 2, 0, -PI / 2, PI};
    // Counts other than 2 and 3 use this table: relative seats 0, 1, 2 and 3 go to bottom, right,
    // top and left.
    return FOUR[((relative % 4) + 4) % 4];
}

QString WaitRoom::invite_text(const RoomInfo& room, const QString& game_name) {
    // One arg() call with all four values fills the places in a single pass, so a percent sign and
    // digit inside the game's name can't be taken for a further place.
    QString out = QStringLiteral("来打%1！房号 %2（%3，底注 %4）")
                      .arg(game_name, QString::fromStdString(room.room_id()), RoomBrief::rules_line(room.options()),
                           Money::tier_label(room.options().base_micro()));
    // Tells the friend to ask for the password; the password itself is not put into the text.
    if (room.locked()) out += QStringLiteral("，房间有密码，找我要");
    return out;
}

QStringList WaitRoom::tag_texts() const {
    QStringList out;
    // Reads the labels on screen, not the room, so the result is what fill_tags() last made. Items
    // that aren't labels give a null cast and are passed over.
    for (QGraphicsItem* c : _tags->childItems())
        if (auto* l = qobject_cast<Label*>(c->toGraphicsObject())) out << l->text();
    return out;
}

bool WaitRoom::i_am_ready() const {
    const auto me = me_in(room());
    return me && me->ready();
}

// --- Render ---

void WaitRoom::render(const RoomInfo& room) {
    const QString id = QString::fromStdString(room.room_id());
    // Another id means another room in the same widget: the wait clock restarts and the memory of
    // seats and fullness is emptied. Players already seated then make no entrance.
    const bool first = id != _printed_room;
    // Must come before the refresh below: i_am_ready(), and through it toggle_ready() and
    // style_ready(), reads _room and not the argument.
    _room = room;
    if (first) {
        _printed_room = id;
        // The wait is counted from the first render of this room, and later renders of the same
        // room leave it alone.
        _wait_since = Clock::instance().now_ms();
        _prev_uids.clear();
        _was_full = false;
        qInfo("[table] room=%s", qPrintable(id));
        Sfx::play(QStringLiteral("room-join"));
    }
    SessionCache& cache = Session::instance().cache;
    _tier = MatchTier::tier_of_room(room, cache);
    // Gives -1 when the base stake is not in the cached list. This index picks the tier tag, while
    // tier_room() goes by _tier, so both must be set before the tags and seats are made.
    _tier_idx = int(cache.base_tiers().indexOf(room.options().base_micro()));

    _title_text = RoomBrief::title_of(room);
    fit_title();
    _lock->setVisible(room.locked());
    _room_id->set_text(id);
    fill_tags(room);

    rebuild_seats(room, first);
    // If this sends a ready request, style_ready() still shows the old state: the key changes when
    // a later render brings the new flag.
    auto_ready(room);
    style_ready();
    // Decided anew at each render, so the key follows a change of owner.
    _dismiss->setVisible(!tier_room() && room.owner_id() == Session::instance().user_id);

    const bool full = is_full(room);
    // Sounds on the step from not full to full. Someone leaving resets _was_full, so filling the
    // room again sounds again; a room that is full at its first render stays silent.
    if (full && !_was_full && !first) Sfx::play(QStringLiteral("match-found"));
    _was_full = full;
    _art->set_matching(tier_room() && !full);
    update_readout();
}

void WaitRoom::fill_tags(const RoomInfo& room) {
    UIStyle::clear_children(_tags);
    const qint64 base = room.options().base_micro();
    // Asks for the stake's index, not for tier_room(), so the name appears on any room whose stake
    // is in the list.
    if (_tier_idx >= 0)
        add_tag(MatchTier::name_of(_tier_idx, base), Qt::white, QColor(MatchTier::color_of(_tier_idx)),
                TIER_BORDER);
    add_tag(QStringLiteral("底注 %1").arg(Money::tier_label(base)), CREAM, Colors::at_alpha(Qt::black, 0.3),
            Colors::at_alpha(Palette::GOLD, 0.35));
    add_tag(RoomBrief::rules_line(room.options()), Palette::IVORY_DIM, Colors::at_alpha(Qt::white, 0.07),
            Colors::at_alpha(Qt::white, 0.12));
    if (room.options().punish_discarder())
        add_tag(QStringLiteral("惩炮"), PUNISH_TEXT, Colors::at_alpha(Palette::RED, 0.2),
                Colors::at_alpha(Palette::RED, 0.5));
}

void WaitRoom::add_tag(const QString& label, const QColor& color, const QColor& fill, const QColor& border) {
    auto* tag = text(label, Palette::FONT_BOLD, 15, color, QStringLiteral("WaitTag"));
    StyleBox box = UIStyle::flat(fill, 999);
    box.set_border(border, 1);
    box.margins = QMarginsF(12, 3, 12, 4);
    tag->add_style_override(ThemeKey::NORMAL, box);
    _tags->add(tag, 0, Qt::AlignVCenter);
}

void WaitRoom::rebuild_seats(const RoomInfo& room, bool first) {
    // Empties _spots before the old seats are dropped, so the list never holds a pointer to a
    // dropped one.
    for (SeatSpot* s : std::exchange(_spots, {})) UIStyle::drop(s);
    const int n = room.options().player_count();
    const quint64 me_id = Session::instance().user_id;
    const auto me = me_in(&room);
    // Someone without a seat looks at the table from seat 0.
    const int m = me ? me->seat() : 0;
    for (int k = 0; k < n; ++k) {
        SeatSpot::Look look;
        look.seat = k;
        // Turns the table so that my seat is at the bottom. With n = 4 and me at m = 2, seat 1
        // gives -1, then 3, the left side; seat 3 gives 1, the right side.
        look.angle = seat_angle(((k - m) % n + n) % n, n);
        look.player = player_at(&room, k);
        look.tier_room = tier_room();
        look.own = look.player && look.player->user_id() == me_id;
        look.owner_badge = look.player && !tier_room() && look.player->user_id() == room.owner_id();
        auto* spot = named(new SeatSpot(look, _art), QStringLiteral("WaitSeat%1").arg(k));
        _spots << spot;
        const quint64 uid = look.player ? look.player->user_id() : 0;
        // An entrance needs a known player who was not in this seat at the last render, so a
        // changed ready flag animates nothing. My own seat pops in too, but without the sound.
        if (uid != 0 && uid != _prev_uids.value(k, 0) && !first) {
            spot->pop_in();
            if (uid != me_id) Sfx::play(QStringLiteral("player-join"));
        }
        // A free seat is stored as 0, so a player who leaves and comes back to it makes an
        // entrance again.
        _prev_uids[k] = uid;
    }
    // The new spots have no position yet, so they are placed now and not through the queue.
    place_seats();
}

void WaitRoom::place_later() {
    // Several requests before the deferred call runs share one placement, for instance a new fit
    // of the art and a new readout text.
    if (_place_queued) return;
    _place_queued = true;
    QPointer<WaitRoom> self(this);
    Clock::instance().defer([self] {
        if (!self) return;
        // Cleared before placing, so a request raised by the placement itself is queued and not
        // lost.
        self->_place_queued = false;
        self->place_seats();
    });
}

void WaitRoom::place_seats() {
    // Moves each spot so that its PIVOT, not its top left corner, lies on the rim.
    for (SeatSpot* s : _spots) s->setPos(_art->rim_point(s->angle()) - SeatSpot::PIVOT);
    // No layout resizes the readout, so it must first be fitted to its present texts; the old size
    // would centre it wrongly.
    _readout->adjustSize();
    const QSizeF size = _readout->size();
    // With the centre at (400, 300) and a readout of 200 by 80, the corner goes to (300, 266):
    // half the size back, then 6 px down.
    _readout->setPos(_art->center() + QPointF(0, READOUT_DROP) - QPointF(size.width() / 2, size.height() / 2));
}

// --- Ready, readout and hint ---

void WaitRoom::auto_ready(const RoomInfo& room) {
    SessionCache& cache = Session::instance().cache;
    const qint64 since = cache.quick_match_at();
    const auto me = me_in(&room);
    // These returns leave the mark in the cache, so a later render can still use it, for example
    // once my record appears in the room.
    if (since < 0 || !tier_room() || !me || me->ready()) return;
    // Taken back before the request goes out. Another render may come before the reply, with my
    // flag still unset, and would otherwise send a second request.
    cache.set_quick_match_at(-1);
    // A mark 5 s old makes me ready; one of 20 s or more is used up without a request.
    if (Clock::instance().now_ms() - since < QUICK_READY_MS) toggle_ready();
}

void WaitRoom::style_ready() {
    const bool ready = i_am_ready();
    _ready->set_text(ready ? QStringLiteral("取消准备") : QStringLiteral("准  备"));
    // Repeats the radius and margins given in build_buttons(), so only the colour and the text
    // change between the two states.
    UIStyle::raise_button(_ready, ready ? READY_OFF : Palette::GOLD, 999, 36, 36, 10, 10);
    key_text_color(_ready, ready ? Palette::IVORY : Palette::INK);
}

void WaitRoom::tick() {
    QPointer<WaitRoom> self(this);
    // The next round is armed even while the widget is hidden; update_readout() then returns
    // early, and the texts catch up at the first tick after it is shown.
    Clock::instance().after(READOUT_MS, [self] {
        if (self) self->tick();
    });
    update_readout();
}

void WaitRoom::update_readout() {
    if (!_room || !isVisible()) return;
    const RoomInfo& room = *_room;
    const int n = room.options().player_count();
    const int players = room.players_size();
    const int ready = ready_count(room);
    const bool me_ready = i_am_ready();
    const qint64 now = Clock::instance().now_ms();
    // Shows players against seats, while the line below may count ready players against the same
    // seats.
    _count->set_text(QStringLiteral("%1/%2").arg(players).arg(n));
    QString state, sub, hint;
    if (!is_full(room) && tier_room()) {
        // Advances one step per 500 ms, the same pace as tick(). At now = 1000 the remainder is 2,
        // so three dots; at 1500 it is 0, so one dot and two spaces. The string keeps three
        // characters in each case.
        const int dots = 1 + int((now / 500) % 3);
        state = QStringLiteral("正在为你匹配牌友") + QString(dots, u'.') + QString(3 - dots, u' ');
        // Whole seconds, rounded down: 12700 ms reads as 12.
        sub = QStringLiteral("已等 %1 秒").arg((now - _wait_since) / 1000);
        hint = me_ready ? QStringLiteral("已准备，匹配到的牌友坐满就开打")
                        : QStringLiteral("匹配到的牌友会自动坐下；先点「准备」，人齐就开打");
    } else if (!is_full(room)) {
        // At least 1, as a full room doesn't get here.
        state = QStringLiteral("还差 %1 人").arg(n - players);
        hint = QStringLiteral("点「邀请好友」把房号发给朋友，或等别人从房间列表加入");
    } else if (ready < n) {
        state = QStringLiteral("人齐了");
        sub = QStringLiteral("%1/%2 已准备").arg(ready).arg(n);
        hint = me_ready ? QStringLiteral("人齐了，等其他人准备…")
                        : QStringLiteral("人齐了！点「准备」，所有人都准备后自动开局");
    } else {
        state = QStringLiteral("马上开局");
        hint = QStringLiteral("都准备好了，马上开局…");
    }
    _state->set_text(state);
    _sub->set_text(sub);
    _sub->setVisible(!sub.isEmpty());
    _hint->set_text(hint);
    // The readout is centred on the table; its width follows its lines.
    place_later();
}

QCoro::Task<> WaitRoom::toggle_ready() {
    QPointer<WaitRoom> self(this);
    // Fixed before the wait, because a render may change my flag in the meantime and the sound
    // below must match what was asked.
    const bool wanted = !i_am_ready();
    ReqReady req;
    req.set_ready(wanted);
    auto asking = Net::instance().request(Cmd::READY_REQ, &req);
    auto resp = message_cast<RespReady>(co_await std::move(asking));
    // A missing reply ends quietly. The widget is tested before its scene, and one that was taken
    // off the scene shows nothing for a late reply.
    if (!resp || !self || !self->scene()) co_return;
    if (resp->ret() == SUCCESS) {
        if (wanted) Sfx::play(QStringLiteral("ready"));
    } else if (resp->ret() == WALLET_INSUFFICIENT) {
        // Too little money leads to the deposit offer instead of a plain warning.
        if (UI* ui = UI::find()) (void)ui->offer_deposit(QStringLiteral("准备"));
    } else {
        toast(RetText::of(resp->ret()), QStringLiteral("warn"));
    }
}

QCoro::Task<> WaitRoom::leave_room() {
    QPointer<WaitRoom> self(this);
    ReqLeaveRoom req;
    auto asking = Net::instance().request(Cmd::LEAVE_ROOM_REQ, &req);
    auto resp = message_cast<RespLeaveRoom>(co_await std::move(asking));
    // No reply is treated as a failed leave, so the room is kept and the player sees a message.
    const int ret = resp ? int(resp->ret()) : int(SYSTEM_ERROR);
    if (ret != SUCCESS) {
        toast(RetText::of(ret), QStringLiteral("warn"));
        co_return;
    }
    // Done even if the widget has gone by now: the server has let me out, and the session must not
    // keep the room.
    Session::instance().clear_room();
    // Last, since a listener may delete the widget in answer to the signal.
    if (self) Q_EMIT self->left();
}

// --- Clipboard ---

void WaitRoom::copy_room_id() {
    if (!_room) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(_room->room_id()));
    toast(QStringLiteral("房号已复制"), QStringLiteral("ok"));
}

void WaitRoom::copy_invite() {
    // Before the first render there is no room to describe, so the clipboard keeps what it has.
    if (!_room) return;
    const QString game = Session::instance().cache.game_name(QStringLiteral("麻将"));
    QGuiApplication::clipboard()->setText(invite_text(*_room, game));
    toast(QStringLiteral("邀请已复制，发给好友：场次页点「输入房号」就能进"), QStringLiteral("ok"));
}
