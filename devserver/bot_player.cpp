#include "devserver/bot_player.h"

#include "devserver/hand_rules.h"
#include "devserver/table_engine.h"

#include <algorithm>

using namespace mahjong;

namespace {

// How much a tile works with the rest of the hand: copies and near neighbours of its suit.
int connectedness(const std::vector<int>& hand, int tile) {
    int score = (HandRules::count(hand, tile) - 1) * 3;
    if (HandRules::is_suited(tile)) {
        for (int d : {-2, -1, 1, 2}) {
            const int n = tile + d;
            if (n / 10 == tile / 10 && n % 10 != 0 && HandRules::count(hand, n) > 0) score += 3 - std::abs(d);
        }
        if (tile % 10 == 1 || tile % 10 == 9) score -= 1;
    } else {
        score -= 2;
    }
    return score;
}

}  // namespace

int BotPlayer::pick_discard(const TableEngine& engine, int seat) {
    const auto& s = engine.seat(seat);
    const int wild = engine.wild();
    const auto ting = HandRules::ting(s.hand, wild, s.melds.empty());
    const HandRules::Ting* best = nullptr;
    for (const auto& t : ting)
        if (t.discard != wild && (!best || t.waits.size() > best->waits.size())) best = &t;
    if (best) return best->discard;
    int pick = 0;
    int pick_score = 0;
    for (int t : s.hand) {
        if (t == wild) continue;
        const int score = connectedness(s.hand, t);
        if (!pick || score < pick_score || (score == pick_score && t > pick)) {
            pick = t;
            pick_score = score;
        }
    }
    return pick ? pick : s.hand.back();
}

ReqTableAction BotPlayer::choose(const TableEngine& engine, int seat) {
    ReqTableAction req;
    const auto& offer = engine.offer(seat);
    if (!offer || offer->answered) return req;
    req.set_expect_seq(engine.latest_seq());
    auto find = [&](ActionType a) -> const AllowedAction* {
        for (const auto& x : offer->allowed)
            if (x.action() == a) return &x;
        return nullptr;
    };
    for (ActionType a : {ACTION_WIN, ACTION_KONG, ACTION_PONG, ACTION_CHOW}) {
        const AllowedAction* x = find(a);
        if (!x) continue;
        req.set_action(a);
        if (a == ACTION_CHOW) {
            req.add_tiles(x->tiles(0));
            req.add_tiles(x->tiles(1));
        } else if (x->tiles_size() > 0) {
            req.set_tile(x->tiles(0));
        }
        return req;
    }
    if (find(ACTION_DISCARD)) {
        req.set_action(ACTION_DISCARD);
        req.set_tile(pick_discard(engine, seat));
    } else {
        req.set_action(ACTION_PASS);
    }
    return req;
}
