#pragma once

#include "mahjong.pb.h"

#include <QtGlobal>

#include <string>
#include <vector>

// Scores one round of the dev server's rule set (RULES.md): the patterns and multiple of a
// win, and the points each seat pays or takes, each payer's loss capped per round.
class RoundScorer {
public:
    struct Win {
        int seat = 0;
        std::vector<int> concealed;  // with the winning tile
        std::vector<mahjong::Meld> melds;
        int wild = 0;
        bool self_drawn = false;
        bool rob_kong = false;
        bool after_kong = false;  // on a kong's replacement draw
        bool last_tile = false;   // on the wall's last tile
        bool first_draw = false;  // the dealer's first draw, before any discard or meld
    };

    struct Payment {
        int payer = 0;
        int payee = 0;  // -1: nobody takes it
        qint64 points = 0;
        bool kong = false;
    };

    [[nodiscard]] static std::vector<std::string> patterns(const Win& win);
    [[nodiscard]] static qint64 multiplier(const std::vector<std::string>& patterns);

    // The payments of the winners; `loser` is the discarder (or the robbed kong's owner), -1
    // for a self-drawn win, where every other seat pays.
    [[nodiscard]] static std::vector<Payment> win_payments(const std::vector<Win>& wins, int loser,
                                                           int seats, bool punish_discarder);

    // One round's settlement; a cap of 0 caps nothing. `totals` holds the running scores and
    // is moved on.
    [[nodiscard]] static mahjong::RoundSettlement settle(std::vector<Payment> payments, int seats, qint64 cap,
                                                         qint64 base_micro, std::vector<qint64>& totals);
};
