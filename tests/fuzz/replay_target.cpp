// A replay answer, as the record screen gets it, through the replay's cursor and its table:
// played forward one step at a time, then sought, stepped back and moved by rounds, in an
// order drawn from the input, the table rebuilt from the start at every seek.
//
// An input is the answer's body.
#include "core/match_text.h"
#include "core/replay_cursor.h"
#include "core/table_state.h"
#include "mahjong.pb.h"
#include "net/codec.h"
#include "quiet_logs.h"
#include "table_views.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>

using namespace mahjong;

namespace {

constexpr int MOVES = 24;

class ReplayRun {
public:
    explicit ReplayRun(const RespMatchReplay& answer) : _summary(answer.summary()) {
        _cursor.setup(QList<TableEvent>(answer.events().begin(), answer.events().end()));
        // The viewer is the last player listed, so that the seat it plays from varies.
        const quint64 viewer = _summary.seats().empty() ? 0 : _summary.seats().rbegin()->user_id();
        const auto own = MatchText::seat_of(_summary, viewer);
        _seat = own ? own->seat() : 0;
        // The screen's room: as many seats as the highest seat named, or as there are entries
        // (counted in 64 bits, as a seat may be any int).
        qint64 highest = -1;
        for (const MatchSeatSummary& s : _summary.seats())
            highest = std::max<qint64>(highest, s.seat());
        _seats = int(std::min<qint64>(std::max<qint64>(highest + 1, _summary.seats_size()),
                                      std::numeric_limits<int>::max()));
        _table.reset(_seats);
    }

    void play_through() {
        while (!_cursor.at_end()) step_forward();
    }

    void move(std::uint32_t pick) {
        switch (pick % 6) {
            case 0:
                step_forward();
                break;
            case 1:
                seek(_cursor.prev_stop());
                break;
            case 2:
                seek(_cursor.next_round_pos());
                break;
            case 3:
                seek(_cursor.prev_round_pos());
                break;
            default:
                seek(int((pick >> 3) % std::uint32_t(_cursor.total() + 1)));
                break;
        }
    }

private:
    void step_forward() {
        if (_cursor.at_end()) return;
        const int stop = _cursor.next_stop();
        const QList<TableEvent> batch = _cursor.slice(_cursor.pos, stop);
        (void)ReplayCursor::delay_of(_cursor.events[stop - 1]);
        _cursor.pos = stop;
        (void)_table.apply_batch(batch, _seat);
        read();
    }

    void seek(int p) {
        _cursor.pos = std::clamp(p, 0, _cursor.total());
        _table.reset(_seats);
        (void)_table.apply_batch(_cursor.slice(0, _cursor.pos), _seat);
        read();
    }

    void read() {
        (void)_cursor.scores_at();
        (void)_cursor.progress_text();
        (void)_cursor.round_at();
        read_table_views(_table, _seat);
    }

    MatchSummary _summary;
    ReplayCursor _cursor;
    TableState _table;
    int _seat = 0;
    int _seats = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    RespMatchReplay answer;
    // As the screen: a broken, refused or summary-less answer shows nothing.
    if (Codec::from_bytes(answer, body) != 0) return 0;
    if (answer.ret() != SUCCESS || !answer.has_summary()) return 0;
    ReplayRun run(answer);
    run.play_through();
    // The moves follow from the input, so that a failing one comes back the same.
    std::minstd_rand pick(std::uint32_t(qHash(body, 0)));
    for (int i = 0; i < MOVES; ++i) run.move(std::uint32_t(pick()));
    return 0;
}
