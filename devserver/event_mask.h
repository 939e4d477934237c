#pragma once

#include "mahjong.pb.h"

#include <vector>

// What one seat may see of a table event, as a real server sends it: other seats' dealt and
// drawn tiles and closed kongs as 0, and turn offers and hints only to the seat they are for.
// Revealed hands of a round end are public. Seat -1 sees no one's hidden tiles.
class EventMask {
public:
    [[nodiscard]] static mahjong::TableEvent for_seat(const mahjong::TableEvent& ev, int seat);
    // True when the event, as sent to `seat`, shows a tile that seat may not see.
    [[nodiscard]] static bool leaks(const mahjong::TableEvent& ev, int seat);
};
