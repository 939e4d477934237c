/*
 * Walks a match's event list by position, where position p means that events 0 to p - 1 are
 * applied and events[p - 1] is the latest one. setup stores the list and derives the round starts
 * from it; the queries read both and leave pos alone, so events must not be replaced without
 * setup.
 */
#include "core/replay_cursor.h"

#include <algorithm>

void ReplayCursor::setup(QList<mahjong::TableEvent> evs) {
    events = std::move(evs);
    pos = 0;
    round_starts = split_rounds(events);
}

int ReplayCursor::_at(int p) const {
    return std::clamp(p < 0 ? pos : p, 0, total());
}

QList<mahjong::TableEvent> ReplayCursor::slice(int from, int to) const {
    const int a = std::clamp(from, 0, total());
    const int b = std::clamp(to, 0, total());
    if (a >= b) return {};
    return events.mid(a, b - a);
}

QList<int> ReplayCursor::split_rounds(const QList<mahjong::TableEvent>& evs) {
    QList<int> starts;
    for (int i = 0; i < evs.size(); ++i)
        if (evs[i].has_round_start()) starts.append(i);
    return starts;
}

bool ReplayCursor::is_visible(const mahjong::TableEvent& ev) {
    return !ev.has_turn() && !ev.has_player_state();
}

int ReplayCursor::next_stop(int from) const {
    int p = _at(from);
    while (p < total()) {
        // Advancing before the test makes a step apply at least one event; if only hidden events
        // remain, it runs to total().
        ++p;
        if (is_visible(events[p - 1])) return p;
    }
    return total();
}

int ReplayCursor::prev_stop(int from) const {
    for (int p = _at(from) - 1; p > 0; --p)
        if (is_visible(events[p - 1])) return p;
    return 0;
}

int ReplayCursor::round_at(int p) const {
    const int at = _at(p);
    // A round counts once its start event is applied: with starts at 0 and 50, position 50 is
    // still round 1 and 51 is round 2.
    return int(std::count_if(round_starts.begin(), round_starts.end(),
                             [at](int index) { return index < at; }));
}

int ReplayCursor::next_round_pos(int p) const {
    const int at = _at(p);
    for (int index : round_starts)
        if (index >= at) return index + 1;
    return total();
}

int ReplayCursor::prev_round_pos(int p) const {
    const int at = _at(p);
    const int c = round_at(at);
    if (c == 0) return 0;
    const int start = round_starts[c - 1] + 1;
    // Goes to the current round's start first, then to the round before: with starts 0 and 50, 70
    // gives 51, 51 gives 1, and 1 gives 0.
    if (at > start) return start;
    return c >= 2 ? round_starts[c - 2] + 1 : 0;
}

QMap<int, qint64> ReplayCursor::scores_at(int p) const {
    // Scanning backwards finds the newest settlement; a round end without one is skipped, so older
    // totals stay in force.
    for (int i = _at(p) - 1; i >= 0; --i) {
        const mahjong::TableEvent& ev = events[i];
        if (!ev.has_round_end() || !ev.round_end().has_settlement()) continue;
        QMap<int, qint64> scores;
        for (const mahjong::SeatSettle& seat : ev.round_end().settlement().seats())
            scores.insert(seat.seat(), seat.total());
        return scores;
    }
    return {};
}

QString ReplayCursor::progress_text(int p) const {
    const int at = _at(p);
    return QString::asprintf("第 %d/%d 局 · 步 %d/%d", std::max(round_at(at), 1),
                             std::max(round_count(), 1), at, total());
}

double ReplayCursor::delay_of(const mahjong::TableEvent& ev) {
    using E = mahjong::TableEvent;
    switch (ev.payload_case()) {
        case E::kRoundEnd:
            return 3.0;
        case E::kWin:
            return 1.4;
        case E::kMeld:
        case E::kLaizi:
            return 1.0;
        case E::kRoundStart:
            return 0.6;
        case E::kDeal:
            return 0.3;
        case E::kDiscard:
            return 0.7;
        case E::kDraw:
            return 0.35;
        default:
            return 0.1;
    }
}
