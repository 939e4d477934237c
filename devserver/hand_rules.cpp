/*
 * Decides whether a hand is won by trying to split it into sets and a pair, and builds the waiting
 * and discard hints on that test. Hands become counts per tile code with the wild tiles counted
 * apart, and sets_ok searches those counts recursively. waits tries each kind as the missing tile,
 * and ting runs waits for each possible discard.
 */
#include "devserver/hand_rules.h"

#include <algorithm>

namespace {

// Ascending order matters: waits and fours walk this table and return their tiles in the same
// order.
constexpr std::array<int, 34> KINDS = {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23,
                                       24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36,
                                       37, 38, 39, 41, 42, 43, 44, 45, 46, 47};

}  // namespace

const std::array<int, 34>& HandRules::kinds() { return KINDS; }

bool HandRules::is_tile(int tile) { return is_suited(tile) || (tile >= 41 && tile <= 47); }

// Suits are told apart by the tens digit, so 39 gives 31 and 24 gives 25. A code that is no tile
// gives 0, which the other methods take as no wild tile.
int HandRules::wild_after(int flipped) {
    if (is_suited(flipped)) return flipped % 10 == 9 ? flipped - 8 : flipped + 1;
    if (flipped >= 41 && flipped <= 44) return flipped == 44 ? 41 : flipped + 1;
    if (flipped >= 45 && flipped <= 47) return flipped == 47 ? 45 : flipped + 1;
    return 0;
}

HandRules::Counts HandRules::counts_of(const Tiles& hand, int wild, int& wilds) {
    Counts c{};
    wilds = 0;
    for (int t : hand) {
        // With wild 0 no tile counts as wild. Codes outside 1 to 47 are left out of the counts,
        // though they still count towards the hand's size.
        if (wild && t == wild) ++wilds;
        else if (t > 0 && t < 48) ++c[t];
    }
    return c;
}

// Wild tiles are universal, so a decomposition never needs a wild where a real tile of that
// kind is still unused: taking real tiles first loses no solution.
bool HandRules::sets_ok(Counts& c, int wilds) {
    // Each call settles the lowest tile left, which must belong to some set, so no split is
    // missed. Whatever a branch takes from c it puts back before returning, on success too;
    // is_standard relies on that to reuse the counts.
    int i = 11;
    while (i < 48 && c[i] == 0) ++i;
    // With no real tiles left, the remaining wilds have to form sets among themselves.
    if (i >= 48) return wilds % 3 == 0;

    const int real = std::min(c[i], 3);
    if (3 - real <= wilds) {
        c[i] -= real;
        const bool ok = sets_ok(c, wilds - (3 - real));
        c[i] += real;
        if (ok) return true;
    }
    if (!is_suited(i)) return false;
    // i is the lowest tile left, so a run holding it may start up to two ranks below it,
    // those lower places filled by wild tiles.
    const int rank = i % 10;
    // For i = 13 the starts are 1 to 3, so the runs 11-12-13, 12-13-14 and 13-14-15 are tried; the
    // first needs two wilds, as 11 and 12 are already used up.
    for (int start = std::max(1, rank - 2); start <= rank && start <= 7; ++start) {
        const int base = i - rank + start;
        int need = 0;
        std::array<bool, 3> used{};
        for (int k = 0; k < 3; ++k) {
            const int t = base + k;
            if (t >= i && c[t] > 0) {
                used[k] = true;
                --c[t];
            } else {
                ++need;
            }
        }
        const bool ok = need <= wilds && sets_ok(c, wilds - need);
        for (int k = 0; k < 3; ++k)
            if (used[k]) ++c[base + k];
        if (ok) return true;
    }
    return false;
}

bool HandRules::is_standard(const Tiles& concealed, int wild) {
    if (concealed.size() % 3 != 2) return false;
    int wilds = 0;
    Counts c = counts_of(concealed, wild, wilds);
    // The pair is tried as two wilds first, then for each kind as two real tiles or one real tile
    // and one wild.
    if (wilds >= 2 && sets_ok(c, wilds - 2)) return true;
    for (int t : KINDS) {
        if (c[t] >= 2) {
            c[t] -= 2;
            const bool ok = sets_ok(c, wilds);
            c[t] += 2;
            if (ok) return true;
        }
        if (c[t] >= 1 && wilds >= 1) {
            c[t] -= 1;
            const bool ok = sets_ok(c, wilds - 1);
            c[t] += 1;
            if (ok) return true;
        }
    }
    return false;
}

bool HandRules::is_seven_pairs(const Tiles& concealed, int wild) {
    if (concealed.size() != 14) return false;
    int wilds = 0;
    const Counts c = counts_of(concealed, wild, wilds);
    int singles = 0;
    // Four of a kind count as two pairs. Each odd kind needs one wild, and in a hand of 14 valid
    // tiles the wilds left over are even in number and pair up.
    for (int t : KINDS) singles += c[t] % 2;
    return singles <= wilds;
}

bool HandRules::is_win(const Tiles& concealed, int wild, bool no_melds) {
    return is_standard(concealed, wild) || (no_melds && is_seven_pairs(concealed, wild));
}

HandRules::Tiles HandRules::waits(const Tiles& concealed, int wild, bool no_melds) {
    Tiles out;
    Tiles probe = concealed;
    probe.push_back(0);
    for (int t : KINDS) {
        probe.back() = t;
        if (is_win(probe, wild, no_melds)) out.push_back(t);
    }
    return out;
}

std::vector<HandRules::Ting> HandRules::ting(const Tiles& concealed, int wild, bool no_melds) {
    std::vector<Ting> out;
    Tiles seen;
    for (std::size_t i = 0; i < concealed.size(); ++i) {
        const int d = concealed[i];
        // Equal tiles leave the same rest, so a kind held three times is analysed once and a
        // single copy is taken out.
        if (std::find(seen.begin(), seen.end(), d) != seen.end()) continue;
        seen.push_back(d);
        Tiles rest = concealed;
        rest.erase(rest.begin() + std::ptrdiff_t(i));
        Tiles w = waits(rest, wild, no_melds);
        if (!w.empty()) out.push_back({d, std::move(w)});
    }
    std::sort(out.begin(), out.end(), [](const Ting& a, const Ting& b) { return a.discard < b.discard; });
    return out;
}

std::vector<std::array<int, 2>> HandRules::chows(const Tiles& hand, int tile, int wild) {
    std::vector<std::array<int, 2>> out;
    if (!is_suited(tile) || tile == wild) return out;
    const int rank = tile % 10;
    auto has = [&](int t) { return t != wild && count(hand, t) > 0; };
    // For tile 15 and a hand with 13, 14 and 16 this gives {13, 14} and {14, 16}. The rank limits
    // keep a run within its suit.
    if (rank >= 3 && has(tile - 2) && has(tile - 1)) out.push_back({tile - 2, tile - 1});
    if (rank >= 2 && rank <= 8 && has(tile - 1) && has(tile + 1)) out.push_back({tile - 1, tile + 1});
    if (rank <= 7 && has(tile + 1) && has(tile + 2)) out.push_back({tile + 1, tile + 2});
    return out;
}

int HandRules::count(const Tiles& hand, int tile) { return int(std::count(hand.begin(), hand.end(), tile)); }

HandRules::Tiles HandRules::fours(const Tiles& hand, int wild) {
    Tiles out;
    for (int t : KINDS)
        if (t != wild && count(hand, t) == 4) out.push_back(t);
    return out;
}
