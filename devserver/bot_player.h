#pragma once

#include "mahjong.pb.h"

class TableEngine;

// How the server plays a seat that no client plays (a bot, auto-play, an escaped player): it
// wins when it can, takes every kong, pong and chow offered, and discards the tile that
// leaves the most waits, else its least connected tile. Deterministic.
class BotPlayer {
public:
    // The answer to the seat's open offer; ACTION_NONE when it has none.
    [[nodiscard]] static mahjong::ReqTableAction choose(const TableEngine& engine, int seat);
    [[nodiscard]] static int pick_discard(const TableEngine& engine, int seat);
};
