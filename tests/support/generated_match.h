#pragma once

// A whole match played by the dev server's bots from a seed: a realistic event list with
// every kind of table event, for property tests and benchmarks of the table model.
#include "devserver/bot_player.h"
#include "devserver/event_mask.h"
#include "devserver/table_engine.h"

#include <QList>

#include <cstdint>

inline QList<mahjong::TableEvent> generated_match(int seats, int rounds, std::uint64_t seed) {
    TableEngine::Options o;
    o.seats = seats;
    o.rounds = rounds;
    o.seed = seed;
    TableEngine e(o);
    constexpr qint64 T0 = 1'700'000'000'000;
    while (e.phase() != TableEngine::Phase::MatchOver) {
        e.start_round(T0);
        while (e.in_round()) {
            for (int s : e.pending()) {
                if (e.offer(s) && !e.offer(s)->answered) (void)e.act(s, BotPlayer::choose(e, s), T0);
            }
        }
    }
    return QList<mahjong::TableEvent>(e.events().begin(), e.events().end());
}

// The list as the server sends it to one seat.
inline QList<mahjong::TableEvent> seen_by(const QList<mahjong::TableEvent>& events, int seat) {
    QList<mahjong::TableEvent> out;
    out.reserve(events.size());
    for (const auto& ev : events) out << EventMask::for_seat(ev, seat);
    return out;
}
