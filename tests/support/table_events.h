/*
 * Builds single table events for tests and renders the resulting model as text. Each event builder
 * fills one message from its arguments and checks nothing, so sequence numbers, seats and tiles
 * are as consistent as the test makes them. The events go to a table model, and dump then prints
 * that model for comparison with an expected string. The two halves share only the tile join
 * helper.
 */
#pragma once

// Table events made by hand, and the table model written out as text for golden comparisons.
#include "core/table_state.h"
#include "mahjong.pb.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace table_events {

using mahjong::TableEvent;
using Tiles = std::initializer_list<int>;

inline TableEvent round_start(qint64 seq, int round, int dealer, int wall) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_round_start();
    e->set_round(round);
    e->set_dealer_seat(dealer);
    e->set_wall_count(wall);
    return ev;
}

// Touching the mutable deal makes it present in the event, so an empty tile list still gives a
// deal, one with no tiles.
inline TableEvent deal(qint64 seq, int seat, Tiles tiles) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_deal()->set_seat(seat);
    for (int t : tiles) ev.mutable_deal()->add_tiles(t);
    return ev;
}

// A deal that tells how many tiles a seat got but not which: hidden_deal(1, 2, 13) carries
// thirteen zeros. A count of 0 or less adds none.
inline TableEvent hidden_deal(qint64 seq, int seat, int count) {
    TableEvent ev = deal(seq, seat, {});
    for (int i = 0; i < count; ++i) ev.mutable_deal()->add_tiles(0);
    return ev;
}

// The flipped tile comes first here, while dump prints the wild one first.
inline TableEvent laizi(qint64 seq, int flipped, int wild) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_laizi()->set_flipped(flipped);
    ev.mutable_laizi()->set_laizi(wild);
    return ev;
}

// The wall count is passed in by the test; nothing here counts it down from the round start.
inline TableEvent draw(qint64 seq, int seat, int tile, int wall_left) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_draw()->set_seat(seat);
    ev.mutable_draw()->set_tile(tile);
    ev.mutable_draw()->set_wall_left(wall_left);
    return ev;
}

inline TableEvent discard(qint64 seq, int seat, int tile) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_discard()->set_seat(seat);
    ev.mutable_discard()->set_tile(tile);
    return ev;
}

// The tiles are the whole meld, while the single tile is set on the event itself; the two are not
// checked against each other.
inline TableEvent meld(qint64 seq, int seat, mahjong::MeldType type, Tiles tiles, int tile) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_meld();
    e->set_seat(seat);
    e->set_tile(tile);
    e->mutable_meld()->set_type(type);
    for (int t : tiles) e->mutable_meld()->add_tiles(t);
    return ev;
}

// Without the offer the list of allowed actions stays empty, which dump shows as "allowed 0".
inline TableEvent turn(qint64 seq, int seat, bool discard_offered = false) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_turn()->set_seat(seat);
    if (discard_offered) ev.mutable_turn()->add_allowed()->set_action(mahjong::ACTION_DISCARD);
    return ev;
}

// Several seats may win with one event, and they are kept in the order given.
inline TableEvent win(qint64 seq, Tiles seats, bool self_drawn = false) {
    TableEvent ev;
    ev.set_seq(seq);
    for (int s : seats) ev.mutable_win()->add_winner_seats(s);
    ev.mutable_win()->set_self_drawn(self_drawn);
    return ev;
}

// One seat's signed change in the settlement, as in {{0, 30}, {1, -30}}. Seats left out get no
// entry, and the sum is not checked.
struct Delta {
    int seat;
    qint64 delta;
};

// Without deltas the round end carries no settlement.
inline TableEvent round_end(qint64 seq, std::initializer_list<Delta> deltas = {},
                            bool draw_game = false) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_round_end();
    e->set_draw_game(draw_game);
    // The guard is needed because merely calling mutable_settlement() would make an empty
    // settlement present.
    if (deltas.size() > 0) {
        auto* s = e->mutable_settlement();
        for (const Delta& d : deltas) {
            auto* seat = s->add_seats();
            seat->set_seat(d.seat);
            seat->set_delta(d.delta);
        }
    }
    return ev;
}

// Both flags are set each time, so a test that changes one must also pass the value it wants for
// the other.
inline TableEvent player_state(qint64 seq, int seat, bool online, bool auto_play) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_player_state()->set_seat(seat);
    ev.mutable_player_state()->set_online(online);
    ev.mutable_player_state()->set_auto_play(auto_play);
    return ev;
}

// The records a round's end carries: a hand laid open, a meld.
inline mahjong::SeatHand hand_of(int seat, const QList<int>& tiles) {
    mahjong::SeatHand h;
    h.set_seat(seat);
    for (int t : tiles) h.add_tiles(t);
    return h;
}

// The type is left unset and reads as the enum's default; a caller that needs one sets it on the
// result.
inline mahjong::Meld meld_of(const QList<int>& tiles) {
    mahjong::Meld m;
    for (int t : tiles) m.add_tiles(t);
    return m;
}

inline QString join(const QList<int>& tiles) {
    QStringList parts;
    for (int t : tiles) parts << QString::number(t);
    return parts.join(' ');
}

// The model as text, one line per topic: what a table screen draws from it.
inline QString dump(const TableState& st) {
    // Expected strings in tests depend on this exact text, so a change of wording, spacing or
    // order here breaks them.
    QStringList out;
    out << QStringLiteral("seq %1/%2 round %3 dealer %4 wall %5 laizi %6/%7%8")
               .arg(st.seq)
               .arg(st.max_seq)
               .arg(st.round)
               .arg(st.dealer)
               .arg(st.wall_left)
               .arg(st.laizi)
               .arg(st.flipped)
               .arg(st.ended ? (st.draw_game ? " ended draw" : " ended") : "");
    // Only the number of allowed actions is shown, so two different offers of the same size look
    // alike.
    out << QStringLiteral("turn %1 last %2@%3 allowed %4")
               .arg(st.turn_seat)
               .arg(st.last_discard)
               .arg(st.last_discard_seat)
               .arg(st.allowed.size());
    for (int s = 0; s < st.seat_count(); ++s) {
        QStringList ms;
        for (const auto& m : st.melds[s])
            ms << QString::number(m.type()) + ':' +
                      join(QList<int>(m.tiles().begin(), m.tiles().end()));
        // Tiles keep the model's order, unsorted. An offline seat on auto play could read "s2 [5
        // 7] melds [1:3 3 3] river [9] offline auto"; an online seat without auto play gets no
        // suffix.
        out << QStringLiteral("s%1 [%2] melds [%3] river [%4]%5%6")
                   .arg(s)
                   .arg(join(st.hands[s]), ms.join(", "), join(st.discards[s]))
                   .arg(st.online[s] ? "" : " offline", st.auto_play[s] ? " auto" : "");
    }
    return out.join('\n');
}

}  // namespace table_events
