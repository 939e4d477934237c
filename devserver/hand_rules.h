#pragma once

#include <array>
#include <vector>

// Hand analysis of the dev server's one rule set (RULES.md): winning shapes with wild tiles,
// waiting tiles, and the claims a hand can make. Tiles are the protocol's codes; `wild` is the
// round's wild tile, 0 for none. Stateless.
class HandRules {
public:
    using Tiles = std::vector<int>;

    // The 34 tile kinds in ascending code order.
    [[nodiscard]] static const std::array<int, 34>& kinds();
    [[nodiscard]] static bool is_suited(int tile) { return tile >= 11 && tile <= 39 && tile % 10 != 0; }
    [[nodiscard]] static bool is_tile(int tile);
    // The wild tile chosen by a flipped tile: the next rank of its suit (9 wraps to 1), the next
    // wind (北 wraps to 东) or the next dragon (白 wraps to 中).
    [[nodiscard]] static int wild_after(int flipped);

    // A complete hand: 3k+2 concealed tiles forming k sets and a pair, or, without melds,
    // seven pairs; wild tiles stand for any tile.
    [[nodiscard]] static bool is_win(const Tiles& concealed, int wild, bool no_melds);
    [[nodiscard]] static bool is_standard(const Tiles& concealed, int wild);
    [[nodiscard]] static bool is_seven_pairs(const Tiles& concealed, int wild);

    // The tile kinds that complete a hand of 3k+1 tiles, ascending.
    [[nodiscard]] static Tiles waits(const Tiles& concealed, int wild, bool no_melds);

    struct Ting {
        int discard = 0;
        Tiles waits;
    };
    // For a hand of 3k+2 tiles: each distinct tile whose discard leaves the hand waiting.
    [[nodiscard]] static std::vector<Ting> ting(const Tiles& concealed, int wild, bool no_melds);

    // The pairs of hand tiles that make a run with `tile`; none for honours and wild tiles.
    [[nodiscard]] static std::vector<std::array<int, 2>> chows(const Tiles& hand, int tile, int wild);
    [[nodiscard]] static int count(const Tiles& hand, int tile);
    // Tiles the hand holds four of (never the wild tile).
    [[nodiscard]] static Tiles fours(const Tiles& hand, int wild);

private:
    using Counts = std::array<int, 48>;
    static bool sets_ok(Counts& c, int wilds);
    static Counts counts_of(const Tiles& hand, int wild, int& wilds);
};
