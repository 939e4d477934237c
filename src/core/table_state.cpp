/*
 * Turns table events into per-seat lists and turn state. apply() notes the event's number, drops
 * an event whose seat is out of range, then passes the payload to its handler; handlers that index
 * the seat lists grow them first. turn_seat and the claim fields link the handlers: a discard
 * opens a claim window, a draw, meld or round end closes it, and a turn event compared with both
 * may open a kong-robbing one. The result therefore depends on events arriving in order. The const
 * queries only read these fields.
 */
#include "core/table_state.h"

#include <QtDebug>

#include <algorithm>
#include <limits>

namespace {

// Copies a repeated protobuf field, of numbers or messages alike, so the model keeps nothing that
// points into the event.
template <typename Repeated>
QList<typename Repeated::value_type> to_list(const Repeated& items) {
    return QList<typename Repeated::value_type>(items.begin(), items.end());
}

// The seat an event acts on, for the events whose seat indexes the model.
std::optional<int> acting_seat(const mahjong::TableEvent& ev) {
    using E = mahjong::TableEvent;
    // apply() range-checks only the seats returned here, so a new event whose seat indexes a list
    // needs a case of its own.
    switch (ev.payload_case()) {
        case E::kDeal:
            return ev.deal().seat();
        case E::kDraw:
            return ev.draw().seat();
        case E::kDiscard:
            return ev.discard().seat();
        case E::kMeld:
            return ev.meld().seat();
        case E::kTurn:
            return ev.turn().seat();
        case E::kPlayerState:
            return ev.player_state().seat();
        default:
            return std::nullopt;
    }
}

}  // namespace

void TableState::reset(int seat_count) {
    if (seat_count > MAX_SEATS) {
        qWarning("[table] 座位数 %d 超过 %d，按 %d 座处理", seat_count, MAX_SEATS, MAX_SEATS);
        seat_count = MAX_SEATS;
    }
    _clear(seat_count);
    // Cleared here and not in _clear, which a round start also runs: losing the number there would
    // let would_skip accept old events again.
    max_seq = 0;
}

void TableState::_clear(int seat_count) {
    round = 0;
    dealer = -1;
    laizi = 0;
    wall_left = 0;
    // apply() stores the event's number before it calls the handler, so this zero is what remains
    // after a round start.
    seq = 0;
    ended = false;
    draw_game = false;
    settlement.reset();
    hands.clear();
    melds.clear();
    discards.clear();
    online.clear();
    auto_play.clear();
    turn_seat = -1;
    allowed.clear();
    deadline_ms = 0;
    last_discard = 0;
    last_discard_seat = -1;
    flipped = 0;
    ting.clear();
    waits.clear();
    winners.clear();
    revealed.clear();
    claiming = false;
    claim_from = -1;
    claim_rob = false;
    for (int i = 0; i < seat_count; ++i) _ensure_seat(i);
}

// Grows the five per-seat lists together so that one index fits them all. Seat 5 on a table of
// four makes six seats; a negative seat adds none. The assertion vanishes in release builds, so
// callers must keep the seat below MAX_SEATS.
void TableState::_ensure_seat(int seat) {
    Q_ASSERT(seat < MAX_SEATS);
    while (seat_count() <= seat) {
        hands.append(QList<int>());
        melds.append(QList<mahjong::Meld>());
        discards.append(QList<int>());
        online.append(true);
        auto_play.append(false);
    }
}

void TableState::_remove_one(QList<int>& list, int tile, bool from_end) {
    qsizetype i = from_end ? list.lastIndexOf(tile) : list.indexOf(tile);
    // A hidden hand holds zeros, so a tile not found by its code is taken as one of those:
    // removing 15 from {0, 0, 0} leaves {0, 0}. With neither present the list stays as it is.
    if (i < 0) i = from_end ? list.lastIndexOf(0) : list.indexOf(0);
    if (i >= 0) list.removeAt(i);
}

bool TableState::_has_discard(const QList<mahjong::AllowedAction>& actions) {
    return std::any_of(actions.begin(), actions.end(), [](const mahjong::AllowedAction& a) {
        return a.action() == mahjong::ACTION_DISCARD;
    });
}

void TableState::apply(const mahjong::TableEvent& ev, int my_seat) {
    using E = mahjong::TableEvent;
    // The number counts as applied even when the payload is dropped below, so a sync
    // does not ask for the same broken event again.
    seq = ev.seq();
    // seq follows the event just applied and can go back, but this cannot: 7 applied after 9
    // leaves seq at 7 and max_seq at 9.
    max_seq = std::max<qint64>(max_seq, ev.seq());

    if (const auto seat = acting_seat(ev); seat && (*seat < 0 || *seat >= MAX_SEATS)) {
        qWarning("[table] 丢弃事件 %lld：座位 %d 越界", qlonglong(ev.seq()), *seat);
        return;
    }

    switch (ev.payload_case()) {
        case E::kRoundStart:
            _round_start(ev.round_start());
            break;
        case E::kDeal:
            _deal(ev.deal());
            break;
        case E::kLaizi:
            laizi = ev.laizi().laizi();
            flipped = ev.laizi().flipped();
            break;
        case E::kDraw:
            _draw(ev.draw());
            break;
        case E::kDiscard:
            _discard(ev.discard(), my_seat);
            break;
        case E::kMeld:
            _meld(ev.meld(), my_seat);
            break;
        case E::kTurn:
            _turn(ev.turn(), my_seat);
            break;
        case E::kWin:
            winners = to_list(ev.win().winner_seats());
            break;
        case E::kRoundEnd:
            _round_end(ev.round_end());
            break;
        case E::kPlayerState:
            _ensure_seat(ev.player_state().seat());
            online[ev.player_state().seat()] = ev.player_state().online();
            auto_play[ev.player_state().seat()] = ev.player_state().auto_play();
            break;
        case E::PAYLOAD_NOT_SET:
            break;
    }
}

void TableState::_round_start(const mahjong::RoundStartEvent& e) {
    // Keeps the seats the table already has, and assumes four when there are none yet.
    _clear(seat_count() > 0 ? seat_count() : 4);
    round = e.round();
    dealer = e.dealer_seat();
    wall_commit = QString::fromStdString(e.wall_commit());
    wall_left = e.wall_count();
}

void TableState::_deal(const mahjong::DealEvent& e) {
    _ensure_seat(e.seat());
    hands[e.seat()] = to_list(e.tiles());
    // The count comes off the wire as it is: a deal from the lowest one leaves it there.
    wall_left =
        int(std::max<qint64>(qint64(wall_left) - e.tiles_size(), std::numeric_limits<int>::min()));
}

void TableState::_draw(const mahjong::DrawEvent& e) {
    _ensure_seat(e.seat());
    hands[e.seat()].append(e.tile());
    // The event carries the wall's own count, which replaces the one _deal worked out by
    // subtraction.
    wall_left = e.wall_left();
    claiming = false;
    allowed.clear();
    turn_seat = e.seat();
}

void TableState::_discard(const mahjong::DiscardEvent& e, int my_seat) {
    const int seat = e.seat();
    _ensure_seat(seat);
    _remove_one(hands[seat], e.tile());
    discards[seat].append(e.tile());
    last_discard = e.tile();
    last_discard_seat = seat;
    claiming = true;
    claim_from = seat;
    claim_rob = false;
    allowed.clear();
    if (seat == my_seat) {
        // The hint must be copied before ting is cleared, since ting_for returns a pointer into
        // that list.
        const QList<int>* hinted = ting_for(e.tile());
        waits = hinted ? *hinted : QList<int>{};
        ting.clear();
    }
}

void TableState::_meld(const mahjong::MeldEvent& e, int my_seat) {
    const int seat = e.seat();
    if (!e.has_meld()) {
        qWarning("[table] 吃碰杠事件没有牌组，忽略（座位 %d）", seat);
        return;
    }
    _ensure_seat(seat);
    const mahjong::Meld& meld = e.meld();
    QList<int>& hand = hands[seat];
    // An added kong upgrades the pong in place, and only the fourth tile leaves the hand.
    if (meld.type() == mahjong::MELD_KONG_ADD) {
        QList<mahjong::Meld>& own = melds[seat];
        const auto pong = std::find_if(own.begin(), own.end(), [&](const mahjong::Meld& m) {
            return m.type() == mahjong::MELD_PONG && m.tiles_size() > 0 && m.tiles(0) == e.tile();
        });
        if (pong != own.end()) *pong = meld;
        _remove_one(hand, e.tile());
    } else {
        melds[seat].append(meld);
        // These are the tiles the hand must give up. For a pong of 15 claimed from another seat,
        // {15, 15, 15} shrinks to {15, 15}, so the hand loses two; a closed kong takes all its
        // tiles from the hand.
        QList<int> from_hand = to_list(meld.tiles());
        if (meld.type() != mahjong::MELD_KONG_CLOSED) {
            // The claimed tile came from the discarder's river, not from the hand.
            _remove_one(from_hand, e.tile());
            if (last_discard_seat >= 0 && last_discard_seat != seat &&
                last_discard_seat < seat_count())
                _remove_one(discards[last_discard_seat], e.tile(), true);
        }
        for (int tile : from_hand) _remove_one(hand, tile);
    }
    allowed.clear();
    claiming = false;
    turn_seat = seat;
    if (seat == my_seat) waits.clear();
}

void TableState::_turn(const mahjong::TurnEvent& e, int my_seat) {
    // The turn moving on without a discard means a kong the others may rob.
    if (!claiming && turn_seat >= 0 && e.seat() != turn_seat) {
        claiming = true;
        claim_from = turn_seat;
        claim_rob = true;
        // My discard offer has lapsed once the turn moves on; an offer without a discard is kept.
        if (_has_discard(allowed)) allowed.clear();
    }
    // Set only now, because the test above needs the previous seat.
    turn_seat = e.seat();
    deadline_ms = e.deadline_ms();
    if (e.seat() != my_seat) return;
    allowed = to_list(e.allowed());
    // A claim offer without hints keeps the hints of my hand as they were.
    if (e.ting_size() == 0 && !_has_discard(allowed)) return;
    ting.clear();
    for (const mahjong::TingHint& hint : e.ting()) {
        QList<int> hint_waits = to_list(hint.waits());
        // A repeated hint for one discard replaces the earlier waits and keeps its place in the
        // order.
        const auto same = std::find_if(ting.begin(), ting.end(),
                                       [&](const Ting& t) { return t.discard == hint.discard(); });
        if (same != ting.end())
            same->waits = std::move(hint_waits);
        else
            ting.append(Ting{hint.discard(), std::move(hint_waits)});
    }
}

void TableState::_round_end(const mahjong::RoundEndEvent& e) {
    ended = true;
    draw_game = e.draw_game();
    settlement = e.has_settlement() ? std::optional(e.settlement()) : std::nullopt;
    revealed = to_list(e.hands());
    allowed.clear();
    claiming = false;
    // shown_turn looks at claiming before turn_seat, so both are reset for it to answer -1.
    turn_seat = -1;
}

bool TableState::would_skip(const mahjong::TableEvent& ev) const {
    // With max_seq at 12, event 12 is skipped and 13 is applied; number 0 means unnumbered and is
    // not skipped.
    return ev.seq() != 0 && ev.seq() <= max_seq;
}

bool TableState::sync_wants_more(qint64 since_seq, qint64 latest_seq) const {
    // Asked from 10 with 30 as the latest, a page reaching 20 asks again, while one that leaves
    // max_seq at 10 stops, which prevents an endless loop.
    return latest_seq > max_seq && max_seq != since_seq;
}

QList<int> TableState::my_hand(int my_seat) const {
    if (my_seat < 0 || my_seat >= seat_count()) return {};
    QList<int> sorted = hands[my_seat];
    // The pair sorts by wildness first, then by code: with laizi 15, {15, 31, 12} becomes {12, 31,
    // 15}.
    std::sort(sorted.begin(), sorted.end(),
              [this](int a, int b) { return std::pair(a == laizi, a) < std::pair(b == laizi, b); });
    return sorted;
}

// Subtracts the visible copies from four: two in my hand and one in a river leave 1. _meld takes a
// claimed tile out of the river, so it is not counted twice.
int TableState::remaining(int tile, int my_seat) const {
    qsizetype seen = 0;
    if (my_seat >= 0 && my_seat < seat_count()) seen += hands[my_seat].count(tile);
    for (const QList<int>& river : discards) seen += river.count(tile);
    for (const QList<mahjong::Meld>& seat_melds : melds)
        for (const mahjong::Meld& m : seat_melds)
            seen += std::count(m.tiles().begin(), m.tiles().end(), tile);
    if (flipped == tile) ++seen;
    return int(std::max<qsizetype>(0, 4 - seen));
}

bool TableState::can(int action) const {
    return allowed_of(action).has_value();
}

std::optional<mahjong::AllowedAction> TableState::allowed_of(int action) const {
    for (const mahjong::AllowedAction& a : allowed)
        if (a.action() == action) return a;
    return std::nullopt;
}

QList<int> TableState::allowed_tiles(int action) const {
    const auto entry = allowed_of(action);
    // An empty list can mean the action is not offered or that it names no tiles; can() tells
    // these apart.
    return entry ? to_list(entry->tiles()) : QList<int>{};
}

// The pointer goes into ting and must not be kept across apply() or reset().
const QList<int>* TableState::ting_for(int tile) const {
    for (const Ting& t : ting)
        if (t.discard == tile) return &t.waits;
    return nullptr;
}

int TableState::shown_turn(const TableState& st, int seat_count) {
    // The next seat wraps round: a discard from seat 3 of 4 shows seat 0. The max keeps a seat
    // count of 0 from dividing by zero.
    if (st.claiming && st.claim_from >= 0)
        return st.claim_rob ? st.claim_from : (st.claim_from + 1) % std::max(seat_count, 1);
    return st.turn_seat;
}

int TableState::rel_seat(int seat, int my_seat, int n) {
    if (n <= 0) return 0;
    const qint64 diff = qint64(seat) - my_seat;
    // In C++ the remainder keeps the sign, hence the added n: seat 0 seen from seat 3 of 4 gives
    // -3, then 1.
    return int(((diff % n) + n) % n);
}
