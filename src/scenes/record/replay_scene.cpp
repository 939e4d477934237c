/*
 * Loads one finished match and plays its events into a replay table. open() fetches the match
 * named in the session cache and hands it to start(), which builds the table; from then on the
 * cursor's position decides what is on the board. Stepping forward feeds the table the next batch
 * of events, while any other jump goes through seek() and rebuilds the table from the first event.
 * Timed playback is a coroutine tied to a generation number, so raising _gen retires a loop that
 * is still asleep. Code that resumes after a wait first checks that the scene still exists.
 */
#include "scenes/record/replay_scene.h"

#include "core/autopilot.h"
#include "core/clock.h"
#include "core/match_text.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/record/replay_bar.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/nodes.h"
#include "ui/controls/fx.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"

#include <QtDebug>

#include <algorithm>
#include <limits>

using namespace mahjong;
using Nodes::named;

namespace {

// Keeps the request alive for as long as it is out.
QCoro::Task<MessagePtr> send(MessagePtr req) {
    // The call gets only a raw pointer; req is a by-value parameter, so it lives in this
    // coroutine's frame until the answer is in.
    auto asking = Net::instance().request(Cmd::MATCH_REPLAY_REQ, req.get());
    co_return co_await std::move(asking);
}

void warn(const QString& text) {
    UI::instance().toast(text, QStringLiteral("warn"));
}

}  // namespace

ReplayScene::ReplayScene(QGraphicsItem* parent) : Screen(parent) {
    set_theme(Themes::dark());
    set_fill_parent(true);
    build();
    // Leaving at once (no match named) waits until the host has put us on show.
    QPointer<ReplayScene> self(this);
    Clock::instance().defer([self] {
        if (self && self->is_shown()) self->open();
    });
}

// leave() lifts the landscape hold itself and sets _left. This covers a scene destroyed in any
// other way, and find() may return null here.
ReplayScene::~ReplayScene() {
    if (!_left)
        if (UI* ui = UI::find()) ui->landscape_only(false);
}

void ReplayScene::build() {
    named(new ColorRect(Palette::BG_DEEP, this), QStringLiteral("Backdrop"))->set_fill_parent(true);
    _box = named(new Control(this), QStringLiteral("BoardBox"));
    _box->set_mouse_filter(MouseFilter::IGNORE);
    // The box paints nothing itself; it carries the scale and position that apply_layout() gives
    // the whole board.
    _box->setFlag(QGraphicsItem::ItemHasNoContents);
    _box->resize(BOARD);
    _bar = new ReplayBar(this);
    connect(_bar, &ReplayBar::back_pressed, this, &ReplayScene::leave);
    connect(_bar, &ReplayBar::play_pressed, this, &ReplayScene::toggle_play);
    connect(_bar, &ReplayBar::speed_pressed, this, &ReplayScene::cycle_speed);
    connect(_bar, &ReplayBar::prev_round_pressed, this, [this] { manual(&ReplayScene::prev_round); });
    connect(_bar, &ReplayBar::step_back_pressed, this, [this] { manual(&ReplayScene::step_back); });
    connect(_bar, &ReplayBar::step_pressed, this, [this] { manual([](ReplayScene* s) { s->step_forward(true); }); });
    connect(_bar, &ReplayBar::next_round_pressed, this, [this] { manual(&ReplayScene::next_round); });
    connect(this, &QGraphicsWidget::geometryChanged, this, &ReplayScene::apply_layout);
    apply_layout();
}

QCoro::Task<> ReplayScene::open() {
    QPointer<ReplayScene> self(this);
    UI::instance().landscape_only(true);
    Fx::fade_in(this);
    apply_layout();
    const QString ref = Session::instance().cache.replay_ref();
    if (ref.isEmpty()) {
        leave();
        co_return;
    }
    MessagePtr msg = Net::instance().new_message(Cmd::MATCH_REPLAY_REQ);
    static_cast<ReqMatchReplay*>(msg.get())->set_ref_key(ref.toStdString());
    auto tracked = UI::instance().track([m = std::move(msg)]() mutable { return send(std::move(m)); });
    auto resp = message_cast<RespMatchReplay>(co_await std::move(tracked));
    // The scene may have been deleted or left during the request. self is tested first because the
    // other two checks read members.
    if (!self || !is_shown() || _left) co_return;
    if (resp && resp->ret() != SUCCESS) {
        warn(RetText::of(resp->ret()));
        leave();
        co_return;
    }
    // A success without its match cannot be shown: it counts as a failed answer.
    if (!resp || !resp->has_summary()) {
        warn(RetText::of(SYSTEM_ERROR));
        leave();
        co_return;
    }
    start(resp->summary(), QList<TableEvent>(resp->events().begin(), resp->events().end()));
    if (Autopilot::has(QStringLiteral("--auto-replay"))) auto_play();
}

// Setting _summary is what makes loaded() true, and with it the play, step and seek calls begin to
// act. The cursor is set up before room_of(), which needs its round count.
void ReplayScene::start(const MatchSummary& summary, QList<TableEvent> events) {
    _summary = summary;
    _cursor.setup(std::move(events));
    _final_shown = false;
    _nicks.clear();
    for (const MatchSeatSummary& s : summary.seats()) _nicks.insert(s.seat(), QString::fromStdString(s.nickname()));
    const std::optional<MatchSeatSummary> own = MatchText::seat_of(summary, Session::instance().user_id);
    // A viewer who is not among the match's seats watches from seat 0.
    _seat = own ? own->seat() : 0;
    _room = room_of(summary, _cursor.round_count());
    if (_table) UIStyle::drop(_table);
    _table = new TableScene(TableScene::Replay{_room, _seat}, _box);
    _table->set_cue_speed(_speed);
    connect(_table->settle_panel(), &SettlePanel::back_hall_pressed, this, &ReplayScene::leave);
    update_progress();
}

RoomInfo ReplayScene::room_of(const MatchSummary& summary, int round_count) {
    RoomInfo room;
    room.set_room_id(summary.room_id());
    room.set_state(RS_PLAYING);
    int highest = -1;
    for (const MatchSeatSummary& s : summary.seats()) {
        PlayerBrief* p = room.add_players();
        p->set_user_id(s.user_id());
        p->set_nickname(s.nickname());
        p->set_seat(s.seat());
        p->set_online(true);
        highest = std::max(highest, s.seat());
    }
    RoomOptions* o = room.mutable_options();
    o->set_ruleset(summary.ruleset());
    // Seats may have gaps: with only seats 0 and 3 listed, the highest gives 4 players where the
    // list size gives 2, and the larger is taken. At the largest int the +1 is skipped, as it
    // would overflow.
    o->set_player_count(std::max(highest < std::numeric_limits<int>::max() ? highest + 1 : highest,
                                  summary.seats_size()));
    o->set_rounds(std::max(round_count, summary.rounds()));
    o->set_base_micro(summary.base_micro());
    return room;
}

void ReplayScene::toggle_play() {
    set_playing(!_playing);
}

// Playing from the end starts over at position 0. Both _playing and _gen must be set before
// play_loop() is called, because the coroutine runs at once up to its first wait and tests them on
// entry.
void ReplayScene::set_playing(bool on) {
    if (!loaded()) return;
    if (on && _cursor.at_end()) seek(0);
    _playing = on;
    ++_gen;
    _bar->set_playing(on);
    if (on) play_loop(_gen);
}

// Steps, sleeps, then tests again. _playing alone is not enough: after a quick pause and play it
// is true again while the old loop still sleeps, and only the changed generation stops that loop
// from stepping alongside the new one.
QCoro::Task<> ReplayScene::play_loop(int gen) {
    QPointer<ReplayScene> self(this);
    while (self && _playing && _gen == gen && is_shown()) {
        if (_cursor.at_end()) {
            show_final();
            _playing = false;
            _bar->set_playing(false);
            co_return;
        }
        // Taken before the step, which moves the cursor. From position 10 with the next stop at
        // 13, this is event 12, the last of the batch, and its delay sets the wait.
        const TableEvent closing = _cursor.events[_cursor.next_stop() - 1];
        step_forward(true);
        // The speed is read after the step, so a change made during a sleep counts from the next
        // wait on. A delay of 1.2 s at 4× sleeps 300 ms.
        const double wait = ReplayCursor::delay_of(closing) / _speed;
        co_await Clock::instance().sleep(qint64(wait * 1000));
    }
}

// Advances to the cursor's next stop and feeds the table just the events in between. The position
// moves before set_scores(), which reads the scores from the cursor.
void ReplayScene::step_forward(bool animate) {
    if (!loaded() || !_table) return;
    if (_cursor.at_end()) {
        show_final();
        return;
    }
    const int from = _cursor.pos;
    const int stop = _cursor.next_stop();
    QList<TableEvent> batch = _cursor.slice(from, stop);
    _cursor.pos = stop;
    set_scores();
    _table->set_cue_speed(_speed);
    // Must be worked out before the batch is moved into the table on the next line.
    const bool round_end = std::any_of(batch.cbegin(), batch.cend(), [](const TableEvent& e) { return e.has_round_end(); });
    _table->replay_feed(std::move(batch), animate);
    update_progress();
    if (!_shot_mid && stop >= _cursor.total() / 3) {
        _shot_mid = true;
        Autopilot::arm(this, QStringLiteral("replay-mid"), 0.3);
    }
    if (!_shot_round && round_end) {
        _shot_round = true;
        Autopilot::arm(this, QStringLiteral("replay-round"), 0.6);
    }
}

// Clamps the target, then rebuilds the table from event 0 up to it. Clearing _final_shown lets the
// ranking appear again at the end, and the raised _seeks cancels a ranking still waiting in
// present_final().
void ReplayScene::seek(int p) {
    if (!loaded() || !_table) return;
    _cursor.pos = std::clamp(p, 0, _cursor.total());
    _final_shown = false;
    ++_seeks;
    set_scores();
    _table->replay_rebuild(_cursor.slice(0, _cursor.pos));
    update_progress();
}

void ReplayScene::step_back() {
    if (loaded()) seek(_cursor.prev_stop());
}

void ReplayScene::next_round() {
    if (loaded()) seek(_cursor.next_round_pos());
}

void ReplayScene::prev_round() {
    if (loaded()) seek(_cursor.prev_round_pos());
}

// Goes 1, 2, 4 and back to 1; a speed not in the list also goes to the first.
void ReplayScene::cycle_speed() {
    const auto it = std::find(SPEEDS.begin(), SPEEDS.end(), _speed);
    _speed = it == SPEEDS.end() || it + 1 == SPEEDS.end() ? SPEEDS.front() : *(it + 1);
    _bar->set_speed(_speed);
    if (_table) _table->set_cue_speed(_speed);
}

void ReplayScene::manual(void (ReplayScene::*act)()) {
    manual([act](ReplayScene* s) { (s->*act)(); });
}

// Pauses before acting, and raises the generation even if already paused, so no sleeping loop can
// match it afterwards.
void ReplayScene::manual(const std::function<void(ReplayScene*)>& act) {
    if (_playing) set_playing(false);
    ++_gen;
    act(this);
}

// Writes into the table's own replay room, not _room. A seat the cursor has no score for gets 0.
void ReplayScene::set_scores() {
    RoomInfo* room = _table ? _table->replay_room() : nullptr;
    if (!room) return;
    const QMap<int, qint64> scores = _cursor.scores_at();
    for (PlayerBrief& p : *room->mutable_players()) p.set_score(scores.value(p.seat(), 0));
}

void ReplayScene::update_progress() {
    _bar->set_progress(_cursor.progress_text(), _cursor.pos, _cursor.total());
}

// Both the play loop and a step at the end come here; the flag lets the ranking through once until
// the next seek.
void ReplayScene::show_final() {
    if (_final_shown || !_summary || !_table) return;
    _final_shown = true;
    present_final(_seeks);
}

// Retries every FINAL_RETRY_MS while the card is held. The seek count is carried along because
// _final_shown may be true again after a seek away and back: a retry begun at count 3 gives up
// once the count is 4.
void ReplayScene::present_final(int seeks) {
    // A seek that lands past a win holds the table's round card back; the ranking goes over
    // that card, so it waits for it.
    if (_table->flow()->card() == TableFlow::Card::WIN_HOLD) {
        QPointer<ReplayScene> self(this);
        Clock::instance().after(FINAL_RETRY_MS, [self, seeks] {
            if (self && self->_table && self->_final_shown && self->_seeks == seeks) self->present_final(seeks);
        });
        return;
    }
    QList<SettlePanel::MatchSeat> seats;
    for (const MatchSeatSummary& s : _summary->seats()) seats << SettlePanel::MatchSeat::from(s);
    _table->settle_panel()->show_match(seats, _nicks, BACK_TEXT);
    qInfo().noquote() << QStringLiteral("[replay] end ref=%1 events=%2")
                             .arg(QString::fromStdString(_summary->ref_key()))
                             .arg(_cursor.total());
    if (!_shot_match) {
        _shot_match = true;
        Autopilot::arm(this, QStringLiteral("replay-match"), 1.2);
    }
}

QCoro::Task<> ReplayScene::auto_play() {
    QPointer<ReplayScene> self(this);
    co_await Clock::instance().sleep(qint64(AUTO_START_SEC * 1000));
    if (!self || !is_shown() || _left) co_return;
    // Two turns take the initial 1× to 4×.
    cycle_speed();
    cycle_speed();
    set_playing(true);
}

// Playback stops before either guard, so it ends even when the scene is not on show. _left is set
// only once the scene really goes, so a call made too early does not block a later one.
void ReplayScene::leave() {
    ++_gen;
    _playing = false;
    if (_left) return;
    if (!is_shown()) return;
    _left = true;
    if (UI* ui = UI::find()) {
        ui->landscape_only(false);
        SceneFade::change(ui->host(), RECORDS_PATH);
    }
}

bool ReplayScene::go_back() {
    leave();
    return true;
}

// Takes the smaller of the two ratios so that the whole board fits above the bar, then centres it.
// A 1600 by 792 window leaves 1600 by 720: the ratios are 1.25 and 1, so k is 1 and x is 160. The
// height left is at least 1, which keeps the scale from reaching zero or below in a very low
// window.
ReplayScene::Fit ReplayScene::fit(const QSizeF& window) {
    const QSizeF avail(window.width(), std::max(window.height() - BAR_H, 1.0));
    Fit f;
    f.k = std::min(avail.width() / BOARD.width(), avail.height() / BOARD.height());
    f.pos = QPointF((window.width() - BOARD.width() * f.k) / 2, std::max((avail.height() - BOARD.height() * f.k) / 2, 0.0));
    return f;
}

void ReplayScene::apply_layout() {
    if (!_bar) return;
    // With no size yet, a window of exactly board plus bar is assumed, which gives a scale of 1.
    const QSizeF window = size().isEmpty() ? BOARD + QSizeF(0, BAR_H) : size();
    const Fit f = fit(window);
    _box->setScale(f.k);
    _box->setPos(f.pos);
    _bar->setGeometry(QRectF(0, window.height() - BAR_H, window.width(), BAR_H));
}
