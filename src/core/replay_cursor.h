#pragma once

#include "mahjong.pb.h"

#include <QList>
#include <QMap>
#include <QString>

// A replay's position in the event list of one finished match: where each step stops,
// where rounds begin, the seat scores and the progress line at a position. It applies
// nothing itself; the replay screen slices the events out and feeds them to its table.
//
// Every position argument defaults to -1, and any negative value means `pos`. Positions
// are clamped into 0..total(), so a stale `pos` never reads outside the list.
class ReplayCursor {
public:
    QList<mahjong::TableEvent> events;
    // How many events the table shows as applied, 0..total(); the replay screen moves it.
    int pos = 0;
    // Indices of the round-start events, ascending.
    QList<int> round_starts;

    void setup(QList<mahjong::TableEvent> evs);

    [[nodiscard]] int total() const { return int(events.size()); }
    [[nodiscard]] bool at_end() const { return pos >= total(); }
    // Events from..to-1 after clamping both into 0..total().
    [[nodiscard]] QList<mahjong::TableEvent> slice(int from, int to) const;

    [[nodiscard]] static QList<int> split_rounds(const QList<mahjong::TableEvent>& evs);
    // Turns and player states never stop a step: they travel with the next visible event.
    [[nodiscard]] static bool is_visible(const mahjong::TableEvent& ev);

    [[nodiscard]] int next_stop(int from = -1) const;
    [[nodiscard]] int prev_stop(int from = -1) const;
    [[nodiscard]] int round_count() const { return int(round_starts.size()); }
    [[nodiscard]] int round_at(int p = -1) const;
    [[nodiscard]] int next_round_pos(int p = -1) const;
    [[nodiscard]] int prev_round_pos(int p = -1) const;
    // Seat -> running total of the latest settled round end applied at p.
    [[nodiscard]] QMap<int, qint64> scores_at(int p = -1) const;
    [[nodiscard]] QString progress_text(int p = -1) const;

    // Seconds automatic play waits, at speed 1, after a step that ends with ev.
    [[nodiscard]] static double delay_of(const mahjong::TableEvent& ev);

private:
    [[nodiscard]] int _at(int p) const;
};
