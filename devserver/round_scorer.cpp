/*
 * Works out what a win is worth and who pays whom. patterns() names what a hand earns,
 * multiplier() folds the names into one factor, win_payments() turns that into payments, and
 * settle() caps and books them together with the kong payments its caller adds. Nothing is kept
 * between calls: the running scores belong to the caller and settle() changes them in place.
 */
#include "devserver/round_scorer.h"

#include "devserver/hand_rules.h"

#include <algorithm>

std::vector<std::string> RoundScorer::patterns(const Win& win) {
    std::vector<std::string> out;
    // The standard shape goes first: a hand that fits both shapes is scored as ping_hu, without
    // the doubling for seven pairs.
    const bool seven = win.melds.empty() && !HandRules::is_standard(win.concealed, win.wild) &&
                       HandRules::is_seven_pairs(win.concealed, win.wild);
    out.push_back(seven ? "seven_pairs" : "ping_hu");

    // One suit throughout, the wild tiles not counted.
    int suit = -1;
    bool pure = true;
    auto look = [&](int t) {
        if (t == win.wild || t == 0) return;
        if (!HandRules::is_suited(t)) pure = false;
        else if (suit < 0) suit = t / 10;
        else if (suit != t / 10) pure = false;
    };
    for (int t : win.concealed) look(t);
    for (const auto& m : win.melds)
        for (int t : m.tiles()) look(t);
    // The suit is still -1 when every tile was wild, and such a hand earns no pure_suit.
    if (pure && suit > 0) out.push_back("pure_suit");

    if (win.first_draw) out.push_back("heaven_win");
    if (win.self_drawn) out.push_back("self_drawn");
    if (std::find(win.concealed.begin(), win.concealed.end(), win.wild) == win.concealed.end())
        out.push_back("hard_hand");
    // TableEngine can pass after_kong for a win that robs a kong as well, so the self_drawn test
    // is what limits this to replacement draws.
    if (win.after_kong && win.self_drawn) out.push_back("kong_flower");
    if (win.rob_kong) out.push_back("rob_kong");
    if (win.last_tile) out.push_back("last_tile");
    return out;
}

qint64 RoundScorer::multiplier(const std::vector<std::string>& patterns) {
    qint64 m = 1;
    for (const auto& p : patterns) {
        // ping_hu is worth 1 and adds nothing. With pure_suit and self_drawn the result is 2 * 2 =
        // 4; with heaven_win and self_drawn it is 4 * 2 = 8.
        if (p == "ping_hu") continue;
        m *= p == "heaven_win" ? 4 : 2;
    }
    return m;
}

std::vector<RoundScorer::Payment> RoundScorer::win_payments(const std::vector<Win>& wins, int loser, int seats,
                                                            bool punish_discarder) {
    std::vector<Payment> out;
    for (const Win& w : wins) {
        const qint64 m = multiplier(patterns(w));
        if (loser < 0) {
            // Each other seat pays the full multiple, so at four seats a multiple of 2 brings the
            // winner 6.
            for (int s = 0; s < seats; ++s)
                if (s != w.seat) out.push_back({s, w.seat, m, false});
        } else {
            // With several winners on one tile the loser pays each of them in full. Under
            // punish_discarder a multiple of 4 costs 8.
            out.push_back({loser, w.seat, punish_discarder ? 2 * m : m, false});
        }
    }
    return out;
}

mahjong::RoundSettlement RoundScorer::settle(std::vector<Payment> payments, int seats, qint64 cap,
                                             qint64 base_micro, std::vector<qint64>& totals) {
    // A payer who owes more than the cap pays each payee the same share of the cap.
    for (int s = 0; s < seats; ++s) {
        qint64 owed = 0;
        for (const auto& p : payments)
            if (p.payer == s) owed += p.points;
        if (cap <= 0 || owed <= cap) continue;
        // Multiplying before dividing keeps the share from becoming 0. With a cap of 10, debts of
        // 12 and 6 become 120 / 18 = 6 and 60 / 18 = 3; the division rounds down, so the payer
        // gives 9 here, not 10.
        for (auto& p : payments)
            if (p.payer == s) p.points = p.points * cap / owed;
    }
    std::vector<qint64> delta(seats, 0), kong(seats, 0);
    for (const auto& p : payments) {
        delta[p.payer] -= p.points;
        // With a payee of -1 the payer still loses the points, so the round's deltas then do not
        // add up to 0.
        if (p.payee >= 0) delta[p.payee] += p.points;
        // Kong points are already part of delta; this is their share shown separately, not an
        // extra amount.
        if (p.kong) {
            kong[p.payer] -= p.points;
            if (p.payee >= 0) kong[p.payee] += p.points;
        }
    }
    totals.resize(seats, 0);
    mahjong::RoundSettlement out;
    // Only a start value: TableEngine::end_round() replaces it with the best winner's multiple.
    out.set_multiplier(1);
    for (int s = 0; s < seats; ++s) {
        totals[s] += delta[s];
        auto* row = out.add_seats();
        row->set_seat(s);
        row->set_delta(delta[s]);
        row->set_kong_score(kong[s]);
        row->set_total(totals[s]);
        row->set_delta_micro(delta[s] * base_micro);
    }
    return out;
}
