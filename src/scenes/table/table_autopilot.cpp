/*
 * Plays and photographs the table on its own when command-line flags ask for it. setup hooks the
 * signals, started launches the timed runs, and room_changed, rendered, cue and guide_shown feed
 * in what happens later; rendered leads to play_step, which lets decide and pick_discard choose
 * and then acts through the table's flow and badges. The longer runs are coroutines that can
 * outlive the table or this object, so after a wait they check self, and alive where the table is
 * needed. Counters and last-shot times limit the screenshots, while _last_seq and _step_running
 * keep play to one step at a time and one per table state.
 */
#include "scenes/table/table_autopilot.h"

#include "core/autopilot.h"
#include "core/clock.h"
#include "core/session.h"
#include "net/net.h"
#include "scenes/table/emotes/emote_panel.h"
#include "scenes/table/emotes/table_emotes.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/table_guide.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/claim_badge.h"
#include "scenes/table/views/ting_panel.h"
#include "scenes/table/waiting/wait_room.h"
#include "stage/button.h"
#include "stage/nodes.h"
#include "ui/overlay/ui.h"

#include <QStringList>

using namespace mahjong;

namespace {

const QString TING = QStringLiteral("--auto-ting");
const QString SELECT = QStringLiteral("--auto-select-shot");

bool shots_on() {
    return !Autopilot::shot_dir().isEmpty();
}

bool is_claim(int action) {
    return action == ACTION_CHOW || action == ACTION_PONG || action == ACTION_KONG ||
           action == ACTION_WIN;
}

// Text that is not a number gives 0, so the drop or escape comes without an added delay.
double seconds_of(const QString& flag) {
    bool ok = false;
    const double s = Autopilot::arg(flag).toDouble(&ok);
    return ok ? s : 0.0;
}

// How well t fits the hand: 3 for each copy, 2 for each tile one away in the same tens group, 1
// for each two away; codes from 41 up count copies only. The hand includes t itself, which adds 3
// to every score and leaves the order as it is. In 12, 13, 15 the scores are 5, 6 and 4, so 15 is
// the loosest.
int score(int t, const QList<int>& hand) {
    int s = 0;
    for (int o : hand) {
        if (o == t) {
            s += 3;
        } else if (o / 10 == t / 10 && t < 41 && o < 41) {
            const int d = std::abs(o - t);
            s += d == 1 ? 2 : d == 2 ? 1 : 0;
        }
    }
    return s;
}

}  // namespace

TableAutopilot::TableAutopilot(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Autopilot"));
}

// To be run once per table, since a second run would connect the signals twice. A ting panel or
// emotes object that does not exist yet is passed over and not hooked later.
void TableAutopilot::setup(TableScene* table) {
    _table = table;
    if (TingPanel* ting = table->ting_panel())
        connect(ting, &TingPanel::shown, this, [this](const QList<int>& waits, bool selected) {
            QStringList codes;
            for (int w : waits) codes << QString::number(w);
            qInfo().noquote() << QStringLiteral("[ting] 听 [%1]（%2）")
                                     .arg(codes.join(QStringLiteral(", ")),
                                          selected ? QStringLiteral("选中") : QStringLiteral("常驻"));
            shot_later(QStringLiteral("ting"), 0.3);
        });
    if (auto* emotes = table->findChild<TableEmotes*>())
        connect(emotes, &TableEmotes::fx_shown, this, [this](const QString& kind) {
            if (!shots_on() || _emote_shots >= EMOTE_SHOT_MAX) return;
            ++_emote_shots;
            shot_later(QStringLiteral("emote-%1").arg(kind), kind == QLatin1String("bubble") ? 0.3 : 0.15);
        });
}

// Reads a member, so a coroutine coming back from a wait must test self before calling it.
bool TableAutopilot::alive() const {
    return _table && _table->active();
}

// Either flag turns play on; the second also makes play_step press claims and photograph the
// selection.
bool TableAutopilot::playing_flags() const {
    return Autopilot::has(TING) || Autopilot::has(SELECT);
}

QCoro::Task<> TableAutopilot::shot_later(QString tag, double delay) {
    if (!_table || !shots_on()) co_return;
    co_await Autopilot::arm(_table, std::move(tag), delay);
}

// The runs started here are not awaited and go on side by side. room_changed is called at once so
// that a room already waiting or playing is acted on without a further change.
void TableAutopilot::started() {
    if (!_table) return;
    if (shots_on()) Autopilot::arm(_table, QStringLiteral("table"), 2.0);
    room_changed();
    if (Autopilot::has(QStringLiteral("--auto-emote"))) emote_loop();
    if (Autopilot::has(QStringLiteral("--auto-panel"))) panel_run();
    // The mark is kept in the session's cache and not here, so another table opened in the same
    // session does not drop the line again.
    if (Autopilot::has(QStringLiteral("--auto-drop")) && !Session::instance().cache.auto_dropped())
        drop(seconds_of(QStringLiteral("--auto-drop")));
    if (Autopilot::has(QStringLiteral("--auto-escape")))
        escape(seconds_of(QStringLiteral("--auto-escape")));
}

// Can be called for any change of the room: the two sent flags let each request go out once in
// this object's life.
void TableAutopilot::room_changed() {
    if (!_table) return;
    const RoomInfo* room = _table->room_info();
    if (!room) return;
    if (Autopilot::has(QStringLiteral("--auto-ready")) && !_ready_sent && room->state() == RS_WAITING) {
        const auto me = WaitRoom::me_in(room);
        if (me && !me->ready()) {
            // Set before the toggle, so that a room change brought about by it cannot switch ready
            // off again.
            _ready_sent = true;
            _table->wait_root()->toggle_ready();
        }
    }
    if (Autopilot::has(QStringLiteral("--auto-trust")) && !_trust_sent && room->state() == RS_PLAYING &&
        _table->my_seat() >= 0) {
        // The one try is spent even when auto-play is already on, so switching it off later is not
        // undone here.
        _trust_sent = true;
        // Only ever on: after a reconnect the model may already show it on.
        const TableState& st = _table->state();
        const int me = _table->my_seat();
        if (!(me < st.auto_play.size() && st.auto_play[me])) _table->flow()->toggle_auto_play();
    }
}

// Deferred so that the step does not act in the middle of the render that called it; the table may
// close before the deferred call runs, hence the checks inside.
void TableAutopilot::rendered() {
    QPointer<TableAutopilot> self(this);
    Clock::instance().defer([self] {
        if (!self || !self->alive()) return;
        self->play_step();
        self->chip_shots();
    });
}

// The order of the tests is the rule. A kong offered together with a discard leads to DISCARD in
// both modes, because claims are pressed only when no discard is allowed. Chow with pass gives
// CLAIM in select mode and PASS otherwise; pass as the sole action gives NONE.
TableAutopilot::Move TableAutopilot::decide(const TableState& st, bool select_mode) {
    if (st.ended || st.allowed.isEmpty()) return Move::NONE;
    if (st.can(ACTION_WIN)) return Move::WIN;
    const bool discard = st.can(ACTION_DISCARD);
    if (select_mode && !discard &&
        (st.can(ACTION_PONG) || st.can(ACTION_CHOW) || st.can(ACTION_KONG)))
        return Move::CLAIM;
    if (discard) return Move::DISCARD;
    if (st.can(ACTION_PASS) && st.allowed.size() > 1) return Move::PASS;
    return Move::NONE;
}

int TableAutopilot::pick_discard(const TableState& st, int my_seat) {
    if (!st.ting.isEmpty()) {
        const TableState::Ting* best = nullptr;
        // The strict comparison keeps the first of equals: hints with 2, 4 and 4 waits choose the
        // second.
        for (const TableState::Ting& t : st.ting)
            if (!best || t.waits.size() > best->waits.size()) best = &t;
        return best->discard;
    }
    const QList<int> hand = st.my_hand(my_seat);
    int pick = 0;
    int best = 0;
    for (int t : hand) {
        if (t <= 0 || t == st.laizi) continue;
        const int s = score(t, hand);
        // A pick of 0 means none yet, which works because codes of 0 or less are skipped above.
        // Lone tiles 11 and 45 both score 3, so the higher code, 45, is discarded.
        if (!pick || s < best || (s == best && t > pick)) {
            pick = t;
            best = s;
        }
    }
    // Reached when the hand holds nothing but wild tiles and codes of 0 or less.
    if (!pick && !hand.isEmpty()) pick = hand.last();
    return pick;
}

// One step waits, may photograph a claim, acts, and then defers another look. A state that arrives
// during the step does not start a second one, as the call from rendered returns on _step_running;
// the deferred look at the end picks it up.
QCoro::Task<> TableAutopilot::play_step() {
    if (!playing_flags() || _step_running || !alive() || _table->replay_mode()) co_return;
    const TableState& st = _table->state();
    if (st.ended || st.allowed.isEmpty() || st.seq == _last_seq) co_return;
    QPointer<TableAutopilot> self(this);
    _step_running = true;
    const qint64 seq = st.seq;
    // Marked before the wait, so this state is not tried again even if the step ends without
    // acting.
    _last_seq = seq;
    const bool select = Autopilot::has(SELECT);
    // st refers to the table's live state, so this compares the seq noted above with the present
    // one. self and alive come first because st may be read only while the table exists.
    const auto same = [&] { return self && self->alive() && st.seq == seq && !st.ended; };

    co_await Clock::instance().sleep(600);
    if (same() && _claim_shots < CLAIM_SHOT_MAX) {
        bool claim = false;
        for (const AllowedAction& a : st.allowed) claim = claim || is_claim(a.action());
        if (claim && shots_on()) {
            ++_claim_shots;
            co_await Autopilot::shot(_table, select ? QStringLiteral("claim") : QStringLiteral("table-claim"));
        }
    }
    // Asked anew, since taking the shot above may have let the state move on.
    if (same()) {
        TableFlow* flow = _table->flow();
        switch (decide(st, select)) {
        case Move::WIN: {
            const auto win = st.allowed_of(ACTION_WIN);
            co_await flow->send_action(ACTION_WIN, win && win->tiles_size() > 0 ? win->tiles(0) : 0, {});
            break;
        }
        case Move::CLAIM:
            co_await press_claim();
            break;
        case Move::DISCARD: {
            const int pick = pick_discard(st, _table->my_seat());
            flow->press_tile(pick);
            if (select && _select_shots < SELECT_SHOT_MAX && shots_on()) {
                ++_select_shots;
                co_await Autopilot::arm(_table, QStringLiteral("select"), 0.4);
            }
            if (!same()) break;
            co_await Clock::instance().sleep(st.ting_for(pick) ? 1600 : 200);
            // Both discard paths act on the tile selected above, so a selection changed during the
            // wait ends the step without a discard.
            if (!same() || _table->board()->selected_tile() != pick) break;
            _last_by_button = !_last_by_button;
            if (_last_by_button)
                co_await flow->discard_selected();
            else
                flow->press_tile(pick);
            break;
        }
        case Move::PASS:
            co_await flow->send_action(ACTION_PASS, 0, {});
            break;
        case Move::NONE:
            break;
        }
    }
    // Only self is tested here: the flag must fall even when the table is no longer active, or
    // play could not resume.
    if (!self) co_return;
    _step_running = false;
    // Looks for a state that came while the flag was set; with nothing new, _last_seq ends the
    // chain.
    if (alive())
        Clock::instance().defer([self] {
            if (self && self->alive()) self->play_step();
        });
}

// Tries kong, then pong, then chow, and presses the first badge the bar has. If a chooser is open
// 400 ms later its first cell is taken. Without a badge nothing is sent.
QCoro::Task<> TableAutopilot::press_claim() {
    QPointer<TableAutopilot> self(this);
    ActionBar* bar = _table->action_bar();
    for (const QString& kind : {QStringLiteral("kong"), QStringLiteral("pong"), QStringLiteral("chow")}) {
        ClaimBadge* badge = bar->badge(kind);
        if (!badge) continue;
        Q_EMIT badge->pressed();
        co_await Clock::instance().sleep(400);
        if (!self || !alive()) co_return;
        if (Nodes::find<QGraphicsWidget>(bar, QStringLiteral("Chooser"))) {
            if (shots_on()) co_await Autopilot::shot(_table, QStringLiteral("claim-chooser"));
            if (!self || !alive()) co_return;
            if (const auto cells = bar->chooser_cells(); !cells.isEmpty()) Q_EMIT cells.first()->clicked();
        }
        co_return;
    }
}

QCoro::Task<> TableAutopilot::chip_shots() {
    if (!shots_on() || _chip_shots_taken || !alive()) co_return;
    TingPanel* ting = _table->ting_panel();
    if (!ting || !ting->is_chip()) co_return;
    QPointer<TableAutopilot> self(this);
    // Set before the first wait, so a render during it cannot start a second pair of shots.
    _chip_shots_taken = true;
    co_await Autopilot::arm(_table, QStringLiteral("ting-chip"), 0.4);
    if (!self || !alive() || !ting->is_chip()) co_return;
    ting->set_expanded(true);
    co_await Autopilot::arm(_table, QStringLiteral("ting-open"), 0.4);
}

// Melds have their own count and gap. Deal and turn share SHOT_MAX and the 20 s gap, so a turn 15
// s after a photographed deal is dropped. Win and round_end pass both limits but still add to the
// count: after 16 shots a turn is refused and a win is taken. In select mode a meld or win also
// arms an effect shot, counted apart from the rest.
void TableAutopilot::cue(const QString& kind) {
    if (!shots_on() || !_table || _table->replay_mode()) return;
    static const QStringList SHOT_KINDS{"deal", "turn", "meld", "win", "round_end"};
    if (!SHOT_KINDS.contains(kind)) return;
    const bool urgent = kind == QLatin1String("win") || kind == QLatin1String("round_end");
    if (Autopilot::has(SELECT) && (kind == QLatin1String("meld") || kind == QLatin1String("win")) &&
        _fx_shots < FX_SHOT_MAX) {
        ++_fx_shots;
        Autopilot::arm(_table, QStringLiteral("fx"), 0.26);
    }
    const qint64 now = Clock::instance().now_ms();
    if (kind == QLatin1String("meld")) {
        if (_meld_shots >= MELD_SHOT_MAX || now - _last_meld_shot_ms < MELD_SHOT_GAP_MS) return;
        _last_meld_shot_ms = now;
        ++_meld_shots;
        Autopilot::shot(_table, QStringLiteral("table-meld"));
        return;
    }
    if (!urgent) {
        if (_table_shots >= SHOT_MAX || now - _last_table_shot_ms < SHOT_GAP_MS) return;
        _last_table_shot_ms = now;
    }
    ++_table_shots;
    Autopilot::shot(_table, QStringLiteral("table"));
    if (kind == QLatin1String("win")) Autopilot::arm(_table, QStringLiteral("settle"), 3.0);
    if (kind == QLatin1String("round_end")) Autopilot::arm(_table, QStringLiteral("settle"), 1.2);
}

// A settled match gets the shots of a round end: the table at once and the settlement after 1.2 s.
void TableAutopilot::match_settled() {
    cue(QStringLiteral("round_end"));
}

void TableAutopilot::guide_shown(TableGuide* guide) {
    if (Autopilot::has(TableGuide::SHOW_FLAG)) walk_guide(guide);
}

// The guide is held through a QPointer because it can close while the walk sleeps, which ends the
// walk.
QCoro::Task<> TableAutopilot::walk_guide(QPointer<TableGuide> guide) {
    QPointer<TableAutopilot> self(this);
    for (int step = 1; step <= 3; ++step) {
        co_await Clock::instance().sleep(800);
        if (!self || !alive() || !guide) co_return;
        if (shots_on()) co_await Autopilot::shot(_table, QStringLiteral("guide-%1").arg(step));
        if (!self || !alive() || !guide) co_return;
        guide->advance();
    }
}

// Also returns when this object or the table has gone, so callers must check both before they go
// on.
QCoro::Task<> TableAutopilot::wait_for_round() {
    QPointer<TableAutopilot> self(this);
    while (self && alive() && _table->state().round <= 0) co_await Clock::instance().sleep(500);
}

// The flag holds an id or id:target. 3:1 sends emote 3 at seat 1; 3 alone, or a target that is not
// a number, sends it with target -1. An id that is not a number becomes 0.
QCoro::Task<> TableAutopilot::emote_loop() {
    QPointer<TableAutopilot> self(this);
    const QStringList parts = Autopilot::arg(QStringLiteral("--auto-emote")).split(QLatin1Char(':'));
    const int id = parts.value(0).toInt();
    bool ok = false;
    int target = parts.size() > 1 ? parts[1].toInt(&ok) : -1;
    if (parts.size() > 1 && !ok) target = -1;
    co_await wait_for_round();
    if (!self || !alive()) co_return;
    co_await Clock::instance().sleep(3000);
    while (self && alive()) {
        if (!_table->waiting_room_shown() && _table->room_info())
            if (auto* emotes = _table->findChild<TableEmotes*>()) emotes->send(id, target);
        co_await Clock::instance().sleep(8000);
    }
}

// Opens the picker once the waiting room has gone, visits its second tab and closes it; a VIP's
// run goes on through target mode. emotes is looked up once and used across the waits, so it must
// live as long as the table.
QCoro::Task<> TableAutopilot::panel_run() {
    QPointer<TableAutopilot> self(this);
    do {
        co_await Clock::instance().sleep(4000);
        if (!self || !alive()) co_return;
    } while (_table->waiting_room_shown());
    auto* emotes = _table->findChild<TableEmotes*>();
    if (!emotes) co_return;
    emotes->open_panel();
    co_await Clock::instance().sleep(1600);
    if (!self || !alive()) co_return;
    if (shots_on()) co_await Autopilot::shot(_table, QStringLiteral("emote-panel"));
    if (!self || !alive()) co_return;
    // The panel may have closed during the wait; the run then goes on without the tab.
    if (emotes->panel()) {
        emotes->panel()->switch_tab(1);
        co_await Clock::instance().sleep(1000);
        if (!self || !alive()) co_return;
        if (shots_on()) co_await Autopilot::shot(_table, QStringLiteral("emote-panel-vip"));
        if (!self || !alive()) co_return;
    }
    co_await Clock::instance().sleep(600);
    if (!self || !alive()) co_return;
    emotes->close_panel();
    if (!Session::instance().is_vip()) co_return;
    emotes->enter_target_mode(101);
    co_await Clock::instance().sleep(1600);
    if (!self || !alive()) co_return;
    // Target mode may not have begun, or may have ended during the wait, so it is asked before the
    // shot.
    if (shots_on() && emotes->mode() == TableEmotes::Mode::TARGET)
        co_await Autopilot::shot(_table, QStringLiteral("emote-target"));
    if (self && alive()) emotes->exit_target_mode();
}

QCoro::Task<> TableAutopilot::drop(double seconds) {
    QPointer<TableAutopilot> self(this);
    // Marked before the wait, so a table started in the meantime does not arm a second drop.
    Session::instance().cache.mark_auto_dropped();
    co_await Clock::instance().sleep(qint64(seconds * 1000));
    if (!self || !alive()) co_return;
    qInfo().noquote() << QStringLiteral("[table] auto-drop：主动断线");
    Net::instance().disconnect_from_server();
}

// The delay counts from the first round, not from the opening of the table.
QCoro::Task<> TableAutopilot::escape(double seconds) {
    QPointer<TableAutopilot> self(this);
    co_await wait_for_round();
    if (!self || !alive()) co_return;
    co_await Clock::instance().sleep(qint64(seconds * 1000));
    if (!self || !alive()) co_return;
    qInfo().noquote() << QStringLiteral("[table] auto-escape：点退出");
    _table->flow()->escape();
    co_await Clock::instance().sleep(800);
    if (!self || !alive()) co_return;
    if (shots_on()) co_await Autopilot::shot(_table, QStringLiteral("escape-confirm"));
    if (!self) co_return;
    // Answers yes through the dialog's own signal, with no button pressed. Only the overlay is
    // used here, so the table need not be alive.
    if (UI* ui = UI::find()) Q_EMIT ui->_confirm_done(true);
}
