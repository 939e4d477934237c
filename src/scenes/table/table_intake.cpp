#include "scenes/table/table_intake.h"

#include "core/clock.h"
#include "core/event_bus.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"

#include <QPointer>

#include <utility>

using namespace mahjong;

namespace {

QString meld_label(int type) {
    switch (type) {
        case MELD_CHOW:
            return QStringLiteral("吃");
        case MELD_PONG:
            return QStringLiteral("碰");
        case MELD_KONG_OPEN:
        case MELD_KONG_ADD:
        case MELD_KONG_CLOSED:
            return QStringLiteral("杠");
        default:
            return {};
    }
}

}  // namespace

TableIntake::TableIntake(TableState& state, Mode mode, std::function<int()> my_seat,
                         QObject* parent)
    : QObject(parent), _state(state), _mode(mode), _my_seat(std::move(my_seat)) {
    if (_mode == Mode::REPLAY) return;
    EventBus& bus = EventBus::instance();
    connect(&bus, &EventBus::table_events, this,
            [this](const google::protobuf::RepeatedPtrField<TableEvent>& events) {
                if (_phase == Phase::SYNCING)
                    _held.append(QList<TableEvent>(events.begin(), events.end()));
                else
                    take(events);
            });
    connect(&bus, &EventBus::room_updated, this, [this] { on_room_updated(); });
    connect(&bus, &EventBus::resumed, this, &TableIntake::on_resumed);
}

TableIntake::~TableIntake() = default;

void TableIntake::close() {
    _phase = Phase::CLOSED;
    _queue.clear();
    _held.clear();
    if (_mode == Mode::LIVE) disconnect(&EventBus::instance(), nullptr, this, nullptr);
}

void TableIntake::take(const google::protobuf::RepeatedPtrField<TableEvent>& events,
                       bool force_static) {
    // The emission's events live only as long as it does.
    take(QList<TableEvent>(events.begin(), events.end()), force_static);
}

void TableIntake::take(QList<TableEvent> events, bool force_static) {
    if (_phase == Phase::CLOSED) return;
    _queue.push_back({std::move(events), force_static});
    drain();
}

void TableIntake::drain() {
    // A batch that arrives while the owner renders the previous one waits its turn.
    if (_draining) return;
    _draining = true;
    QPointer<TableIntake> self(this);
    while (!_queue.empty() && _phase != Phase::CLOSED) {
        const Batch batch = std::move(_queue.front());
        _queue.pop_front();
        apply_batch(batch.events, batch.force_static);
        if (!self) return;
    }
    _draining = false;
}

void TableIntake::apply_batch(const QList<TableEvent>& events, bool force_static) {
    const int me = _my_seat ? _my_seat() : -1;
    QList<TableCue> kept;
    bool deal_kept = false;
    bool win_kept = false;
    for (const TableEvent& ev : events) {
        if (_state.would_skip(ev)) continue;
        if (auto cue = capture(ev, me)) {
            // One deal cue a batch stands for the deals of every seat.
            const bool deal = cue->kind == QLatin1String("deal");
            if (!(deal && deal_kept)) {
                deal_kept = deal_kept || deal;
                win_kept = win_kept || cue->kind == QLatin1String("win");
                kept.append(std::move(*cue));
            }
        }
        _state.apply(ev, me);
        Q_EMIT applied(ev.seq());
    }
    // Skipped events count too: a catch-up drawn at once shows no stale motion.
    const bool animate = !force_static && events.size() <= MAX_ANIMATED_BATCH;
    QPointer<TableIntake> self(this);
    if (animate && win_kept) Q_EMIT win_hold(WIN_FX_HOLD_SEC / (_cue_speed > 0 ? _cue_speed : 1.0));
    if (!self) return;
    if (!animate) Q_EMIT drawn_at_once();
    if (!self) return;
    Q_EMIT render_table();
    if (!self || _phase == Phase::CLOSED) return;
    if (animate && !kept.isEmpty()) Q_EMIT play_cues(kept);
    if (!self || _phase == Phase::CLOSED) return;
    if (_mode == Mode::LIVE && !kept.isEmpty()) Q_EMIT cues_kept(kept);
}

std::optional<TableCue> TableIntake::capture(const TableEvent& ev, int me) {
    TableCue cue;
    switch (ev.payload_case()) {
        case TableEvent::kDiscard: {
            cue = discard_cue(ev.discard(), me);
            if (ev.discard().seat() == me) _drawn_tile = 0;
            _hl_seat = ev.discard().seat();
            return cue;
        }
        case TableEvent::kDraw:
            if (ev.draw().seat() != me || ev.draw().tile() <= 0) return std::nullopt;
            _drawn_tile = ev.draw().tile();
            cue.kind = QStringLiteral("draw");
            cue.seat = ev.draw().seat();
            cue.tile = ev.draw().tile();
            return cue;
        case TableEvent::kMeld:
            cue = meld_cue(ev.meld());
            if (ev.meld().seat() == me) _drawn_tile = 0;
            _hl_seat = -1;
            return cue;
        case TableEvent::kRoundStart:
            _drawn_tile = 0;
            _hl_seat = -1;
            cue.kind = QStringLiteral("round_start");
            return cue;
        case TableEvent::kDeal:
            cue.kind = QStringLiteral("deal");
            return cue;
        case TableEvent::kLaizi:
            cue.kind = QStringLiteral("laizi");
            return cue;
        case TableEvent::kWin:
            cue.kind = QStringLiteral("win");
            cue.winners =
                QList<int>(ev.win().winner_seats().begin(), ev.win().winner_seats().end());
            cue.self_drawn = ev.win().self_drawn();
            return cue;
        case TableEvent::kRoundEnd:
            cue.kind = QStringLiteral("round_end");
            cue.result = round_result(ev.round_end(), me);
            return cue;
        case TableEvent::kTurn:
            cue.kind = QStringLiteral("turn");
            return cue;
        default:
            return std::nullopt;
    }
}

TableCue TableIntake::discard_cue(const DiscardEvent& e, int me) const {
    TableCue cue;
    cue.kind = QStringLiteral("discard");
    cue.seat = e.seat();
    cue.tile = e.tile();
    if (e.seat() == me) {
        if (const auto rect = _views ? _views->hand_tile_rect(e.tile()) : std::nullopt) {
            cue.from = rect->center();
            cue.from_h = rect->height();
        }
    } else {
        const auto origin = _views ? _views->seat_origin(e.seat()) : std::nullopt;
        cue.from = origin.value_or(NO_ZONE_ORIGIN);
    }
    return cue;
}

TableCue TableIntake::meld_cue(const MeldEvent& e) const {
    TableCue cue;
    cue.kind = QStringLiteral("meld");
    cue.seat = e.seat();
    cue.label = meld_label(e.meld().type());
    const int type = e.meld().type();
    const int from = _state.last_discard_seat;
    // The claimed tile is still in the discarder's river: the model takes it out next.
    if (type != MELD_KONG_ADD && type != MELD_KONG_CLOSED && from >= 0 && from != e.seat() &&
        _views) {
        if (const auto at = _views->river_last_center(from)) {
            cue.claim_tile = e.tile();
            cue.claim_from = *at;
        }
    }
    return cue;
}

QString TableIntake::round_result(const RoundEndEvent& e, int me) const {
    if (e.draw_game() || !e.has_settlement()) return QStringLiteral("draw");
    for (const SeatSettle& s : e.settlement().seats()) {
        if (s.seat() != me) continue;
        if (s.delta() > 0) return QStringLiteral("win");
        if (s.delta() < 0) return QStringLiteral("lose");
        break;
    }
    return QStringLiteral("draw");
}

QCoro::Task<> TableIntake::sync_from(qint64 since) {
    if (_mode == Mode::REPLAY || _phase == Phase::CLOSED) co_return;
    if (_phase == Phase::SYNCING) {
        _sync_again = true;
        co_return;
    }
    QPointer<TableIntake> self(this);
    _phase = Phase::SYNCING;
    for (;;) {
        ReqTableSync req;
        req.set_since_seq(since);
        auto asking = Net::instance().request(Cmd::TABLE_SYNC_REQ, &req);
        auto resp = message_cast<RespTableSync>(co_await std::move(asking));
        if (!self || _phase == Phase::CLOSED) co_return;
        bool more = false;
        // A refused or lost page ends the sync without a word; the table keeps what it holds.
        if (resp && resp->ret() == SUCCESS) {
            take(resp->events());
            if (!self || _phase == Phase::CLOSED) co_return;
            more = _state.sync_wants_more(since, resp->latest_seq());
        } else if (!resp) {
            // A lost line fails its waiters before its state says so: ask once it has gone.
            co_await Clock::instance().sleep(0);
            if (!self || _phase == Phase::CLOSED) co_return;
            // What came meanwhile lies past the events this page would have brought: taken
            // now, those would be passed over for good, as the resume's catch-up asks only
            // from the highest number held. That catch-up brings both.
            if (Net::instance().state() != Net::CONNECTED) _held.clear();
        }
        // A sync asked for meanwhile is this one paging on.
        const bool again = std::exchange(_sync_again, false);
        if (!more && !again) break;
        // From the highest event held: a page ending on a round start leaves seq at 0.
        since = _state.max_seq;
    }
    _phase = Phase::IDLE;
    QList<QList<TableEvent>> held = std::exchange(_held, {});
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (!self || _phase == Phase::CLOSED) co_return;
        // A sync started meanwhile holds the rest, ahead of what comes during it.
        if (_phase == Phase::SYNCING) {
            _held = held.mid(i) + _held;
            co_return;
        }
        take(std::move(held[i]));
    }
}

QCoro::Task<> TableIntake::catch_up() {
    return sync_from(_state.max_seq);
}

void TableIntake::on_room_updated() {
    if (_phase == Phase::CLOSED) return;
    // The session has stored the notice: a notice without a room has cleared it.
    if (!Session::instance().room()) {
        Q_EMIT room_gone();
        return;
    }
    Q_EMIT room_changed();
}

void TableIntake::on_resumed(const QString& room_id) {
    if (_phase == Phase::CLOSED || room_id.isEmpty() || !table_in_play()) return;
    // Whatever was pushed while the connection was down is asked for again.
    catch_up();
}

bool TableIntake::table_in_play() const {
    const RoomInfo* room = Session::instance().room();
    return room &&
           (room->state() == RS_PLAYING || room->state() == RS_SETTLING || _state.round > 0);
}
