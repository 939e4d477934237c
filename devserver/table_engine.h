#pragma once

#include "devserver/round_scorer.h"
#include "devserver/wall.h"
#include "mahjong.pb.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

// One match at one table under the rule set of RULES.md, with no networking: it deals,
// offers, takes actions and time-outs, scores, and writes every table event in full into one
// log numbered from 1 across the whole match. Who sees what of an event is EventMask's job;
// who plays a seat is its host's. Time is passed in, so tests run it on chosen times.
class TableEngine {
public:
    using Tiles = std::vector<int>;

    struct Options {
        int seats = 4;
        int rounds = 4;
        qint64 timeout_ms = 15000;
        qint64 cap = 24;  // most points a seat loses in one round
        bool punish_discarder = false;
        qint64 base_micro = 0;
        std::uint64_t seed = 1;
    };

    enum class Phase { Idle, Turn, Claim, Rob, RoundOver, MatchOver };

    struct Offer {
        std::vector<mahjong::AllowedAction> allowed;
        qint64 seq = 0;  // the turn event that made it
        bool answered = false;
        mahjong::ReqTableAction choice;
    };

    struct Seat {
        Tiles hand;
        std::vector<mahjong::Meld> melds;
        Tiles river;
        bool online = true;
        bool auto_play = false;
    };

    explicit TableEngine(Options options);

    // Tests lay out the next round's wall: `front` in dealing and drawing order (the dealer's
    // 13 first), `back` from the tail (the flipped tile first, then kong replacements).
    void set_next_wall(Tiles front, Tiles back = {}) {
        _next_front = std::move(front);
        _next_back = std::move(back);
    }

    void start_round(qint64 now);
    // A RetCode; the action's events are in the log when it succeeds.
    [[nodiscard]] int act(int seat, const mahjong::ReqTableAction& req, qint64 now);
    // Acts for every seat whose time ran out: a discard on a turn, a pass on a claim.
    void expire(qint64 now);
    void set_player_state(int seat, bool online, bool auto_play, qint64 now);
    // At most one seat still plays: the round in play ends as a draw, and each escaped seat
    // loses the cap for every round not played, to the one seat left.
    void end_by_escape(const std::vector<bool>& escaped, qint64 now);
    // The room was dismissed: no more rounds.
    void stop() { _phase = Phase::MatchOver; _offers.assign(_o.seats, std::nullopt); _deadline = 0; }

    [[nodiscard]] const Options& options() const { return _o; }
    [[nodiscard]] Phase phase() const { return _phase; }
    [[nodiscard]] bool in_round() const {
        return _phase == Phase::Turn || _phase == Phase::Claim || _phase == Phase::Rob;
    }
    [[nodiscard]] int round() const { return _round; }
    [[nodiscard]] int dealer() const { return _dealer; }
    [[nodiscard]] int wild() const { return _wild; }
    [[nodiscard]] int flipped() const { return _flipped; }
    [[nodiscard]] int wall_left() const { return _wall ? _wall->left() : 0; }
    [[nodiscard]] int turn_seat() const { return _turn; }
    [[nodiscard]] qint64 deadline_ms() const { return _deadline; }
    [[nodiscard]] const Seat& seat(int s) const { return _seats[std::size_t(s)]; }
    [[nodiscard]] const std::optional<Offer>& offer(int s) const { return _offers[std::size_t(s)]; }
    // Seats with an offer not yet answered.
    [[nodiscard]] std::vector<int> pending() const;
    [[nodiscard]] const std::vector<qint64>& totals() const { return _totals; }
    [[nodiscard]] const std::vector<mahjong::TableEvent>& events() const { return _events; }
    [[nodiscard]] qint64 latest_seq() const { return _events.empty() ? 0 : _events.back().seq(); }
    // The settlements of the rounds played, in order.
    [[nodiscard]] const std::vector<mahjong::RoundSettlement>& settlements() const { return _settles; }
    // Rounds finished (won, drawn or broken off).
    [[nodiscard]] int rounds_done() const { return int(_settles.size()); }

private:
    mahjong::TableEvent& push_event(qint64 now);
    void draw_for(int seat, bool from_tail, qint64 now);
    void offer_turn(int seat, bool after_draw, qint64 now);
    void discard(int seat, int tile, bool is_auto, qint64 now);
    void resolve_claim(qint64 now);
    void resolve_rob(qint64 now);
    void claim_meld(int seat, int type, int tile, const Tiles& from_hand, qint64 now);
    void own_kong(int seat, int tile, qint64 now);
    void finish_added_kong(int seat, int tile, qint64 now);
    void end_round(const std::vector<int>& winners, int loser, int tile, bool self_drawn, bool rob,
                   qint64 now);
    void end_draw_game(qint64 now, std::vector<RoundScorer::Payment> extra = {}, bool capped = true);
    void add_hands(mahjong::RoundEndEvent& end) const;
    void after_round();
    void set_offer(int seat, std::vector<mahjong::AllowedAction> allowed, qint64 now, bool with_ting);
    [[nodiscard]] bool all_answered() const;
    [[nodiscard]] bool no_melds_or_discards() const;
    [[nodiscard]] int next(int seat) const { return (seat + 1) % _o.seats; }

    Options _o;
    Phase _phase = Phase::Idle;
    int _round = 0;
    int _dealer = 0;
    int _wild = 0;
    int _flipped = 0;
    int _turn = -1;
    int _drawn = 0;             // the tile the turn seat just drew, 0 after a meld
    bool _after_kong = false;   // the turn seat drew a kong's replacement
    int _claim_tile = 0;        // the discard, or the tile of the kong that may be robbed
    int _claim_from = -1;
    qint64 _deadline = 0;
    std::unique_ptr<Wall> _wall;
    Tiles _next_front;
    Tiles _next_back;
    std::vector<Seat> _seats;
    std::vector<std::optional<Offer>> _offers;
    std::vector<qint64> _totals;
    std::vector<mahjong::TableEvent> _events;
    std::vector<mahjong::RoundSettlement> _settles;
    std::vector<RoundScorer::Payment> _kong_pays;  // this round's kong points
    qint64 _seq = 0;
};
