/*
 * Builds the lobby in code and keeps its tier cards current from three sources: the stakes in the
 * session cache or the wallet reply, the balance in the session, and room counts fetched every few
 * seconds. New counts or a new balance only refresh the cards, while new tiers rebuild them and
 * lay them out again. The coroutines hold a QPointer to the scene and test it after each wait,
 * since the screen may be gone by then. Leaving goes through SceneFade, and what the room list
 * needs is left in the session cache first.
 */
#include "scenes/lobby/game_lobby_scene.h"

#include "core/autopilot.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/money.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/lobby/create_room_dialog.h"
#include "scenes/lobby/friend_bar.h"
#include "scenes/lobby/keypad.h"
#include "scenes/lobby/pin_pad.h"
#include "scenes/lobby/room_actions.h"
#include "scenes/lobby/tier_card.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "stage/stage.h"
#include "stage/theme_keys.h"
#include "ui/controls/felt_backdrop.h"
#include "ui/controls/fx.h"
#include "ui/input/safe_area.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsGridLayout>
#include <QGraphicsScene>
#include <QtDebug>

#include <algorithm>

using namespace mahjong;
using Nodes::named;

namespace {

constexpr qreal GRID_SPACING = 18;
constexpr qreal TOP_H = 48;
const QString CLICK = QStringLiteral("ui-click");

void style_back(Button* b) {
    b->set_icon(QStringLiteral("assets/icons/back_white.svg"));
    b->setMinimumSize(TOP_H, TOP_H);
    b->setMaximumSize(TOP_H, TOP_H);
    b->set_focusable(false);
    for (const QString& state : {ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED, ThemeKey::DISABLED}) {
        const double a = state == ThemeKey::HOVER ? 0.45 : state == ThemeKey::PRESSED ? 0.2 : 0.32;
        StyleBox box = UIStyle::flat(Colors::at_alpha(Qt::black, a), 999, Colors::at_alpha(Palette::GOLD, 0.8), 2);
        // Margins of 12 on both sides leave 24 of the 48-wide key for the icon.
        box.margins = QMarginsF(12, 12, 12, 12);
        b->add_style_override(state, box);
    }
}

void style_balance(Button* b) {
    b->set_icon(QStringLiteral("assets/icons/coin.svg"));
    b->add_constant_override(ThemeKey::ICON_MAX_WIDTH, 26);
    b->add_constant_override(ThemeKey::H_SEPARATION, 8);
    b->set_focusable(false);
    b->setMinimumHeight(TOP_H - 4);
    for (const QString& state : {ThemeKey::NORMAL, ThemeKey::HOVER, ThemeKey::PRESSED, ThemeKey::DISABLED}) {
        StyleBox box = UIStyle::flat(Colors::at_alpha(Qt::black, state == ThemeKey::HOVER ? 0.4 : 0.3), 999,
                                     Palette::LINE, 1);
        box.margins = QMarginsF(10, 6, 20, 6);
        b->add_style_override(state, box);
    }
    // Each state has its own colour key, so gold is set for all four and not for the resting state
    // alone.
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        b->add_color_override(QString::fromLatin1(c), Palette::GOLD);
    UIStyle::font(b, Palette::FONT_NUM, 18);
}

}  // namespace

GameLobbyScene::GameLobbyScene(QGraphicsItem* parent) : Screen(parent) {
    set_theme(Themes::dark());
    set_fill_parent(true);
    // start() fills and connects the controls that build() creates, so the two cannot change
    // places.
    build();
    start();
}

GameLobbyScene::~GameLobbyScene() = default;

// Creates the controls without any session data. Siblings with equal z values stack in order of
// creation, so the title plate lies over the header row, and the keypad and the dialog, made last,
// lie over everything else.
void GameLobbyScene::build() {
    new FeltBackdrop(this);
    _margin = named(new BoxContainer(Qt::Vertical, this), QStringLiteral("Margin"));
    Nodes::fill_parent(_margin);
    _margin->set_spacing(14);

    _top = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Top"));
    _top->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _top->setMaximumWidth(QWIDGETSIZE_MAX);
    _back = named(new Button, QStringLiteral("Back"));
    style_back(_back);
    _top->add(_back, 0, Qt::AlignVCenter);
    _top->add_stretch();
    _balance = named(new Button(Money::fmt(0)), QStringLiteral("Balance"));
    style_balance(_balance);
    _top->add(_balance, 0, Qt::AlignVCenter);
    _top->setMinimumHeight(TOP_H);
    _margin->add(_top, 0, Qt::Alignment());

    // Placed by hand over the header row: centred, or just after the back key in portrait.
    _title_plate = named(new PanelContainer(this), QStringLiteral("TitlePlate"));
    StyleBox plate = UIStyle::pill(Colors::at_alpha(QColor(0x0d, 0x1f, 0x18), 0.8));
    plate.border_color = Palette::LINE;
    plate.border = QMargins(1, 1, 1, 1);
    plate.margins = QMarginsF(28, 4, 28, 6);
    _title_plate->add_style_override(ThemeKey::PANEL, plate);
    // The plate overlaps the header row, so it must not take clicks meant for the keys beneath it.
    _title_plate->set_mouse_filter(MouseFilter::IGNORE);
    _title = named(new Label, QStringLiteral("Title"));
    _title->set_variant(Variant::TITLE_LABEL);
    UIStyle::font_color(_title, Palette::GOLD);
    _title->set_mouse_filter(MouseFilter::IGNORE);
    _title_plate->add(_title, 0, Qt::AlignCenter);

    _scroll = named(new ScrollBox, QStringLiteral("Scroll"));
    _scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _body = named(_scroll->content(), QStringLiteral("Body"));
    _body->set_spacing(GRID_SPACING);
    _body->set_margins(0, 4, 0, 12);
    _grid = named(new Control, QStringLiteral("Tiers"));
    _grid->set_mouse_filter(MouseFilter::PASS);
    _grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _grid->setMaximumWidth(QWIDGETSIZE_MAX);
    _body->add(_grid, 0, Qt::Alignment());
    _friend_bar = new FriendBar;
    _friend_bar->set_title(QStringLiteral("好友房"));
    _body->add(_friend_bar, 0, Qt::Alignment());
    _margin->add(_scroll, 1, Qt::Alignment());

    _keypad = new Keypad(this);
    _dialog = new CreateRoomDialog(this);
}

// Puts known data on screen first and lets the network catch up. The coroutines called here run at
// once up to their first wait and then go on by themselves, so none of them holds up the rest of
// the setup.
void GameLobbyScene::start() {
    Fx::fade_in(this);
    SafeArea::apply(_margin);

    SessionCache& cache = Session::instance().cache;
    _game_id = cache.game_id(SessionCache::DEFAULT_GAME_ID);
    _title->set_text(cache.game_name(_game_id));
    Sfx::attach(this);
    cache.set_table_back_scene(PATH);

    // The default is written back, so that other readers of the cache work with the same multiple
    // as this screen.
    if (!cache.has(SessionCache::ROUND_CAP_MULT)) cache.set_round_cap_mult(FALLBACK_ROUND_CAP);
    // A multiple of 0 would make every entry amount 0 and every card look affordable.
    _mult = std::max(1, cache.round_cap_mult());
    _tiers = cache.base_tiers();
    if (_tiers.isEmpty()) _tiers = FALLBACK_BASE_TIERS;
    cache.set_base_tiers(_tiers);

    // Answered whenever it comes; the cards stand on the tiers known meanwhile.
    request_wallet_config();

    connect(_friend_bar->create_button(), &Button::clicked, this, &GameLobbyScene::open_create);
    connect(_friend_bar->room_code_button(), &Button::clicked, this, &GameLobbyScene::open_keypad);
    connect(_back, &Button::clicked, this, [] {
        Sfx::play(CLICK);
        SceneFade::change(UI::instance().host(), HALL_PATH);
    });
    connect(_keypad, &Keypad::join_requested, this, [this](const QString& code) { join_by_number(code); });
    connect(_dialog, &CreateRoomDialog::created, this, &GameLobbyScene::enter_table);
    Fx::press(_back);
    refresh_balance();

    EventBus& bus = EventBus::instance();
    // The balance also decides which cards can be afforded, so the cards are refreshed along with
    // the label.
    connect(&bus, &EventBus::wallet_changed, this, [this] {
        refresh_balance();
        refresh_cards();
    });
    connect(&bus, &EventBus::room_updated, this, [this] {
        // A room notice alone does not open the table: the session must also say the player is in
        // a room, and this screen must be showing.
        if (is_shown() && Session::instance().in_room()) enter_table();
    });

    build_cards();
    apply_layout();

    // The loop sleeps before its first fetch, so without this call the cards would show zero
    // counts for the first five seconds.
    fetch_counts();
    refresh_loop();

    Autopilot::arm(this, QStringLiteral("lobby"));
    run_automation();
}

// Replaces the provisional tiers and multiple with the server's. On failure the cards stay as they
// are and a toast says so; a reply that comes after the screen has gone is dropped before any
// member is touched.
QCoro::Task<> GameLobbyScene::request_wallet_config() {
    QPointer<GameLobbyScene> self(this);
    Net& net = Net::instance();
    const MessagePtr req = net.new_message(Cmd::WALLET_CONFIG_REQ);
    // Only a raw pointer is passed on; `req` stays in the coroutine's frame and so outlives the
    // wait.
    auto asking = net.request(Cmd::WALLET_CONFIG_REQ, req.get());
    auto resp = message_cast<RespWalletConfig>(co_await std::move(asking));
    if (!self || !is_shown()) co_return;
    if (!resp || resp->ret() != SUCCESS) {
        UI::instance().toast(QStringLiteral("底注档位拉取失败，先用默认档位"), QStringLiteral("warn"));
        co_return;
    }
    // No tiers named: the ones in use stay, and so does their multiple.
    if (resp->base_tiers_micro().empty()) co_return;
    SessionCache& cache = Session::instance().cache;
    // Set before the cards are rebuilt, because each card's entry amount is worked out from it:
    // twice the multiple means twice the entry.
    _mult = std::max(1, resp->round_cap_mult());
    cache.set_round_cap_mult(_mult);
    _tiers = QList<qint64>(resp->base_tiers_micro().begin(), resp->base_tiers_micro().end());
    cache.set_base_tiers(_tiers);
    build_cards();
    // The new cards belong to no layout until this call puts them in a fresh grid.
    apply_layout();
}

QCoro::Task<> GameLobbyScene::fetch_counts() {
    // The loop does not wait for a fetch to end, so a slow one may still be out when the next is
    // due; that next one is skipped.
    if (_fetching) co_return;
    _fetching = true;
    QPointer<GameLobbyScene> self(this);
    auto fetching = RoomActions::fetch_rooms(_game_id, 0);
    const auto rooms = co_await std::move(fetching);
    if (!self) co_return;
    // Cleared before the checks below, so that a failed fetch does not block all later ones.
    _fetching = false;
    // A failed fetch keeps what is shown.
    if (!is_shown() || !rooms) co_return;
    // Tallied from nothing each time, so a stake whose rooms have all closed drops back to zero.
    // Two rooms at one base with 3 and 1 players give rooms = 2 and players = 4.
    QHash<qint64, Count> counts;
    for (const RoomInfo& r : *rooms) {
        Count& c = counts[r.options().base_micro()];
        ++c.rooms;
        c.players += r.players_size();
    }
    _counts = counts;
    refresh_cards();
}

// Ends for good once the screen is no longer shown. While it is merely invisible, the loop keeps
// its rhythm and only leaves out the fetch.
QCoro::Task<> GameLobbyScene::refresh_loop() {
    QPointer<GameLobbyScene> self(this);
    for (;;) {
        co_await Clock::instance().sleep(qint64(ROOM_REFRESH_SEC * 1000));
        if (!self || !is_shown()) co_return;
        if (isVisible()) fetch_counts();
    }
}

// Makes one card per tier, in the order of _tiers. A card reports its index when chosen, so any
// change to _tiers must be followed by a rebuild, or a card would open the wrong stake.
void GameLobbyScene::build_cards() {
    for (TierCard* c : std::as_const(_cards)) UIStyle::drop(c);
    _cards.clear();
    for (int i = 0; i < _tiers.size(); ++i) {
        auto* card = new TierCard(i, _tiers[i], _grid);
        connect(card, &TierCard::chosen, this, [this](int index) { open_room_list(index); });
        _cards << card;
    }
    refresh_cards();
}

void GameLobbyScene::refresh_cards() {
    const qint64 available = Session::instance().available_micro;
    for (TierCard* card : std::as_const(_cards)) {
        const qint64 entry = entry_of(card->base());
        // A balance exactly equal to the entry is enough.
        card->set_entry(entry, available >= entry);
        // A stake without rooms has no record, and value() then gives a Count of zeros.
        const Count c = _counts.value(card->base());
        card->set_counts(c.rooms, c.players);
    }
}

void GameLobbyScene::refresh_balance() { _balance->set_text(Money::fmt(Session::instance().available_micro)); }

// Leaves the stake and the mode in the cache for the room list, then changes to it. Both must be
// written before the change starts.
void GameLobbyScene::open_room_list(int index, const QString& mode) {
    // With no tiers the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (_tiers.isEmpty()) return;
    Sfx::play(CLICK);
    // The automation may name a tier that is not there: 7 with four tiers opens index 3.
    index = std::clamp(index, 0, int(_tiers.size()) - 1);
    SessionCache& cache = Session::instance().cache;
    cache.set_room_list_base(_tiers[index]);
    cache.set_room_list_auto(mode);
    SceneFade::change(UI::instance().host(), ROOM_LIST_PATH);
}

void GameLobbyScene::open_create() {
    Sfx::play(CLICK);
    // Tiers and multiple are read at the click, so the dialog gets whatever the wallet reply has
    // put in place by then.
    QVariantList counts;
    for (int n : Session::instance().cache.player_counts()) counts << n;
    QVariantList tiers;
    for (qint64 t : std::as_const(_tiers)) tiers << t;
    _dialog->open({{QStringLiteral("game_id"), _game_id},
                   {QStringLiteral("counts"), counts},
                   {QStringLiteral("tiers"), tiers},
                   {QStringLiteral("base"), qint64(0)},
                   {QStringLiteral("tier"), -1},
                   {QStringLiteral("round_cap"), _mult}});
}

void GameLobbyScene::open_keypad() {
    Sfx::play(CLICK);
    _keypad->open();
}

// Takes the code by value: the coroutine outlives the signal's argument, and a reference to it
// would dangle after the first wait. The keypad is closed while the attempt runs and comes back
// only if the player did not get in.
QCoro::Task<> GameLobbyScene::join_by_number(QString code) {
    QPointer<GameLobbyScene> self(this);
    Sfx::play(CLICK);
    _keypad->close();
    auto joining = RoomActions::join_flow(this, code, false, _keypad->join_button());
    const bool in = co_await std::move(joining);
    if (!self || !is_shown()) co_return;
    if (in) enter_table();
    else _keypad->reopen();
}

void GameLobbyScene::enter_table() { SceneFade::change(UI::instance().host(), TABLE_PATH); }

// One press closes one layer, and true means the press was used up. A password pad that has
// already finished is passed over, so the press goes to the layer below it.
bool GameLobbyScene::go_back() {
    if (auto* pad = Nodes::find<PinPad>(this, QStringLiteral("PinPad")); pad && !pad->finished()) {
        pad->cancel();
        return true;
    }
    if (_keypad->isVisible()) {
        _keypad->close();
        return true;
    }
    if (_dialog->is_open()) {
        _dialog->close();
        return true;
    }
    return false;
}

// Takes at most one path, and the order of the tests is the order of priority: the create dialog,
// a quick tier, creating from the room list, the plain room list, then a join by number.
QCoro::Task<> GameLobbyScene::run_automation() {
    if (!Autopilot::auto_enter_game()) co_return;
    QPointer<GameLobbyScene> self(this);
    co_await Clock::instance().sleep(qint64(AUTO_DELAY * 1000));
    if (!self || !is_shown()) co_return;
    if (const int players = Autopilot::auto_create(); players > 0) {
        open_create();
        _dialog->preset(players, QString());
        co_await Clock::instance().sleep(600);
        // The screen may have changed during each wait, so the test is repeated before the dialog
        // is touched again.
        if (!self || !is_shown()) co_return;
        auto shooting = Autopilot::shot(this, QStringLiteral("lobby-sheet"));
        co_await std::move(shooting);
        if (self && is_shown()) _dialog->confirm();
        co_return;
    }
    if (const int tier = Autopilot::auto_tier(); tier >= 0) {
        open_room_list(tier, QStringLiteral("quick"));
        co_return;
    }
    if (Autopilot::auto_create_room().first > 0) {
        // The room list setting may be negative here, in which case the first tier is used. This
        // test has to stand before the next one, which reads the same setting and would open the
        // list without creating.
        open_room_list(std::max(0, Autopilot::auto_roomlist()), QStringLiteral("create"));
        co_return;
    }
    if (const int tier = Autopilot::auto_roomlist(); tier >= 0) {
        open_room_list(tier);
        co_return;
    }
    // The table opens on the room notice that follows a join.
    RoomActions::join_flow(this, Autopilot::auto_join(), false);
}

bool GameLobbyScene::portrait() const {
    // The UI's answer comes first, then the stage's; with neither at hand the layout counts as
    // landscape.
    if (UI* ui = UI::find()) return ui->is_portrait();
    const Stage* st = stage();
    return st && st->is_portrait();
}

// Takes the bar out of the body if it is there, then puts it back at the end unless it is bound
// for a grid cell. Removing first keeps repeated layout passes from adding it twice. With
// `in_cell` the bar is left without a layout, and the caller must place it.
void GameLobbyScene::dock_friend_bar(bool in_cell) {
    QGraphicsLinearLayout* body = _body->box_layout();
    for (int i = 0; i < body->count(); ++i)
        if (body->itemAt(i) == _friend_bar) {
            body->removeAt(i);
            break;
        }
    _friend_bar->set_docked_in_cell(in_cell);
    if (!in_cell) _body->add(_friend_bar, 0, Qt::Alignment());
}

// Lays out cards, friend bar and header for the present size and orientation. It starts afresh
// each time, so it can be called after any change.
void GameLobbyScene::apply_layout() {
    if (!_grid) return;
    const bool port = portrait();
    QSizeF view = size();
    // Before the scene has a size of its own, the stage's is used, and failing that a fixed one.
    if (view.isEmpty()) view = stage() ? stage()->sceneRect().size() : QSizeF(1280, 720);
    // 1280 by 720 is about 1.78 and gives one row with all the cards; 1024 by 768 is about 1.33
    // and gives rows of three.
    const bool narrow = view.height() > 0 && view.width() / view.height() < 1.5;
    const int n = int(_cards.size());
    const int columns = port ? 2 : narrow ? 3 : std::max(1, n);
    // An odd number of cards leaves a free cell in the two portrait columns, and the bar fills it:
    // with 5 cards it goes to row 2, column 1. With 4 it stays below the grid.
    const bool in_cell = port && n % 2 == 1;

    // A fresh grid each time: a grid keeps the columns of a wider one. It replaces the old
    // one before the friend bar moves, so that no two layouts hold the bar at once.
    auto* grid = new QGraphicsGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(GRID_SPACING);
    _grid->setLayout(grid);
    dock_friend_bar(in_cell);
    for (int i = 0; i < n; ++i) {
        TierCard* card = _cards[i];
        card->set_portrait(port);
        const qreal least = port ? 236 : 250;
        // Portrait sets no least width, so that two columns fit a narrow screen. Height follows
        // the content once that passes the floor: in portrait 200 gives 236, and 270 stays 270.
        card->setMinimumSize(port ? 0 : 180, std::max(least, card->content_height()));
        grid->addItem(card, i / columns, i % columns);
    }
    if (in_cell) {
        _friend_bar->setParentItem(_grid);
        grid->addItem(_friend_bar, n / columns, n % columns);
    }
    // Columns of one width: the grid would otherwise widen the one whose content asks most.
    qreal least = 0;
    // The widest minimum is applied to all columns: 180, 210 and 180 give 210 each, and equal
    // stretch shares out the rest.
    for (int i = 0; i < grid->count(); ++i)
        least = std::max(least, grid->itemAt(i)->effectiveSizeHint(Qt::MinimumSize).width());
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretchFactor(c, 1);
        grid->setColumnMinimumWidth(c, least);
        grid->setColumnPreferredWidth(c, least);
    }
    _friend_bar->set_portrait(port);

    UIStyle::font(_title, Palette::FONT_TITLE, port ? 24 : 30);
    UIStyle::font_color(_title, Palette::GOLD);
    // The window's own width: the design width never drops below the portrait one.
    const qreal window_w = stage() ? stage()->viewport()->width() : view.width();
    // Only a portrait window under 420 wide, such as 390, loses the balance, which leaves the
    // title more room.
    _balance->setVisible(!(port && window_w < 420));
    _scroll->refresh();
    QPointer<GameLobbyScene> self(this);
    // The title is placed from the positions of the keys beside it, which the layouts settle only
    // after this call. The scene may be destroyed in between, hence the guarded pointer.
    Clock::instance().defer([self] {
        if (self) self->place_title();
    });
}

void GameLobbyScene::place_title() {
    constexpr qreal GAP = 12;
    _title_plate->resize(_title_plate->effectiveSizeHint(Qt::PreferredSize));
    const QRectF back = _back->mapRectToItem(this, _back->rect());
    // Without the balance, the row's own right edge is the limit. That geometry is in the
    // coordinates of _margin, so it is mapped from there.
    const qreal right = _balance->isVisible() ? _balance->mapRectToItem(this, _balance->rect()).left()
                                              : _margin->mapRectToItem(this, _top->geometry()).right();
    const QSizeF plate = _title_plate->size();
    const bool port = portrait();
    const qreal centre = size().width() / 2;
    // A long game name shrinks the plate rather than run under the keys beside it.
    const qreal room = port ? right - GAP - (back.right() + GAP)
                            : 2 * std::min(centre - back.right() - GAP, right - GAP - centre);
    // Without positive room the scale stays 1, as zero or less would make the plate vanish or
    // flip.
    const qreal scale = plate.width() > room && room > 0 ? room / plate.width() : 1.0;
    // Shrinking keeps the pivot in place: the left edge in portrait, so the plate still starts
    // just after the back key, and the middle otherwise, so it stays centred.
    _title_plate->set_pivot(QPointF(port ? 0 : plate.width() / 2, plate.height() / 2));
    _title_plate->setScale(scale);
    const qreal x = port ? back.right() + GAP : centre - plate.width() / 2;
    _title_plate->setPos(x, back.center().y() - plate.height() / 2);
}

// Null while the item is in no scene, or in one that no Stage shows; callers have to allow for
// that.
Stage* GameLobbyScene::stage() const {
    if (!scene()) return nullptr;
    for (QGraphicsView* v : scene()->views())
        if (auto* s = qobject_cast<Stage*>(v)) return s;
    return nullptr;
}

QVariant GameLobbyScene::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSceneHasChanged) {
        // The former stage is let go first, or its resizes would still lay out a screen that has
        // moved elsewhere. On removal from a scene the new stage is null and nothing is connected.
        if (_stage) disconnect(_stage, nullptr, this, nullptr);
        _stage = stage();
        if (_stage) connect(_stage, &Stage::resized, this, &GameLobbyScene::apply_layout);
        apply_layout();
    }
    return Screen::itemChange(change, value);
}
