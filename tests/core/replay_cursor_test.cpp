/*
 * Checks moving through a recorded match and finding its rounds, scores, pauses and progress text.
 * Small scripts of event kinds are turned into protobuf events, and most expectations refer to one
 * worked example of fourteen events. A position p is the number of events already applied, so it
 * lies between events: event p - 1 is the last one seen and event p the next. The last test feeds
 * slices from the cursor into a TableState to show that stepping and seeking end in the same
 * table.
 */
#include "core/replay_cursor.h"
#include "core/table_state.h"

#include <QTest>

#include <functional>

// Lets test data columns carry events inside a QVariant. The macro has to stand outside any
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(mahjong::TableEvent)

using mahjong::TableEvent;

namespace {

// BARE stands for an event that has a number but no payload.
enum Kind { START, DEAL, LAIZI, DRAW, DISCARD, MELD, TURN, WIN, END, STATE, BARE };

// An event of one kind, numbered from 1 by its place in the list.
TableEvent make(Kind kind, int index) {
    TableEvent ev;
    // The number therefore equals the position reached once the event is applied, which lets tests
    // compare numbers with positions directly.
    ev.set_seq(index + 1);
    switch (kind) {
        case START:
            ev.mutable_round_start()->set_round(1);
            break;
        case DEAL:
            // Seats alternate with the index, so in the worked example the deals at indexes 1, 2
            // and 12 go to seats 1, 0 and 0.
            ev.mutable_deal()->set_seat(index % 2);
            ev.mutable_deal()->add_tiles(11);
            break;
        case LAIZI:
            ev.mutable_laizi()->set_laizi(25);
            break;
        case DRAW:
            ev.mutable_draw()->set_seat(0);
            ev.mutable_draw()->set_tile(12);
            break;
        case DISCARD:
            ev.mutable_discard()->set_seat(0);
            ev.mutable_discard()->set_tile(12);
            break;
        case MELD:
            ev.mutable_meld()->set_seat(1);
            ev.mutable_meld()->mutable_meld()->set_type(mahjong::MELD_PONG);
            break;
        case TURN:
            ev.mutable_turn()->set_seat(index % 2);
            break;
        case WIN:
            ev.mutable_win()->add_winner_seats(0);
            break;
        case END:
            // Calling the mutable accessor is enough to make this the payload; the round end stays
            // without a settlement until settle adds one.
            ev.mutable_round_end();
            break;
        case STATE:
            ev.mutable_player_state()->set_seat(1);
            ev.mutable_player_state()->set_auto_play(index % 2 == 1);
            break;
        case BARE:
            break;
    }
    return ev;
}

QList<TableEvent> script(std::initializer_list<Kind> kinds) {
    QList<TableEvent> events;
    // The size before the append is the index of the new event, so numbers run from 1 without
    // gaps.
    for (Kind k : kinds) events << make(k, int(events.size()));
    return events;
}

// Each pair becomes an entry of its own, so a seat named twice is listed twice and in that order.
void settle(TableEvent& ev, std::initializer_list<std::pair<int, qint64>> totals) {
    auto* settlement = ev.mutable_round_end()->mutable_settlement();
    for (const auto& [seat, total] : totals) {
        auto* s = settlement->add_seats();
        s->set_seat(seat);
        s->set_total(total);
    }
}

// The match of the worked example: two rounds, the first settled.
QList<TableEvent> worked_example() {
    QList<TableEvent> events = script(
        {START, DEAL, DEAL, TURN, DRAW, TURN, DISCARD, STATE, TURN, WIN, END, START, DEAL, TURN});
    // Index 10 is the END in the list above and has to move with it. Seat 1 appears twice on
    // purpose: scores_at must report -12, the later total, and not -10.
    settle(events[10], {{0, 30}, {1, -10}, {2, -20}, {1, -12}});
    return events;
}

using Query = std::function<int(const ReplayCursor&, int)>;

// Lets a data row name the method to call. Each entry passes the position on explicitly, so one
// table serves both given positions and -1.
const QMap<QString, Query>& queries() {
    static const QMap<QString, Query> table = {
        {"next_stop", [](const ReplayCursor& c, int p) { return c.next_stop(p); }},
        {"prev_stop", [](const ReplayCursor& c, int p) { return c.prev_stop(p); }},
        {"round_at", [](const ReplayCursor& c, int p) { return c.round_at(p); }},
        {"next_round_pos", [](const ReplayCursor& c, int p) { return c.next_round_pos(p); }},
        {"prev_round_pos", [](const ReplayCursor& c, int p) { return c.prev_round_pos(p); }},
    };
    return table;
}

using Scores = QMap<int, qint64>;

}  // namespace

class ReplayCursorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setup_finds_the_rounds() {
        ReplayCursor c;
        // A leftover position, to show that setup goes back to the start.
        c.pos = 5;
        c.setup(worked_example());
        QCOMPARE(c.total(), 14);
        QCOMPARE(c.pos, 0);
        // These are indexes of the START events, not positions; the position just after such a
        // start is one higher.
        QCOMPARE(c.round_starts, (QList<int>{0, 11}));
        QCOMPARE(c.round_count(), 2);
        QVERIFY(!c.at_end());

        c.setup(script({DEAL, START}));
        QCOMPARE(c.round_starts, QList<int>{1});
    }

    void single_steps_stop_after_each_visible_event() {
        ReplayCursor c;
        c.setup(worked_example());
        QList<int> forward;
        // The loop ends only because next_stop moves forward from every position before the end.
        for (int p = 0; p < c.total(); p = c.next_stop(p)) forward << c.next_stop(p);
        // A step ends after the next visible event. From 3 the TURN at index 3 is passed over and
        // the DRAW at index 4 ends the step at 5; from 7 the STATE and TURN are passed over up to
        // the WIN, giving 10. Only a TURN is left after 13, so that step ends at the total.
        QCOMPARE(forward, (QList<int>{1, 2, 3, 5, 7, 10, 11, 12, 13, 14}));
        QList<int> back;
        for (int p = c.total(); p > 0; p = c.prev_stop(p)) back << c.prev_stop(p);
        QCOMPARE(back, (QList<int>{13, 12, 11, 10, 7, 5, 3, 2, 1, 0}));
    }

    void positions_of_the_worked_example_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("expected");
        // Round positions lie just after a START. The second one has index 11, so round_at is
        // still 1 at position 11 and becomes 2 at 12. next_round_pos goes to the total when no
        // round follows, and prev_round_pos goes to 0 from the first round's position.
        const struct {
            const char* query;
            int p;
            int expected;
        } rows[] = {
            {"next_stop", 0, 1},
            {"next_stop", 3, 5},
            {"next_stop", 7, 10},
            {"next_stop", 13, 14},
            {"prev_stop", 14, 13},
            {"prev_stop", 10, 7},
            {"prev_stop", 1, 0},
            {"round_at", 0, 0},
            {"round_at", 1, 1},
            {"round_at", 11, 1},
            {"round_at", 12, 2},
            {"next_round_pos", 0, 1},
            {"next_round_pos", 1, 12},
            {"next_round_pos", 12, 14},
            {"prev_round_pos", 14, 12},
            {"prev_round_pos", 12, 1},
            {"prev_round_pos", 5, 1},
            {"prev_round_pos", 1, 0},
            // Positions beyond the list are read at its end.
            {"prev_stop", 99, 13},
            {"round_at", 99, 2},
            {"prev_round_pos", 99, 12},
        };
        for (const auto& r : rows)
            QTest::addRow("%s(%d)", r.query, r.p) << QString(r.query) << r.p << r.expected;
    }
    void positions_of_the_worked_example() {
        QFETCH(QString, query);
        QFETCH(int, p);
        QFETCH(int, expected);
        ReplayCursor c;
        c.setup(worked_example());
        // The name in the row must match a key of queries(): a missing key yields an empty
        // function, and calling that throws.
        QCOMPARE(queries()[query](c, p), expected);
        // The same query at the current position.
        c.pos = p;
        // -1 stands for the cursor's own pos.
        QCOMPARE(queries()[query](c, -1), expected);
    }

    void scores_come_from_the_latest_settled_round_end() {
        QList<TableEvent> events = worked_example();
        events << make(END, 14);  // a round end without settlement
        ReplayCursor c;
        c.setup(events);
        QVERIFY(c.scores_at(0).isEmpty());
        // The settled END has index 10, so its scores count only from position 11 on.
        QVERIFY(c.scores_at(10).isEmpty());
        // A later entry for a seat replaces an earlier one; unlisted seats get none.
        const Scores first{{0, 30}, {1, -12}, {2, -20}};
        // Position 15 takes in the END without settlement, which leaves the earlier scores
        // standing.
        for (int p = 11; p <= 15; ++p) QCOMPARE(c.scores_at(p), first);

        TableEvent second = make(END, 15);
        settle(second, {{3, 5}});
        events << second;
        c.setup(events);
        // A new settlement replaces the whole map, so seats 0 to 2 vanish instead of keeping their
        // old totals.
        QCOMPARE(c.scores_at(16), (Scores{{3, 5}}));
        QCOMPARE(c.scores_at(15), first);
    }

    void progress_text_data() {
        QTest::addColumn<QList<TableEvent>>("events");
        QTest::addColumn<int>("p");
        QTest::addColumn<QString>("text");
        // round_at gives 0 here, but the text never shows a round or a round count below 1; the
        // empty match likewise reads 1/1 although round_count is 0.
        QTest::newRow("before the first round")
            << worked_example() << 0 << QStringLiteral("第 1/2 局 · 步 0/14");
        QTest::newRow("second round")
            << worked_example() << 12 << QStringLiteral("第 2/2 局 · 步 12/14");
        QTest::newRow("empty") << QList<TableEvent>{} << 0 << QStringLiteral("第 1/1 局 · 步 0/0");
        QTest::newRow("no round start")
            << script({DEAL, DRAW, DISCARD}) << 3 << QStringLiteral("第 1/1 局 · 步 3/3");
    }
    void progress_text() {
        QFETCH(QList<TableEvent>, events);
        QFETCH(int, p);
        QFETCH(QString, text);
        ReplayCursor c;
        c.setup(events);
        c.pos = p;
        QCOMPARE(c.progress_text(), text);
    }

    void an_empty_match() {
        ReplayCursor c;
        c.setup({});
        QCOMPARE(c.total(), 0);
        QVERIFY(c.at_end());
        // Without an argument the queries start from pos.
        QCOMPARE(c.next_stop(), 0);
        QCOMPARE(c.prev_stop(), 0);
        QCOMPARE(c.round_count(), 0);
        QCOMPARE(c.next_round_pos(), 0);
        QCOMPARE(c.prev_round_pos(), 0);
        QVERIFY(c.scores_at().isEmpty());
        QVERIFY(c.slice(0, 5).isEmpty());
    }

    void rounds_without_or_ending_in_a_round_start() {
        ReplayCursor c;
        c.setup(script({DEAL, DRAW, DISCARD, DRAW}));
        c.pos = 1;
        // With no START in the list, the jumps lead to the end and to the beginning.
        QCOMPARE(c.next_round_pos(), 4);
        QCOMPARE(c.prev_round_pos(), 0);

        c.setup(script({START, DEAL, END, START}));
        c.pos = 2;
        // The last START has index 3, so the position after it is 4, which is also the total.
        QCOMPARE(c.next_round_pos(), 4);
        QCOMPARE(c.next_round_pos(), c.total());
        // Position 4 is already the second round's own position, so the jump goes on to the first
        // round's.
        QCOMPARE(c.prev_round_pos(4), 1);
    }

    void invisible_events_travel_with_the_next_visible_one() {
        ReplayCursor c;
        c.setup(script({TURN, STATE, DEAL, TURN, STATE}));
        QCOMPARE(c.next_stop(), 3);
        // TURN and STATE at the end have no visible event after them and form the last step
        // together.
        QCOMPARE(c.next_stop(3), 5);
        QCOMPARE(c.prev_stop(5), 3);
        // An event with no payload is a step of its own.
        c.setup(script({TURN, BARE, TURN}));
        QCOMPARE(c.next_stop(), 2);
        QVERIFY(ReplayCursor::is_visible(make(BARE, 0)));
    }

    void slice_clamps_its_bounds_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<qint64>>("seqs");
        QTest::newRow("from below 0") << -5 << 3 << QList<qint64>{1, 2, 3};
        QTest::newRow("reversed") << 5 << 2 << QList<qint64>{};
        QTest::newRow("past the end") << 14 << 18 << QList<qint64>{};
        // The slice holds indexes 12 and 13, whose events carry the numbers 13 and 14.
        QTest::newRow("to past the end") << 12 << 40 << QList<qint64>{13, 14};
    }
    void slice_clamps_its_bounds() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<qint64>, seqs);
        ReplayCursor c;
        c.setup(worked_example());
        QList<qint64> got;
        for (const auto& ev : c.slice(from, to)) got << ev.seq();
        QCOMPARE(got, seqs);
    }

    void delay_of_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("seconds");
        // The kind travels as int, a type QtTest columns take as it is, and delay_of casts it
        // back.
        QTest::newRow("round end") << int(END) << 3.0;
        QTest::newRow("win") << int(WIN) << 1.4;
        QTest::newRow("meld") << int(MELD) << 1.0;
        QTest::newRow("laizi") << int(LAIZI) << 1.0;
        QTest::newRow("round start") << int(START) << 0.6;
        QTest::newRow("deal") << int(DEAL) << 0.3;
        QTest::newRow("discard") << int(DISCARD) << 0.7;
        QTest::newRow("draw") << int(DRAW) << 0.35;
        QTest::newRow("turn") << int(TURN) << 0.1;
        QTest::newRow("player state") << int(STATE) << 0.1;
        QTest::newRow("no payload") << int(BARE) << 0.1;
    }
    void delay_of() {
        QFETCH(int, kind);
        QFETCH(double, seconds);
        QCOMPARE(ReplayCursor::delay_of(make(Kind(kind), 0)), seconds);
    }

    void the_pause_follows_the_last_event_of_each_step() {
        ReplayCursor c;
        c.setup(worked_example());
        QList<double> pauses;
        // A stop lies one past the last event of its step, hence the - 1. From 7 the stop is 10
        // and event 9 is the WIN, 1.4; from 10 it is the END, 3.0; from 13 the closing TURN, 0.1.
        for (int from : {7, 10, 13})
            pauses << ReplayCursor::delay_of(c.events[c.next_stop(from) - 1]);
        QCOMPARE(pauses, (QList<double>{1.4, 3.0, 0.1}));
    }

    // Stepping through a match and seeking to the same place build the same table.
    void steps_and_seeks_agree() {
        ReplayCursor c;
        c.setup(worked_example());
        TableState stepped;
        stepped.reset(2);
        while (!c.at_end()) {
            const int stop = c.next_stop();
            // The return value has to equal the length of the slice: no event of the step may be
            // dropped.
            QCOMPARE(stepped.apply_batch(c.slice(c.pos, stop), 0), stop - c.pos);
            c.pos = stop;

            // A fresh table for every stop, filled from event 0, so nothing can carry over from an
            // earlier comparison.
            TableState sought;
            sought.reset(2);
            QCOMPARE(sought.apply_batch(c.slice(0, c.pos), 0), c.pos);
            QCOMPARE(sought.seq, stepped.seq);
            QCOMPARE(sought.max_seq, stepped.max_seq);
            QCOMPARE(sought.hands, stepped.hands);
            QCOMPARE(sought.discards, stepped.discards);
            QCOMPARE(sought.auto_play, stepped.auto_play);
            QCOMPARE(sought.turn_seat, stepped.turn_seat);
            QCOMPARE(sought.ended, stepped.ended);
        }
        QCOMPARE(stepped.max_seq, qint64(14));
        // The second round's start wiped the first round's hands.
        QCOMPARE(stepped.hands[0], QList<int>{11});
        QVERIFY(stepped.hands[1].isEmpty());
    }
};

QTEST_GUILESS_MAIN(ReplayCursorTest)
#include "replay_cursor_test.moc"
