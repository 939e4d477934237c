#pragma once

#include "mahjong.pb.h"

#include <QList>
#include <QString>

#include <optional>

// The client's model of one table, rebuilt only from the server's numbered table events.
// It computes no rule: it records what the events say and derives a few views (the sorted
// hand, the copies of a tile still unseen, the seat whose turn is shown). Every field is
// public and read by the owner; `allowed` is the one the owner may also empty.
class TableState {
public:
    // Seats at or above this number are never modelled: an event naming one is dropped.
    static constexpr int MAX_SEATS = 8;

    // One waiting hint: discarding `discard` leaves the hand waiting on `waits`.
    struct Ting {
        int discard = 0;
        QList<int> waits;
        friend bool operator==(const Ting&, const Ting&) = default;
    };

    int round = 0;
    int dealer = -1;
    int laizi = 0;
    int wall_left = 0;  // may go negative, down to the lowest int
    QString wall_commit;
    // The last applied event's number, 0 right after a round start: sent as expect_seq.
    qint64 seq = 0;
    // The highest event number applied since the last reset(); a round start keeps it.
    qint64 max_seq = 0;
    bool ended = false;
    bool draw_game = false;
    std::optional<mahjong::RoundSettlement> settlement;

    // Per seat, all of one length: the seat count.
    QList<QList<int>> hands;
    QList<QList<mahjong::Meld>> melds;
    QList<QList<int>> discards;
    QList<bool> online;
    QList<bool> auto_play;

    int turn_seat = -1;
    QList<mahjong::AllowedAction> allowed;
    qint64 deadline_ms = 0;
    int last_discard = 0;
    int last_discard_seat = -1;
    int flipped = 0;
    // In the server's order; one entry per discard tile.
    QList<Ting> ting;
    QList<int> waits;
    QList<int> winners;
    QList<mahjong::SeatHand> revealed;
    bool claiming = false;
    int claim_from = -1;
    bool claim_rob = false;

    // Empties the table for `seat_count` seats (at most MAX_SEATS) and forgets max_seq;
    // wall_commit stays.
    void reset(int seat_count);

    // Applies one event unconditionally; `ev` is only read, so a replay can apply it again.
    void apply(const mahjong::TableEvent& ev, int my_seat);

    // True for an event this table already holds: numbered, and not above max_seq.
    // Round starts are no exception, so a repeated one cannot wipe the table.
    [[nodiscard]] bool would_skip(const mahjong::TableEvent& ev) const;

    // Applies the events of a batch in order, skipping those would_skip names at the time;
    // returns how many were applied.
    template <typename Events>
    int apply_batch(const Events& events, int my_seat) {
        int applied = 0;
        for (const mahjong::TableEvent& ev : events) {
            if (would_skip(ev)) continue;
            apply(ev, my_seat);
            ++applied;
        }
        return applied;
    }

    // After a sync page asked from `since_seq` has been applied: whether to ask again
    // (from max_seq). A page that moved nothing ends the sync.
    [[nodiscard]] bool sync_wants_more(qint64 since_seq, qint64 latest_seq) const;

    [[nodiscard]] int seat_count() const { return int(hands.size()); }

    // A copy of my seat's hand, ascending with wild tiles last; empty for no such seat.
    [[nodiscard]] QList<int> my_hand(int my_seat) const;
    // Copies of `tile` my seat has not seen yet, 0 to 4.
    [[nodiscard]] int remaining(int tile, int my_seat) const;
    [[nodiscard]] bool can(int action) const;
    [[nodiscard]] std::optional<mahjong::AllowedAction> allowed_of(int action) const;
    [[nodiscard]] QList<int> allowed_tiles(int action) const;
    // The waits after discarding `tile`, or null when there is no hint for it.
    [[nodiscard]] const QList<int>* ting_for(int tile) const;

    // The seat the table marks as acting: during a claim window the discarder's next seat
    // (or the kong maker in a kong-robbing window), else turn_seat; -1 for none.
    [[nodiscard]] static int shown_turn(const TableState& st, int seat_count);
    // The place of `seat` counted from my seat, 0 to n-1; 0 when n is 0 or less.
    [[nodiscard]] static int rel_seat(int seat, int my_seat, int n);

private:
    void _clear(int seat_count);
    void _ensure_seat(int seat);
    static void _remove_one(QList<int>& list, int tile, bool from_end = false);
    static bool _has_discard(const QList<mahjong::AllowedAction>& actions);

    void _round_start(const mahjong::RoundStartEvent& e);
    void _deal(const mahjong::DealEvent& e);
    void _draw(const mahjong::DrawEvent& e);
    void _discard(const mahjong::DiscardEvent& e, int my_seat);
    void _meld(const mahjong::MeldEvent& e, int my_seat);
    void _turn(const mahjong::TurnEvent& e, int my_seat);
    void _round_end(const mahjong::RoundEndEvent& e);
};
