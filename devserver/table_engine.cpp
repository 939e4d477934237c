/*
 * Runs a match as a state machine that records each step as an event. start_round() deals,
 * draw_for() puts a seat on turn, act() or expire() answers the open offers, and discard(),
 * resolve_claim() and resolve_rob() choose what follows until the round is settled. _phase and
 * _offers say who may act, and _totals carries the scores across rounds. No method waits: time
 * comes in as now, so the caller must call expire() once a deadline has passed and start_round()
 * after each round but the last.
 */
#include "devserver/table_engine.h"

#include "devserver/hand_rules.h"

#include <algorithm>

using namespace mahjong;

namespace {

AllowedAction allow(ActionType action, std::vector<int> tiles = {}) {
    AllowedAction a;
    a.set_action(action);
    for (int t : tiles) a.add_tiles(t);
    return a;
}

// Takes out one copy only and does nothing when the tile is missing, so callers check the hand
// first.
void remove_one(std::vector<int>& hand, int tile) {
    if (auto it = std::find(hand.begin(), hand.end(), tile); it != hand.end()) hand.erase(it);
}

Meld make_meld(MeldType type, std::vector<int> tiles, int from_seat) {
    Meld m;
    m.set_type(type);
    for (int t : tiles) m.add_tiles(t);
    m.set_from_seat(from_seat);
    return m;
}

}  // namespace

TableEngine::TableEngine(Options options) : _o(options) {
    // The vectors below are sized by this value and indexed by seat from then on, so it must not
    // change later. A request for 1 seat becomes 2, one for 6 becomes 4.
    _o.seats = std::clamp(_o.seats, 2, 4);
    _o.rounds = std::max(1, _o.rounds);
    _seats.resize(std::size_t(_o.seats));
    _offers.resize(std::size_t(_o.seats));
    _totals.assign(std::size_t(_o.seats), 0);
}

// Each event takes the next sequence number. set_offer() keeps the number of its event, and act()
// checks answers against it. Callers finish filling one event before they push the next.
TableEvent& TableEngine::push_event(qint64 now) {
    TableEvent& ev = _events.emplace_back();
    ev.set_seq(++_seq);
    ev.set_ts_ms(now);
    return ev;
}

std::vector<int> TableEngine::pending() const {
    std::vector<int> out;
    for (int s = 0; s < _o.seats; ++s)
        if (_offers[std::size_t(s)] && !_offers[std::size_t(s)]->answered) out.push_back(s);
    return out;
}

bool TableEngine::all_answered() const { return pending().empty(); }

// Both tests are needed: claim_meld() takes a claimed tile back out of the river, so empty rivers
// alone do not prove that nobody has discarded.
bool TableEngine::no_melds_or_discards() const {
    return std::all_of(_seats.begin(), _seats.end(),
                       [](const Seat& s) { return s.melds.empty() && s.river.empty(); });
}

void TableEngine::start_round(qint64 now) {
    // A call while a round is running, or after the match, changes nothing.
    if (_phase == Phase::MatchOver || in_round()) return;
    if (_round >= _o.rounds) {
        _phase = Phase::MatchOver;
        return;
    }
    ++_round;
    // The deal moves on one seat each round, whoever won: with four seats, round 1 has dealer 0,
    // round 4 dealer 3 and round 5 dealer 0 again.
    _dealer = (_round - 1) % _o.seats;
    // Mixing the round number into the seed gives each round a wall of its own while the same
    // options still repeat the same match. The exchange empties the laid-out tiles, so they serve
    // this round only.
    _wall = std::make_unique<Wall>(_o.seed * 1000003u + std::uint64_t(_round), std::exchange(_next_front, {}),
                                   std::exchange(_next_back, {}));
    _kong_pays.clear();
    _offers.assign(std::size_t(_o.seats), std::nullopt);
    _drawn = 0;
    _after_kong = false;
    _claim_tile = 0;
    _claim_from = -1;
    _deadline = 0;
    // Only the tiles go; online and auto_play outlast the round.
    for (Seat& s : _seats) {
        s.hand.clear();
        s.melds.clear();
        s.river.clear();
    }

    auto* start = push_event(now).mutable_round_start();
    start->set_round(_round);
    start->set_dealer_seat(_dealer);
    start->set_wall_commit(_wall->commit().toStdString());
    start->set_wall_count(Wall::SIZE);
    // Each seat takes its 13 tiles in one run, dealer first: with dealer 2 of four the order is 2,
    // 3, 0, 1. A laid-out wall has to be written in that order. The dealer's 14th tile comes from
    // draw_for() at the end.
    for (int k = 0; k < _o.seats; ++k) {
        const int s = (_dealer + k) % _o.seats;
        auto* deal = push_event(now).mutable_deal();
        deal->set_seat(s);
        for (int i = 0; i < 13; ++i) {
            const int t = _wall->draw();
            _seats[std::size_t(s)].hand.push_back(t);
            deal->add_tiles(t);
        }
    }
    // The wild tile must be known before the dealer's draw, because the kongs, wins and hints
    // offered there depend on it.
    _flipped = _wall->draw_tail();
    _wild = HandRules::wild_after(_flipped);
    auto* laizi = push_event(now).mutable_laizi();
    laizi->set_flipped(_flipped);
    laizi->set_laizi(_wild);
    // A round start resets every client's seat flags; say again what differs.
    for (int s = 0; s < _o.seats; ++s) {
        const Seat& seat = _seats[std::size_t(s)];
        if (seat.online && !seat.auto_play) continue;
        auto* st = push_event(now).mutable_player_state();
        st->set_seat(s);
        st->set_online(seat.online);
        st->set_auto_play(seat.auto_play);
    }
    draw_for(_dealer, false, now);
}

void TableEngine::draw_for(int seat, bool from_tail, qint64 now) {
    // Tested before anything changes, so the draw game is settled with the hands as they stand.
    if (_wall->empty()) {
        end_draw_game(now);
        return;
    }
    const int t = from_tail ? _wall->draw_tail() : _wall->draw();
    _seats[std::size_t(seat)].hand.push_back(t);
    auto* draw = push_event(now).mutable_draw();
    draw->set_seat(seat);
    draw->set_tile(t);
    draw->set_from_tail(from_tail);
    draw->set_wall_left(_wall->left());
    _phase = Phase::Turn;
    _turn = seat;
    // Kept for later steps: expire() discards this tile on a time-out, and a self-drawn win is
    // reported with it. _after_kong feeds the kong_flower pattern.
    _drawn = t;
    _after_kong = from_tail;
    offer_turn(seat, true, now);
}

void TableEngine::offer_turn(int seat, bool after_draw, qint64 now) {
    const Seat& s = _seats[std::size_t(seat)];
    // Discard lists no tiles because any tile in hand will do; act() checks that the seat holds
    // the one it names.
    std::vector<AllowedAction> allowed{allow(ACTION_DISCARD)};
    // A kong needs a replacement tile, so none is offered on an empty wall. After a pong or chow
    // after_draw is false, and the seat can only discard.
    if (after_draw && !_wall->empty()) {
        Tiles kongs = HandRules::fours(s.hand, _wild);
        // A pong whose fourth tile is in hand can grow into a kong. It shares one entry with the
        // four-of-a-kind kongs, and the request's tile tells them apart.
        for (const Meld& m : s.melds)
            if (m.type() == MELD_PONG && HandRules::count(s.hand, m.tiles(0)) > 0) kongs.push_back(m.tiles(0));
        if (!kongs.empty()) allowed.push_back(allow(ACTION_KONG, kongs));
    }
    if (after_draw && HandRules::is_win(s.hand, _wild, s.melds.empty())) allowed.push_back(allow(ACTION_WIN, {_drawn}));
    set_offer(seat, std::move(allowed), now, true);
}

void TableEngine::set_offer(int seat, std::vector<AllowedAction> allowed, qint64 now, bool with_ting) {
    // There is one deadline for the whole table. The offers of one claim are made with the same
    // now, so they run out together.
    _deadline = now + _o.timeout_ms;
    TableEvent& ev = push_event(now);
    auto* turn = ev.mutable_turn();
    turn->set_seat(seat);
    for (const auto& a : allowed) *turn->add_allowed() = a;
    turn->set_deadline_ms(_deadline);
    // Hints pair a discard with the tiles the hand would then wait for, so they are of use only to
    // a seat that has to discard, not to one that may claim.
    if (with_ting) {
        const Seat& s = _seats[std::size_t(seat)];
        for (const auto& hint : HandRules::ting(s.hand, _wild, s.melds.empty())) {
            auto* h = turn->add_ting();
            h->set_discard(hint.discard);
            for (int w : hint.waits) h->add_waits(w);
        }
    }
    Offer o;
    o.allowed = std::move(allowed);
    o.seq = ev.seq();
    _offers[std::size_t(seat)] = std::move(o);
}

// Turn, sequence number and offered entry are all checked before anything changes, so a refused
// request leaves the table as it was. A seat on turn acts at once; an answer to a claim or a rob
// is only stored until the others have answered.
int TableEngine::act(int seat, const ReqTableAction& req, qint64 now) {
    if (!in_round() || seat < 0 || seat >= _o.seats) return TABLE_NOT_YOUR_TURN;
    auto& slot = _offers[std::size_t(seat)];
    if (!slot || slot->answered) return TABLE_NOT_YOUR_TURN;
    // The client must have seen its offer and cannot name an event that does not exist yet. With
    // the offer at 40 and the latest event at 42, the numbers 40 to 42 pass, while 39 and 43 are
    // refused. Several claims are offered in a row, so the latest number can be past the seat's
    // own.
    if (req.expect_seq() < slot->seq || req.expect_seq() > latest_seq()) return ILLEGAL_OPERATE;

    const AllowedAction* entry = nullptr;
    for (const auto& a : slot->allowed) {
        if (a.action() != req.action()) continue;
        // One discard can allow several chows, each an entry of its own. The two hand tiles pick
        // the entry, in either order: 12 13 and 13 12 fit the same one.
        if (a.action() == ACTION_CHOW) {
            if (req.tiles_size() < 2) continue;
            const bool same = (a.tiles(0) == req.tiles(0) && a.tiles(1) == req.tiles(1)) ||
                              (a.tiles(0) == req.tiles(1) && a.tiles(1) == req.tiles(0));
            if (!same) continue;
        } else if (a.action() == ACTION_KONG && req.tile() != 0) {
            if (std::find(a.tiles().begin(), a.tiles().end(), req.tile()) == a.tiles().end()) continue;
        } else if ((a.action() == ACTION_PONG || a.action() == ACTION_WIN) && req.tile() != 0 &&
                   a.tiles_size() > 0 && a.tiles(0) != req.tile()) {
            continue;
        }
        entry = &a;
        break;
    }
    if (!entry) return ILLEGAL_OPERATE;

    if (_phase == Phase::Turn) {
        Seat& s = _seats[std::size_t(seat)];
        switch (req.action()) {
            case ACTION_DISCARD:
                if (HandRules::count(s.hand, req.tile()) == 0) return TABLE_TILE_NOT_IN_HAND;
                discard(seat, req.tile(), false, now);
                return SUCCESS;
            case ACTION_KONG:
                // slot and entry point into _offers, which own_kong() clears, so the tile is
                // passed by value and neither is used after the call.
                own_kong(seat, req.tile() ? req.tile() : entry->tiles(0), now);
                return SUCCESS;
            case ACTION_WIN:
                // The drawn tile is already in the hand and there is no loser, hence the -1.
                end_round({seat}, -1, _drawn, true, false, now);
                return SUCCESS;
            default:
                return ILLEGAL_OPERATE;
        }
    }

    ReqTableAction choice;
    // The stored answer is copied from the offered entry and not from the request, so the resolve
    // methods work on tiles the engine itself offered.
    choice.set_action(entry->action());
    if (entry->action() == ACTION_CHOW) {
        choice.add_tiles(entry->tiles(0));
        choice.add_tiles(entry->tiles(1));
    } else if (entry->tiles_size() > 0) {
        choice.set_tile(entry->tiles(0));
    }
    slot->answered = true;
    slot->choice = choice;
    // Nothing is decided until the last answer is in, because a win or pong further round the
    // table may outrank a chow that came first.
    if (all_answered()) {
        if (_phase == Phase::Claim) resolve_claim(now);
        else resolve_rob(now);
    }
    return SUCCESS;
}

void TableEngine::expire(qint64 now) {
    // A deadline of 0 means no offer is open. An early call does nothing, so the caller may call
    // as often as it likes.
    if (!in_round() || _deadline <= 0 || now < _deadline) return;
    if (_phase == Phase::Turn) {
        const Seat& s = _seats[std::size_t(_turn)];
        // After a pong or chow _drawn is 0, and the last tile of the hand goes instead.
        const int tile = (_drawn && HandRules::count(s.hand, _drawn)) ? _drawn : s.hand.back();
        discard(_turn, tile, true, now);
        return;
    }
    // Silence counts as a pass; seats that did answer keep their choice.
    for (int s : pending()) {
        auto& o = *_offers[std::size_t(s)];
        o.answered = true;
        o.choice.set_action(ACTION_PASS);
    }
    if (_phase == Phase::Claim) resolve_claim(now);
    else resolve_rob(now);
}

void TableEngine::discard(int seat, int tile, bool is_auto, qint64 now) {
    Seat& s = _seats[std::size_t(seat)];
    remove_one(s.hand, tile);
    s.river.push_back(tile);
    auto* d = push_event(now).mutable_discard();
    d->set_seat(seat);
    d->set_tile(tile);
    d->set_is_auto(is_auto);
    _offers.assign(std::size_t(_o.seats), std::nullopt);
    _drawn = 0;
    _after_kong = false;
    // resolve_claim() runs in a later call and needs both the tile and the seat it came from.
    _claim_tile = tile;
    _claim_from = seat;
    _deadline = 0;

    std::vector<std::pair<int, std::vector<AllowedAction>>> claims;
    // A discarded wild tile cannot be claimed: the loop does not run for it, and the next seat
    // draws.
    for (int k = 1; k < _o.seats && tile != _wild; ++k) {
        const int other = (seat + k) % _o.seats;
        const Seat& o = _seats[std::size_t(other)];
        std::vector<AllowedAction> a;
        // Only the seat after the discarder may chow; pong, kong and win are open to the others
        // too.
        if (other == next(seat))
            for (const auto& pair : HandRules::chows(o.hand, tile, _wild))
                a.push_back(allow(ACTION_CHOW, {pair[0], pair[1]}));
        // Three copies in hand offer both a pong and a kong. The kong again needs a tile left for
        // its replacement draw.
        const int copies = HandRules::count(o.hand, tile);
        if (copies >= 2) a.push_back(allow(ACTION_PONG, {tile}));
        if (copies >= 3 && !_wall->empty()) a.push_back(allow(ACTION_KONG, {tile}));
        // The win is tried on a copy, since the tile joins no hand unless the claim goes through.
        Tiles with = o.hand;
        with.push_back(tile);
        if (HandRules::is_win(with, _wild, o.melds.empty())) a.push_back(allow(ACTION_WIN, {tile}));
        if (a.empty()) continue;
        // Pass is added only where there is something to pass on. Seats with no claim get no
        // offer, so nobody waits for them.
        a.push_back(allow(ACTION_PASS));
        claims.emplace_back(other, std::move(a));
    }
    if (claims.empty()) {
        if (_wall->empty()) end_draw_game(now);
        else draw_for(next(seat), false, now);
        return;
    }
    _phase = Phase::Claim;
    for (auto& [other, a] : claims) set_offer(other, std::move(a), now, false);
}

// A win beats any meld, and all seats that chose it win together. Without a winner, pong or kong
// goes before chow. If all pass, play moves on as if there had been no claim.
void TableEngine::resolve_claim(qint64 now) {
    std::vector<int> winners;
    int meld_seat = -1;
    ActionType meld_action = ACTION_NONE;
    for (int k = 1; k < _o.seats; ++k) {
        const int s = (_claim_from + k) % _o.seats;
        const auto& o = _offers[std::size_t(s)];
        if (!o) continue;
        const int a = o->choice.action();
        if (a == ACTION_WIN) winners.push_back(s);
        const int rank = a == ACTION_KONG || a == ACTION_PONG ? 2 : a == ACTION_CHOW ? 1 : 0;
        const int held = meld_action == ACTION_KONG || meld_action == ACTION_PONG ? 2
                         : meld_action == ACTION_CHOW                              ? 1
                                                                                   : 0;
        // The walk starts after the discarder and the test is strict, so on equal rank the nearer
        // seat keeps the tile. If seat 0 discards, seat 1 wants a chow and seat 2 a pong, rank 2
        // beats the held 1 and seat 2 gets it.
        if (rank > held) {
            meld_seat = s;
            meld_action = ActionType(a);
        }
    }
    if (!winners.empty()) {
        end_round(winners, _claim_from, _claim_tile, false, false, now);
        return;
    }
    const int t = _claim_tile;
    if (meld_action == ACTION_KONG) {
        claim_meld(meld_seat, MELD_KONG_OPEN, t, {t, t, t}, now);
        // Here the discarder alone pays, 3 points; a closed kong takes 2 from every other seat and
        // an added one 1. The payment is booked before the draw, because the draw can end the
        // round, and it waits in _kong_pays until the round is settled.
        _kong_pays.push_back({_claim_from, meld_seat, 3, true});
        draw_for(meld_seat, true, now);
    } else if (meld_action == ACTION_PONG || meld_action == ACTION_CHOW) {
        const auto& choice = _offers[std::size_t(meld_seat)]->choice;
        // choice refers into _offers, which claim_meld() clears, so the tiles are copied out
        // before that call.
        const Tiles from_hand = meld_action == ACTION_PONG ? Tiles{t, t} : Tiles{choice.tiles(0), choice.tiles(1)};
        claim_meld(meld_seat, meld_action == ACTION_PONG ? MELD_PONG : MELD_CHOW, t, from_hand, now);
        _phase = Phase::Turn;
        _turn = meld_seat;
        offer_turn(meld_seat, false, now);
    } else {
        _offers.assign(std::size_t(_o.seats), std::nullopt);
        if (_wall->empty()) end_draw_game(now);
        else draw_for(next(_claim_from), false, now);
    }
}

void TableEngine::claim_meld(int seat, int type, int tile, const Tiles& from_hand, qint64 now) {
    Seat& s = _seats[std::size_t(seat)];
    for (int t : from_hand) remove_one(s.hand, t);
    Tiles& river = _seats[std::size_t(_claim_from)].river;
    // The claimed tile moves from the discarder's river into the meld, so it is not counted in
    // both places.
    if (!river.empty() && river.back() == tile) river.pop_back();
    Tiles tiles = from_hand;
    tiles.push_back(tile);
    std::sort(tiles.begin(), tiles.end());
    s.melds.push_back(make_meld(MeldType(type), tiles, _claim_from));
    auto* m = push_event(now).mutable_meld();
    m->set_seat(seat);
    *m->mutable_meld() = s.melds.back();
    m->set_tile(tile);
    _offers.assign(std::size_t(_o.seats), std::nullopt);
    _drawn = 0;
}

// The kong is either four tiles in hand or the fourth tile added to a pong. Only the second can be
// robbed, so the first books its points and draws the replacement at once. At four seats a closed
// kong brings its owner 3 * 2 = 6 points.
void TableEngine::own_kong(int seat, int tile, qint64 now) {
    Seat& s = _seats[std::size_t(seat)];
    _offers.assign(std::size_t(_o.seats), std::nullopt);
    if (HandRules::count(s.hand, tile) == 4) {
        for (int i = 0; i < 4; ++i) remove_one(s.hand, tile);
        s.melds.push_back(make_meld(MELD_KONG_CLOSED, {tile, tile, tile, tile}, seat));
        auto* m = push_event(now).mutable_meld();
        m->set_seat(seat);
        *m->mutable_meld() = s.melds.back();
        m->set_tile(tile);
        for (int o = 0; o < _o.seats; ++o)
            if (o != seat) _kong_pays.push_back({o, seat, 2, true});
        draw_for(seat, true, now);
        return;
    }
    for (Meld& meld : s.melds) {
        if (meld.type() != MELD_PONG || meld.tiles(0) != tile) continue;
        remove_one(s.hand, tile);
        // The pong is changed in place, so its from_seat still names the seat the claimed tile
        // came from.
        meld.set_type(MELD_KONG_ADD);
        meld.add_tiles(tile);
        auto* m = push_event(now).mutable_meld();
        m->set_seat(seat);
        *m->mutable_meld() = meld;
        m->set_tile(tile);
        break;
    }
    _drawn = 0;
    // resolve_rob() reads these two as the tile at stake and the seat that loses if it is robbed.
    _claim_tile = tile;
    _claim_from = seat;
    std::vector<int> robbers;
    for (int k = 1; k < _o.seats; ++k) {
        const int o = (seat + k) % _o.seats;
        Tiles with = _seats[std::size_t(o)].hand;
        with.push_back(tile);
        // Each hand is tried with the added tile before any points are booked, so a kong that gets
        // robbed earns its owner nothing.
        if (HandRules::is_win(with, _wild, _seats[std::size_t(o)].melds.empty())) robbers.push_back(o);
    }
    if (robbers.empty()) {
        finish_added_kong(seat, tile, now);
        return;
    }
    _phase = Phase::Rob;
    for (int o : robbers) set_offer(o, {allow(ACTION_WIN, {tile}), allow(ACTION_PASS)}, now, false);
}

void TableEngine::finish_added_kong(int seat, int tile, qint64 now) {
    for (int o = 0; o < _o.seats; ++o)
        if (o != seat) _kong_pays.push_back({o, seat, 1, true});
    draw_for(seat, true, now);
}

// The offers held only win and pass, so no ranking is needed. Every seat that chose to win does
// so, and the kong's owner is the loser. If all passed, the kong is completed with its points and
// its replacement draw.
void TableEngine::resolve_rob(qint64 now) {
    std::vector<int> winners;
    for (int k = 1; k < _o.seats; ++k) {
        const int s = (_claim_from + k) % _o.seats;
        const auto& o = _offers[std::size_t(s)];
        if (o && o->choice.action() == ACTION_WIN) winners.push_back(s);
    }
    _offers.assign(std::size_t(_o.seats), std::nullopt);
    if (!winners.empty()) end_round(winners, _claim_from, _claim_tile, false, true, now);
    else finish_added_kong(_claim_from, _claim_tile, now);
}

void TableEngine::add_hands(RoundEndEvent& end) const {
    // The round's start gave out only the wall's commit; the seed text follows now that the round
    // is over.
    end.set_wall_seed(_wall->seed_text().toStdString());
    for (int s = 0; s < _o.seats; ++s) {
        const Seat& seat = _seats[std::size_t(s)];
        auto* h = end.add_hands();
        h->set_seat(s);
        for (int t : seat.hand) h->add_tiles(t);
        for (const Meld& m : seat.melds) *h->add_melds() = m;
    }
}

void TableEngine::end_round(const std::vector<int>& winners, int loser, int tile, bool self_drawn, bool rob,
                            qint64 now) {
    // Together with the dealer test below this marks a win on the very first draw. A closed kong
    // before it leaves a meld, so the win on its replacement tile is no longer a first draw.
    const bool first = self_drawn && no_melds_or_discards();
    std::vector<RoundScorer::Win> wins;
    for (int w : winners) {
        const Seat& s = _seats[std::size_t(w)];
        RoundScorer::Win win;
        win.seat = w;
        win.concealed = s.hand;
        // A discard or a robbed tile is not in the winner's hand yet, while draw_for() has already
        // put a self-drawn one there.
        if (!self_drawn) win.concealed.push_back(tile);
        win.melds = s.melds;
        win.wild = _wild;
        win.self_drawn = self_drawn;
        win.rob_kong = rob;
        win.after_kong = _after_kong;
        // This also holds for a win on the discard that follows the wall's last draw.
        win.last_tile = _wall->empty();
        win.first_draw = first && w == _dealer;
        wins.push_back(std::move(win));
    }
    auto* w = push_event(now).mutable_win();
    for (int s : winners) w->add_winner_seats(s);
    if (loser >= 0) w->set_loser_seat(loser);
    w->set_tile(tile);
    w->set_self_drawn(self_drawn);

    auto pays = RoundScorer::win_payments(wins, loser, _o.seats, _o.punish_discarder);
    // Kong points join the win payments before settle(), so the cap covers a payer's whole loss in
    // the round.
    pays.insert(pays.end(), _kong_pays.begin(), _kong_pays.end());
    // settle() moves _totals on, so it must run exactly once for a round.
    RoundSettlement settle = RoundScorer::settle(std::move(pays), _o.seats, _o.cap, _o.base_micro, _totals);
    // Each winner was paid by their own multiple; the settlement shows only the highest. Wins of 2
    // and 8 on one discard show 8, and a pattern both hands have is listed once.
    qint64 mult = 1;
    for (const auto& win : wins) {
        const auto pats = RoundScorer::patterns(win);
        mult = std::max(mult, RoundScorer::multiplier(pats));
        for (const auto& p : pats)
            if (std::find(settle.patterns().begin(), settle.patterns().end(), p) == settle.patterns().end())
                settle.add_patterns(p);
    }
    settle.set_multiplier(mult);
    auto* end = push_event(now).mutable_round_end();
    add_hands(*end);
    *end->mutable_settlement() = settle;
    _settles.push_back(std::move(settle));
    after_round();
}

void TableEngine::end_draw_game(qint64 now, std::vector<RoundScorer::Payment> extra, bool capped) {
    // Kongs are paid even when nobody wins. extra carries the penalties of end_by_escape(), which
    // also lifts the cap so that they are paid in full.
    auto pays = _kong_pays;
    pays.insert(pays.end(), extra.begin(), extra.end());
    RoundSettlement settle =
        RoundScorer::settle(std::move(pays), _o.seats, capped ? _o.cap : 0, _o.base_micro, _totals);
    auto* end = push_event(now).mutable_round_end();
    end->set_draw_game(true);
    add_hands(*end);
    *end->mutable_settlement() = settle;
    _settles.push_back(std::move(settle));
    after_round();
}

void TableEngine::after_round() {
    _offers.assign(std::size_t(_o.seats), std::nullopt);
    _deadline = 0;
    _turn = -1;
    _drawn = 0;
    // In RoundOver the engine rests until the caller starts the next round, which leaves room for
    // a pause.
    _phase = _round >= _o.rounds ? Phase::MatchOver : Phase::RoundOver;
}

void TableEngine::end_by_escape(const std::vector<bool>& escaped, qint64 now) {
    if (_phase == Phase::MatchOver) return;
    std::vector<int> left;
    for (int s = 0; s < _o.seats; ++s)
        if (!escaped[std::size_t(s)]) left.push_back(s);
    // With two or more seats still present the match goes on.
    if (left.size() > 1) return;
    // Each escaped seat pays the full cap for every round not done. With 8 rounds, 3 of them done,
    // and a cap of 50, that is 50 * 5 = 250 points. If nobody is left the payee is -1 and the
    // points go to no one.
    const int unplayed = _o.rounds - rounds_done();
    const int payee = left.empty() ? -1 : left.front();
    std::vector<RoundScorer::Payment> penalty;
    for (int s = 0; s < _o.seats; ++s)
        if (escaped[std::size_t(s)]) penalty.push_back({s, payee, _o.cap * unplayed, false});
    // A running round ends as a draw game, so its round end event carries the penalty. Between
    // rounds only _totals moves and no event is pushed.
    if (in_round()) {
        end_draw_game(now, std::move(penalty), false);
    } else {
        (void)RoundScorer::settle(std::move(penalty), _o.seats, 0, _o.base_micro, _totals);
    }
    // after_round() may just have set RoundOver, so the end of the match has to be set after it.
    _phase = Phase::MatchOver;
}

void TableEngine::set_player_state(int seat, bool online, bool auto_play, qint64 now) {
    Seat& s = _seats[std::size_t(seat)];
    // Repeating the same state pushes no event.
    if (s.online == online && s.auto_play == auto_play) return;
    s.online = online;
    s.auto_play = auto_play;
    // Before round 1 the flags are only stored; start_round() announces those that differ from a
    // client's defaults.
    if (_round == 0 || _phase == Phase::MatchOver) return;
    auto* st = push_event(now).mutable_player_state();
    st->set_seat(seat);
    st->set_online(online);
    st->set_auto_play(auto_play);
}
