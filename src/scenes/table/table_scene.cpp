/*
 * Builds the table screen and joins its parts, for a live game or a replay. Events enter through
 * the intake, which changes the shared _state and then signals render_table(); that redraws the
 * board, the action bar and the HUD from the state. In a live game the controls' signals go to
 * TableFlow, while a replay is fed by replay_feed() and replay_rebuild(). build() must finish
 * before either start routine runs, since both use the widgets and wiring it makes. leave() closes
 * the intake and stops the frame tick, and active() is false from then on.
 */
#include "scenes/table/table_scene.h"

#include "core/app_config.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/session.h"
#include "net/net.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/cues/table_cues.h"
#include "scenes/table/emotes/table_emotes.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/table_autopilot.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/table_guide.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/center_info.h"
#include "scenes/table/views/river_view.h"
#include "scenes/table/views/seat_view.h"
#include "scenes/table/views/settle_panel.h"
#include "scenes/table/views/table_hud.h"
#include "scenes/table/views/ting_panel.h"
#include "scenes/table/waiting/wait_room.h"
#include "scenes/table/views/table_skin.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/frame_clock.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/stage.h"
#include "ui/input/phone_text.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsScene>
#include <QGraphicsView>

using namespace mahjong;
using Nodes::named;

namespace {

// Paints nothing itself and ignores the mouse, so it can lie over other items without taking their
// clicks.
Control* plain(const QString& name, QGraphicsItem* parent) {
    auto* c = named(new Control(parent), name);
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    c->setFlag(QGraphicsItem::ItemHasNoContents);
    return c;
}

// Siblings of equal z stack in the order they are created, so the order of the layer() calls in
// build() decides which one covers which.
Control* layer(const QString& name, QGraphicsItem* parent) {
    Control* c = plain(name, parent);
    Nodes::fill_parent(c);
    return c;
}

}  // namespace

// The phone layout is chosen before build(), so that the widgets made there already meet the right
// setting. A replay starts inside the constructor; a live table waits for a deferred call.
TableScene::TableScene(std::optional<Replay> replay, QGraphicsItem* parent)
    : Screen(parent), _replay(std::move(replay)) {
    set_theme(Themes::dark());
    set_fill_parent(true);
    if (UI* ui = UI::find()) TableLayout::use_phone(ui->is_phone());
    build();
    Sfx::attach(this);
    if (_replay) {
        start_replay();
        return;
    }
    // Start-up may leave at once (no room), which waits until the host has put us on show.
    QPointer<TableScene> self(this);
    Clock::instance().defer([self] {
        // The screen may be destroyed or taken off show before this runs. The live start is then
        // dropped, and nothing here tries it again.
        if (self && self->is_shown()) self->start_live();
    });
}

// leave() returns at once if the screen has already left, so calling it here is harmless after an
// ordinary exit.
TableScene::~TableScene() {
    leave();
    // The base tears the panel down after this body; its hiding would reach us.
    if (_settle_panel) disconnect(_settle_panel, &QGraphicsObject::visibleChanged, nullptr, nullptr);
    // The board's parts go before the HUD under it; one leaving may still ask it to place its hint.
    if (_hud) _hud->detach();
}

// Creates every widget, then the skin's styling, then the intake, the flow and the wiring. The
// order matters twice: later siblings cover earlier ones, and the connections at the end need the
// objects made before them.
void TableScene::build() {
    // The skin is the felt under everything; it dresses the controls once they exist.
    _skin = new TableSkin(this);
    if (UI* ui = UI::find()) _skin->set_phone(ui->is_phone());
    layer(QStringLiteral("Frame"), this);
    layer(QStringLiteral("Vignette"), this);

    _board = new TableBoard(this);
    // The badges lie above the HUD.
    _hud = new TableHud(_board);
    _action_bar = new ActionBar(_board);
    _hud->setup(this);
    // Over the HUD and the badges.
    _ting = new TingPanel(_board);
    // Passed as callables, not as rectangles, so that the answers are current whenever the panel
    // asks.
    _ting->set_space([this](bool with_hand) { return _board->obstacles(with_hand); },
                     [this] { return _hud->reserved_rects(); });
    // Both signals are needed: moving or resizing the panel changes its geometry, but hiding it
    // may leave the geometry as it was.
    connect(_ting, &QGraphicsWidget::geometryChanged, _hud, &TableHud::replace_hint);
    connect(_ting, &QGraphicsObject::visibleChanged, _hud, &TableHud::replace_hint);

    _win_banner = named(new Label(QString(), this), QStringLiteral("WinBanner"));
    UIStyle::font(_win_banner, Palette::FONT_TITLE, 40);
    UIStyle::font_color(_win_banner, Palette::GOLD);

    _wait_root = new WaitRoom(this);
    _wait_root->hide();

    _dismiss_popup = layer(QStringLiteral("DismissPopup"), this);
    // Made before the card, so the half-transparent black lies beneath it and above the table.
    named(new ColorRect(Colors::at_alpha(QColor(Qt::black), 0.5), _dismiss_popup),
          QStringLiteral("PopupDim"))
        ->set_fill_parent(true);
    auto* card = named(new PanelContainer(_dismiss_popup), QStringLiteral("PopupCard"));
    card->set_spacing(12);
    auto* title = named(new Label(QStringLiteral("解散房间"), card), QStringLiteral("PopupTitle"));
    // As wide as the card, so that a changed title stays centred.
    title->set_alignment(Qt::AlignCenter);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->add(title);
    card->add(named(new Label(QString(), card), QStringLiteral("PopupProgress")));
    auto* row = named(new BoxContainer(Qt::Horizontal, card), QStringLiteral("PopupRow"));
    row->set_spacing(16);
    row->add(named(new Button(QStringLiteral("同 意"), row), QStringLiteral("PopupAgree")));
    row->add(named(new Button(QStringLiteral("拒 绝"), row), QStringLiteral("PopupRefuse")));
    card->add(row);

    // Made after the dismiss popup and so stacked over it. The animation layer follows and lies
    // higher still; as it ignores the mouse, the panel's buttons stay within reach.
    _settle_panel = new SettlePanel(this);
    _anim_layer = layer(QStringLiteral("AnimLayer"), this);

    _dismiss_popup->hide();
    _board->auto_overlay()->hide();
    _win_banner->hide();

    // The popup's parts are not kept as members but looked up by name. The names must match those
    // given above, and wire_live() looks up the two buttons again by the same strings.
    const auto find_button = [&](const QString& name) {
        return Nodes::find<Button>(_dismiss_popup, name);
    };
    const auto find_label = [&](const QString& name) {
        return Nodes::find<Label>(_dismiss_popup, name);
    };
    // Runs after all these controls exist, because it is handed their pointers.
    _skin->apply({.board = _board,
                  .room_tag = _board->room_tag(),
                  .auto_btn = _board->auto_button(),
                  .dismiss_btn = _board->dismiss_button(),
                  .exit_btn = _board->exit_button(),
                  .popup_agree = find_button(QStringLiteral("PopupAgree")),
                  .popup_refuse = find_button(QStringLiteral("PopupRefuse")),
                  .popup_title = find_label(QStringLiteral("PopupTitle")),
                  .popup_progress = find_label(QStringLiteral("PopupProgress")),
                  .dismiss_popup = _dismiss_popup,
                  .center = _board->center(),
                  .win_banner = _win_banner,
                  .auto_overlay = _board->auto_overlay()});

    // The seat is passed as a callable because a live seat comes from the session and is read anew
    // at each call. The state is shared by reference: what the intake applies is what
    // render_table() draws.
    _intake = new TableIntake(
        _state, _replay ? TableIntake::Mode::REPLAY : TableIntake::Mode::LIVE,
        [this] { return my_seat(); }, this);
    _intake->set_views(this);
    _intake->set_cue_speed(_cue_speed);
    _flow = new TableFlow(*this);
    connect(_intake, &TableIntake::render_table, this, &TableScene::render_table);
    connect(_intake, &TableIntake::win_hold, _flow, &TableFlow::start_win_hold);
    connect(_settle_panel, &SettlePanel::continue_pressed, _flow, &TableFlow::round_card_closed);
    wire_cues();
    // A replay skips this, so it has no autopilot and no emotes. Code that touches _autopilot must
    // stay on live paths or test the pointer first.
    if (!_replay) wire_live();
    if (FrameClock* clock = FrameClock::instance())
        _frame_link = connect(clock, &FrameClock::frame, this, &TableScene::on_frame);
}

// Connects what the player can press, and what follows from it, mostly to _flow. The room and
// settlement signals are connected later, in start_live().
void TableScene::wire_live() {
    TableFlow* flow = _flow;
    connect(_board, &TableBoard::hand_tile_pressed, flow, &TableFlow::press_view);
    connect(_board, &TableBoard::auto_overlay_pressed, flow, [this, flow] {
        // A press on the overlay may only switch auto play off. Without the test, a press arriving
        // when it is already off would switch it on. The range check covers a missing seat and a
        // state that has no seats yet.
        const int me = my_seat();
        if (me >= 0 && me < _state.auto_play.size() && _state.auto_play[me])
            flow->toggle_auto_play();
    });
    connect(_board->auto_button(), &Button::clicked, flow, &TableFlow::toggle_auto_play);
    // Asking for a dismissal is the same call as agreeing to one in the popup.
    connect(_board->dismiss_button(), &Button::clicked, flow, [flow] { flow->vote_dismiss(true); });
    connect(_board->exit_button(), &Button::clicked, flow, &TableFlow::escape);
    if (auto* b = Nodes::find<Button>(_dismiss_popup, QStringLiteral("PopupAgree")))
        connect(b, &Button::clicked, flow, [flow] { flow->vote_dismiss(true); });
    if (auto* b = Nodes::find<Button>(_dismiss_popup, QStringLiteral("PopupRefuse")))
        connect(b, &Button::clicked, flow, [flow] { flow->vote_dismiss(false); });
    connect(_action_bar, &ActionBar::chosen, flow,
            [flow](int action, int tile, const QList<int>& tiles) {
                flow->send_action(action, tile, tiles);
            });
    connect(_settle_panel, &SettlePanel::back_hall_pressed, flow, &TableFlow::back_to_hall);
    connect(_hud, &TableHud::discard_pressed, flow, &TableFlow::discard_selected);
    connect(_hud, &TableHud::cancel_pressed, flow, &TableFlow::cancel_selection);
    connect(flow, &TableFlow::selection_changed, _hud, &TableHud::refresh);
    connect(flow, &TableFlow::selection_changed, this, &TableScene::refresh_ting);
    connect(_wait_root, &WaitRoom::left, flow, &TableFlow::back_to_hall);
    connect(_wait_root, &WaitRoom::dismiss_requested, flow, &TableFlow::wait_dismiss);
    connect(flow, &TableFlow::match_settled, _hud, &TableHud::match_done);
    auto* emotes = new TableEmotes(this);
    emotes->setup(this);
    // The signal comes for hiding as well as showing, hence the test: the emote panel closes only
    // when the round card appears.
    connect(_settle_panel, &QGraphicsObject::visibleChanged, emotes, [this, emotes] {
        if (_settle_panel->isVisible()) emotes->close_panel();
    });
    _autopilot = new TableAutopilot(this);
    _autopilot->setup(this);
    connect(flow, &TableFlow::match_settled, _autopilot, &TableAutopilot::match_settled);
    // Uses cues_kept and not play_cues, so the autopilot also hears of cues from batches too large
    // to animate.
    connect(_intake, &TableIntake::cues_kept, _autopilot, [this](const QList<TableCue>& cues) {
        for (const TableCue& c : cues) _autopilot->cue(c.kind);
    });
}

// Hides the controls that act on a live game. The state gets its seats before render_room(), which
// in a replay ends by drawing the table from that state.
void TableScene::start_replay() {
    for (Control* c : {static_cast<Control*>(_board->auto_button()),
                       static_cast<Control*>(_board->dismiss_button()),
                       static_cast<Control*>(_board->exit_button()), static_cast<Control*>(_action_bar)})
        c->hide();
    _state.reset(_replay->room.options().player_count());
    render_room();
}

// Connects the room signals, sizes the state, then pages in the events so far. The scene can be
// destroyed while the sync is awaited, so after that point self must be tested before any member
// is used.
QCoro::Task<> TableScene::start_live() {
    QPointer<TableScene> self(this);
    UI& ui = UI::instance();
    // Undone by leave(), which releases the orientation for live tables only.
    ui.landscape_only(true);
    if (ui.is_phone())
        Clock::instance().defer([self] {
            if (!self) return;
            PhoneText::attach(self);
            // The enlarged texts take their sizes within the frame; the skin sets the button
            // row again by itself.
            Clock::instance().defer([self] {
                if (self) self->_board->fit_room_tag();
            });
        });
    connect(_intake, &TableIntake::room_changed, this, [this] {
        // The timeout is raised to at least one second, so the turn length is never zero: 15 gives
        // 15000 ms, and 0 gives 1000 ms.
        if (const RoomInfo* room = room_info())
            _turn_total_ms = std::max(1, room->options().action_timeout_sec()) * 1000;
        // In a live game render_room() does not draw the table, so render_table() is called next.
        render_room();
        render_table();
        _autopilot->room_changed();
    });
    connect(_intake, &TableIntake::room_gone, this, &TableScene::on_room_gone);
    EventBus& bus = EventBus::instance();
    // These three go straight from the bus to the flow and do not pass through the intake's
    // batches.
    connect(&bus, &EventBus::round_settled, _flow, &TableFlow::on_round_settled);
    connect(&bus, &EventBus::match_settled, _flow, &TableFlow::on_match_settled);
    connect(&bus, &EventBus::dismiss_progress, _flow, &TableFlow::on_dismiss);
    // Stays null if the scene is missing or has no Stage among its views; the room tag is then not
    // refitted on a resize.
    Stage* stage = nullptr;
    if (scene())
        for (QGraphicsView* v : scene()->views())
            if (auto* s = qobject_cast<Stage*>(v)) stage = s;
    if (stage)
        connect(stage, &Stage::resized, this, [self] {
            Clock::instance().defer([self] {
                if (self) self->_board->fit_room_tag();
            });
        });

    // Without a room there is no player count to size the state with, so the screen leaves before
    // anything is reset or drawn.
    const RoomInfo* room = room_info();
    if (!room) {
        _flow->back_to_hall();
        co_return;
    }
    _state.reset(room->options().player_count());
    _turn_total_ms = std::max(1, room->options().action_timeout_sec()) * 1000;
    render_room();
    // The state has just been reset and holds no events, so paging starts from 0. A room still
    // waiting skips the sync, and the autopilot starts at once.
    if (room->state() == RS_PLAYING || room->state() == RS_SETTLING) co_await _intake->sync_from(0);
    // The player may have left, or the scene may be gone, while the pages came in.
    if (self && self->active()) _autopilot->started();
}

// Never null in a replay, but null in a live game once the room is gone, so callers test it. The
// pointer is borrowed; fetch it again at each use instead of keeping it.
const RoomInfo* TableScene::room_info() const {
    if (_replay) return &_replay->room;
    return Session::instance().room();
}

int TableScene::my_seat() const {
    return _replay ? _replay->seat : Session::instance().my_seat;
}

// Falls back in steps, so that zones can be assigned before the state has its seats. A state with
// 0 seats and a room for 3 players gives 3; with no usable room either, the answer is 4.
int TableScene::seat_count() const {
    if (_state.seat_count() > 0) return _state.seat_count();
    if (const RoomInfo* room = room_info(); room && room->options().player_count() > 0)
        return room->options().player_count();
    return 4;
}

void TableScene::set_cue_speed(double speed) {
    _cue_speed = speed;
    _intake->set_cue_speed(speed);
}

bool TableScene::waiting_room_shown() const {
    return _wait_root->isVisible();
}

// A replay counts as active without being shown, since it starts within the constructor. Deferred
// calls use this to stop once the screen has left.
bool TableScene::active() const {
    return !_left && (_replay || is_shown());
}

void TableScene::take_events(QList<TableEvent> events, bool force_static) {
    _intake->take(std::move(events), force_static);
}

// The flag is turned round on its way to the intake. Even with animate true, a batch above
// MAX_ANIMATED_BATCH is drawn at once: 5 events can play cues, 6 cannot.
void TableScene::replay_feed(QList<TableEvent> events, bool animate) {
    _intake->take(std::move(events), !animate);
}

// Starts again from an empty table, so the events must run from the beginning and not from the
// last position. Hints, rounds, cues and views are dropped first, as they belong to the table
// being replaced. Running cues are finished before the animation layer is emptied.
void TableScene::replay_rebuild(QList<TableEvent> events) {
    const RoomInfo* room = room_info();
    _state.reset(room ? room->options().player_count() : seat_count());
    _intake->forget_hints();
    _flow->reset_rounds();
    _win_banner->hide();
    _cues->finish();
    UIStyle::clear_children(_anim_layer);
    _board->forget_views();
    // With no events there is nothing to apply, so the emptied table is drawn directly.
    if (events.isEmpty())
        render_table();
    else
        _intake->take(std::move(events), true);
}

void TableScene::render_room() {
    const RoomInfo* room = room_info();
    if (!room) return;
    const bool waiting = room->state() == RS_WAITING;
    _wait_root->setVisible(waiting && !_replay);
    // The board is hidden only for a live room that is waiting and has played no round. Once a
    // round is known it stays visible, even if the room is waiting again.
    _board->setVisible(!waiting || _state.round > 0 || _replay);
    _board->read_players(room);
    const QString id = QString::fromStdString(room->room_id());
    if (_replay) {
        _board->set_room_tag(QStringLiteral("回放 · 房号 %1").arg(id));
    } else if (waiting) {
        _wait_root->render(*room);
    } else {
        // A round number of 0 is shown as 1, so a room of 8 rounds that has not counted its first
        // reads 1/8.
        _board->set_room_tag(QStringLiteral("房号 %1 · 第 %2/%3 局")
                                 .arg(id)
                                 .arg(std::max(room->current_round(), 1))
                                 .arg(room->options().rounds()));
        for (Button* b : {_board->auto_button(), _board->dismiss_button(), _board->exit_button()})
            b->show();
    }
    // Comes before the replay's render_table(), so that the table is drawn with its seats already
    // placed.
    _board->assign_zones(seat_count(), my_seat());
    if (_replay) render_table();
}

// Draws everything from the current state and can be called at any time. after_render() runs on
// both paths, with or without a room, because the flow may still have cards to bring up.
void TableScene::render_table() {
    const RoomInfo* room = room_info();
    if (!room) {
        // The finished room may go before a win hold ends; its cards still come.
        _flow->after_render();
        return;
    }
    BoardView view;
    view.my_seat = my_seat();
    view.live = !_replay;
    view.drawn_tile = _intake->drawn_tile();
    view.hl_seat = _intake->hl_seat();
    _board->render(_state, room, view);
    if (_replay || _state.round <= 0) {
        _action_bar->clear();
    } else {
        const int me = my_seat();
        // The seat can be negative, or the list still empty, so both bounds are checked before
        // indexing.
        const bool my_auto = me >= 0 && me < _state.auto_play.size() && _state.auto_play[me];
        const bool my_turn = _state.can(ACTION_DISCARD);
        // Under auto play an empty offer is passed on, so the player gets no buttons, though the
        // state keeps its actions.
        const QList<AllowedAction> offer = my_auto ? QList<AllowedAction>() : _state.allowed;
        _hud->plan(offer);
        _action_bar->set_actions(offer, my_turn, my_turn ? 0 : _state.last_discard);
    }
    _hud->refresh();
    if (_state.round > 0) {
        // The hand's views have taken their places by the end of the frame.
        QPointer<TableScene> self(this);
        Clock::instance().defer([self] {
            if (self && self->active()) self->refresh_ting();
        });
    }
    if (!_replay && _state.round > 0) _autopilot->rendered();
    if (!_replay) maybe_guide();
    _flow->after_render();
}

// Called when the selection changes and, deferred, after a render. It reads the selection and hand
// anew, so a late call still uses current values.
void TableScene::refresh_ting() {
    _ting->refresh(_state, my_seat(), _board->selected_tile(), _board->hand());
}

TableGuide* TableScene::guide() const {
    return _guide;
}

void TableScene::maybe_guide() {
    if (_guide_tried) return;
    // The settings are read at every render until the guide has come.
    if (!TableGuide::should_show(false, _state.round, _state.ended, TableGuide::done(),
                                 AppConfig::user_args()))
        return;
    // Set only once the guide is due, so renders that come too early do not use up the single
    // chance.
    _guide_tried = true;
    _guide = new TableGuide(this);
    // The guide is made long after the settle panel and would otherwise cover it; this puts it
    // beneath. Both must share the same parent.
    _guide->stackBefore(_settle_panel);
    _guide->setup(_board);
    if (_autopilot) _autopilot->guide_shown(_guide);
}

// Clears the offer in the state as well as on the bar; otherwise the next render_table() would
// bring the buttons back.
void TableScene::clear_offer() {
    _state.allowed.clear();
    _action_bar->clear();
    _hud->refresh();
}

// Returns true only if a panel was open and has been closed, so the caller can tell whether there
// was anything to close. A replay has no emotes and returns false.
bool TableScene::close_emote_panel() {
    auto* emotes = findChild<TableEmotes*>(QString(), Qt::FindDirectChildrenOnly);
    if (!emotes || !emotes->panel()) return false;
    emotes->close_panel();
    return true;
}

// False in a replay means the step back was not handled here.
bool TableScene::go_back() {
    if (_replay) return false;
    return _flow->go_back();
}

void TableScene::on_frame() {
    // Done before the early return below, so the popup's progress also advances while the waiting
    // room is shown.
    if (_dismiss_popup->isVisible()) _flow->update_dismiss_progress();
    if (_wait_root->isVisible() || !_board->isVisible()) return;
    BoardView view;
    view.my_seat = my_seat();
    view.live = !_replay;
    // A replay does not ask the server clock and passes 0, together with live set to false.
    const qint64 now = _replay ? 0 : Net::instance().server_now_ms();
    _board->tick(_state, view, now, _turn_total_ms);
    _hud->tick();
}

void TableScene::on_room_gone() {
    // A match card that has arrived stays up until its own way out is taken.
    if (_flow->match_settling()) return;
    _flow->back_to_hall();
}

// Runs once, however often it is called. _left is set first, so active() is already false while
// the rest shuts down. Closing the intake keeps later events from being taken.
void TableScene::leave() {
    if (_left) return;
    _left = true;
    if (_intake) _intake->close();
    if (_frame_link) disconnect(_frame_link);
    if (!_replay)
        if (UI* ui = UI::find()) ui->landscape_only(false);
}

std::optional<QRectF> TableScene::hand_tile_rect(int tile) const {
    TileView* pick = nullptr;
    for (TileView* t : _board->hand_tiles()) {
        if (t->code() != tile) continue;
        if (t->selected()) {
            pick = t;
            break;
        }
        // Remembers the first match while the search goes on for a selected one. With copies at
        // places 2 and 5, the one at 5 is taken if selected; if neither is, the one at 2.
        if (!pick) pick = t;
    }
    if (!pick) return std::nullopt;
    // The tile's own box, without the shadow its picture carries.
    const QGraphicsWidget* body = pick->body() ? static_cast<QGraphicsWidget*>(pick->body()) : pick;
    // Mapped from the item's own coordinates, so the position and scale of its parents are
    // included.
    return body->mapRectToScene(QRectF(QPointF(), body->size()));
}

std::optional<QPointF> TableScene::seat_origin(int seat) const {
    const auto it = _board->zones().find(seat);
    if (it == _board->zones().end()) return std::nullopt;
    if (it->backs) {
        QList<QGraphicsItem*> backs = it->backs->childItems();
        if (!backs.isEmpty()) {
            // The midpoint of the first and last backs is the middle of the row whichever way it
            // runs: centres (100, 40) and (340, 40) give (220, 40). A single back gives its own
            // centre, and an empty row falls through to the avatar.
            const QPointF a = backs.first()->sceneBoundingRect().center();
            const QPointF b = backs.last()->sceneBoundingRect().center();
            return (a + b) / 2;
        }
    }
    return it->view->avatar_center_global();
}

// Gives none for a seat without a zone and for an empty river. It reads the view as now drawn, so
// it must be asked before the claimed tile is removed.
std::optional<QPointF> TableScene::river_last_center(int seat) const {
    const auto it = _board->zones().find(seat);
    if (it == _board->zones().end()) return std::nullopt;
    TileView* last = it->river->last_tile_view();
    if (!last) return std::nullopt;
    return last->sceneBoundingRect().center();
}

// Unlike wire_live(), this runs for replays too, so their small batches can also play cues.
void TableScene::wire_cues() {
    _cues = new TableCues(*this);
    connect(_intake, &TableIntake::drawn_at_once, _cues, &TableCues::finish);
    connect(_intake, &TableIntake::play_cues, _cues, &TableCues::play_all);
}
