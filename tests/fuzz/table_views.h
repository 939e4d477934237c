#pragma once

// What the table's views read of the model each time it is drawn: the sorted hand, the unseen
// counts and waits of its tiles, the offered tiles, the marked seat and every seat's place.
#include "core/table_state.h"

#include <QList>

inline void read_table_views(const TableState& table, int my_seat) {
    const int n = table.seat_count();
    for (const int tile : table.my_hand(my_seat)) {
        (void)table.remaining(tile, my_seat);
        (void)table.ting_for(tile);
    }
    (void)table.remaining(table.last_discard, my_seat);
    for (const mahjong::AllowedAction& a : table.allowed) (void)table.allowed_tiles(a.action());
    (void)table.can(mahjong::ACTION_DISCARD);
    (void)TableState::shown_turn(table, n);
    for (int seat = 0; seat < n; ++seat) (void)TableState::rel_seat(seat, my_seat, n);
    (void)TableState::rel_seat(table.turn_seat, my_seat, n);
}
