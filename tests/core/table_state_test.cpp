/*
 * Drives TableState with hand-built protobuf events and checks the table that results. Small
 * builders make one event apiece, played() feeds a list of them to a freshly reset model in order,
 * and dump() turns most of the model into text that can be compared with a golden string. Fields
 * that dump() leaves out, such as winners and settlement, are checked directly. Event numbers
 * matter throughout: apply() is called with rising numbers, while the batch tests repeat numbers
 * on purpose to see them skipped. A tile value of 0 stands for a face-down tile, and the seat
 * number passed to apply() decides whose offers, hints and waits are tracked.
 */
#include "core/table_state.h"

#include <QTest>

#include <initializer_list>
#include <limits>

// QTest data columns are stored through Qt's meta-type system, so the rows that carry a TableEvent
// need the type declared. The macro specialises a Qt template and therefore has to stay outside
// the anonymous namespace.
Q_DECLARE_METATYPE(mahjong::TableEvent)

using mahjong::TableEvent;

namespace {

using Tiles = std::initializer_list<int>;

TableEvent round_start(qint64 seq, int round, int dealer, int wall) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_round_start();
    e->set_round(round);
    e->set_dealer_seat(dealer);
    e->set_wall_count(wall);
    // The commit text is derived from the round, so round 1 gives "c1". Tests use that to see
    // which round start the stored commit came from.
    e->set_wall_commit("c" + std::to_string(round));
    return ev;
}

TableEvent deal(qint64 seq, int seat, Tiles tiles) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_deal();
    e->set_seat(seat);
    for (int t : tiles) e->add_tiles(t);
    return ev;
}

// Starts from an empty deal and appends zeros to the same payload, since mutable_deal() returns
// the existing submessage. A count of 0 still yields a deal event, just one with no tiles.
TableEvent hidden_deal(qint64 seq, int seat, int count) {
    TableEvent ev = deal(seq, seat, {});
    for (int i = 0; i < count; ++i) ev.mutable_deal()->add_tiles(0);
    return ev;
}

TableEvent laizi(qint64 seq, int flipped, int wild) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_laizi()->set_flipped(flipped);
    ev.mutable_laizi()->set_laizi(wild);
    return ev;
}

TableEvent draw(qint64 seq, int seat, int tile, int wall_left) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_draw();
    e->set_seat(seat);
    e->set_tile(tile);
    e->set_wall_left(wall_left);
    return ev;
}

TableEvent discard(qint64 seq, int seat, int tile) {
    TableEvent ev;
    ev.set_seq(seq);
    ev.mutable_discard()->set_seat(seat);
    ev.mutable_discard()->set_tile(tile);
    return ev;
}

// The tiles belong to the inner meld record, while the single tile beside it is the one claimed or
// added. Tests that need only the record take it back out with .meld().meld().
TableEvent meld(qint64 seq, int seat, mahjong::MeldType type, Tiles tiles, int tile) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_meld();
    e->set_seat(seat);
    e->set_tile(tile);
    e->mutable_meld()->set_type(type);
    for (int t : tiles) e->mutable_meld()->add_tiles(t);
    return ev;
}

// Offer and Hint hold initializer_list views, not copies, so they are valid only within the call
// expression that spells them out. turn() copies the tiles into the message before it returns; do
// not store one of these for later.
struct Offer {
    mahjong::ActionType action;
    Tiles tiles = {};
};
struct Hint {
    int discard;
    Tiles waits;
};

// The defaults describe the plain notice that another seat is to act: no offers, no hints and a
// deadline of 0. Offers and hints are added in the order written, which the order-sensitive tests
// rely on.
TableEvent turn(qint64 seq, int seat, std::initializer_list<Offer> offers = {}, qint64 deadline = 0,
                std::initializer_list<Hint> hints = {}) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_turn();
    e->set_seat(seat);
    e->set_deadline_ms(deadline);
    for (const Offer& o : offers) {
        auto* a = e->add_allowed();
        a->set_action(o.action);
        for (int t : o.tiles) a->add_tiles(t);
    }
    for (const Hint& h : hints) {
        auto* t = e->add_ting();
        t->set_discard(h.discard);
        for (int w : h.waits) t->add_waits(w);
    }
    return ev;
}

// The win payload is created by the first mutable_win() call, so an empty seat list would give an
// event with no payload at all, the same as bare().
TableEvent win(qint64 seq, Tiles seats) {
    TableEvent ev;
    ev.set_seq(seq);
    for (int s : seats) ev.mutable_win()->add_winner_seats(s);
    return ev;
}

// One hand is revealed in either case, seat 1 with a single tile. The settlement is touched only
// on request because calling mutable_settlement() is what makes the field present; without it the
// model must report no settlement.
TableEvent round_end(qint64 seq, bool with_settlement) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_round_end();
    auto* hand = e->add_hands();
    hand->set_seat(1);
    hand->add_tiles(11);
    if (with_settlement) {
        auto* s = e->mutable_settlement()->add_seats();
        s->set_seat(1);
        s->set_total(12);
    }
    return ev;
}

TableEvent player_state(qint64 seq, int seat, bool online, bool auto_play) {
    TableEvent ev;
    ev.set_seq(seq);
    auto* e = ev.mutable_player_state();
    e->set_seat(seat);
    e->set_online(online);
    e->set_auto_play(auto_play);
    return ev;
}

// No mutable accessor is called, so the event has a number and nothing else. With number 0 it also
// serves as an unnumbered event.
TableEvent bare(qint64 seq) {
    TableEvent ev;
    ev.set_seq(seq);
    return ev;
}

QString join(const QList<int>& tiles) {
    QStringList parts;
    for (int t : tiles) parts << QString::number(t);
    return parts.join(' ');
}

// The array is indexed by the numeric value of the action, so its order must follow the enum and
// the bound 6 must move with its length. A value outside the range prints as digits, which keeps a
// failing comparison readable.
QString action_name(int action) {
    static const char* const names[] = {"none", "discard", "chow", "pong", "kong", "win", "pass"};
    return action >= 0 && action <= 6 ? QString(names[action]) : QString::number(action);
}

QString meld_name(int type) {
    static const char* const names[] = {"none", "chow", "pong", "kong", "add", "closed"};
    return type >= 0 && type <= 5 ? QString(names[type]) : QString::number(type);
}

// The whole model as text, one line per topic, for golden comparisons.
QString dump(const TableState& st) {
    // Hands are printed in stored order, not sorted, so the text also shows where a drawn tile was
    // appended. The wall commit, winners, settlement and revealed hands are not part of the text,
    // so a change in them needs its own check.
    QStringList out;
    // The draw flag shows only together with the ended flag; a draw set on a round still running
    // would not appear here.
    out << QStringLiteral("seq %1/%2 round %3 dealer %4 wall %5 laizi %6/%7%8")
               .arg(st.seq)
               .arg(st.max_seq)
               .arg(st.round)
               .arg(st.dealer)
               .arg(st.wall_left)
               .arg(st.laizi)
               .arg(st.flipped)
               .arg(st.ended ? (st.draw_game ? " ended draw" : " ended") : "");
    // Prints both the stored turn seat and the seat shown as having the turn, because they differ
    // during a claim. An open claim reads "1" for a discard by seat 1 and "rob 2" for a kong by
    // seat 2 that may be robbed; "-" means no claim, and "0@-1" means no last discard.
    out << QStringLiteral("turn %1 shown %2 deadline %3 claim %4 last %5@%6")
               .arg(st.turn_seat)
               .arg(TableState::shown_turn(st, st.seat_count()))
               .arg(st.deadline_ms)
               .arg(st.claiming
                        ? QStringLiteral("%1%2").arg(st.claim_rob ? "rob " : "").arg(st.claim_from)
                        : QStringLiteral("-"))
               .arg(st.last_discard)
               .arg(st.last_discard_seat);
    // One seat index reads hands, melds, rivers and both flag lists, so this depends on the model
    // keeping those lists as long as seat_count(). Offline and auto are printed only when they
    // differ from the normal state.
    for (int s = 0; s < st.seat_count(); ++s) {
        QStringList ms;
        for (const auto& m : st.melds[s])
            ms << meld_name(m.type()) + ' ' + join(QList<int>(m.tiles().begin(), m.tiles().end()));
        out << QStringLiteral("s%1 [%2] melds [%3] river [%4]%5%6")
                   .arg(s)
                   .arg(join(st.hands[s]), ms.join(", "), join(st.discards[s]))
                   .arg(st.online[s] ? "" : " offline", st.auto_play[s] ? " auto" : "");
    }
    // An offer without tiles would end in a space, as in "pass ", hence the trim.
    QStringList offers;
    for (const auto& a : st.allowed)
        offers << (action_name(a.action()) + ' ' +
                   join(QList<int>(a.tiles().begin(), a.tiles().end())))
                      .trimmed();
    QStringList hints;
    for (const auto& t : st.ting)
        hints << QStringLiteral("%1:%2").arg(t.discard).arg(join(t.waits));
    out << QStringLiteral("allowed [%1] ting [%2] waits [%3]")
               .arg(offers.join(", "), hints.join(", "), join(st.waits));
    return out.join('\n');
}

// Four seats seen from seat 0: my hand face up, the others hidden.
const QList<TableEvent>& opening() {
    // Built once and shared by reference, so a test that needs more events copies the list first.
    // The numbers agree with each other: 60 tiles less 7 + 6 + 6 + 6 dealt leaves 35, which is
    // also the wall count the draw reports. Its last number is 8, so tests continue from 9.
    static const QList<TableEvent> events = {
        round_start(1, 1, 0, 60),
        deal(2, 0, {11, 12, 13, 15, 22, 22, 25}),
        hidden_deal(3, 1, 6),
        hidden_deal(4, 2, 6),
        hidden_deal(5, 3, 6),
        laizi(6, 24, 25),
        draw(7, 0, 16, 35),
        turn(8, 0, {{mahjong::ACTION_DISCARD}}, 9000, {{15, {13, 16}}, {22, {11}}}),
    };
    return events;
}

// With seats left at 0 the table starts empty and has to get its seats from the events; a positive
// count fixes the size beforehand. reset() comes first so that event numbers start from zero.
TableState played(const QList<TableEvent>& events, int seats = 0, int my_seat = 0) {
    TableState st;
    st.reset(seats);
    for (const auto& ev : events) st.apply(ev, my_seat);
    return st;
}

}  // namespace

// QTest runs the private slots as tests. A slot ending in _data fills a table and is not a test
// itself; the slot of the same name without the suffix then runs once per row and reads it with
// QFETCH, whose variable names must match the column names.
class TableStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void a_round_played_from_my_seat() {
        TableState st = played(opening());
        // The drawn 16 sits at the end of seat 0's hand, after 25, because the model appends
        // draws. Both hints are kept in the order sent, and waits stay empty until one of the
        // hinted tiles is discarded.
        QCOMPARE(dump(st), QStringLiteral("seq 8/8 round 1 dealer 0 wall 35 laizi 25/24\n"
                                          "turn 0 shown 0 deadline 9000 claim - last 0@-1\n"
                                          "s0 [11 12 13 15 22 22 25 16] melds [] river []\n"
                                          "s1 [0 0 0 0 0 0] melds [] river []\n"
                                          "s2 [0 0 0 0 0 0] melds [] river []\n"
                                          "s3 [0 0 0 0 0 0] melds [] river []\n"
                                          "allowed [discard] ting [15:13 16, 22:11] waits []"));
        QCOMPARE(st.wall_commit, QStringLiteral("c1"));
        // my_hand() sorts for display: 16 moves in front of the 22s, and 25, the wild tile of this
        // round, ends up last.
        QCOMPARE(st.my_hand(0), (QList<int>{11, 12, 13, 15, 16, 22, 22, 25}));

        // My discard keeps its hint as standing waits; then I am offered seat 1's 22.
        st.apply(discard(9, 0, 15), 0);
        // Turn notices for seats 1 and 2 follow my discard while its claim window is open. They
        // must not disturb the waits gained from discarding 15, which the golden text below still
        // shows as 13 16.
        st.apply(turn(10, 1, {}, 9500), 0);
        st.apply(turn(11, 2, {}, 9600), 0);
        st.apply(draw(12, 1, 0, 34), 0);
        st.apply(discard(13, 1, 22), 0);
        st.apply(turn(14, 0, {{mahjong::ACTION_PONG, {22}}, {mahjong::ACTION_PASS}}, 9900), 0);
        QCOMPARE(dump(st), QStringLiteral("seq 14/14 round 1 dealer 0 wall 34 laizi 25/24\n"
                                          "turn 0 shown 2 deadline 9900 claim 1 last 22@1\n"
                                          "s0 [11 12 13 22 22 25 16] melds [] river [15]\n"
                                          "s1 [0 0 0 0 0 0] melds [] river [22]\n"
                                          "s2 [0 0 0 0 0 0] melds [] river []\n"
                                          "s3 [0 0 0 0 0 0] melds [] river []\n"
                                          "allowed [pong 22, pass] ting [] waits [13 16]"));
        // Four copies exist; two are in my hand and one is in seat 1's river, so 4 - 2 - 1 = 1.
        QCOMPARE(st.remaining(22, 0), 1);

        // The pong costs my hand two 22s and takes the third out of seat 1's river. It also ends
        // the claim and clears my standing waits.
        st.apply(meld(15, 0, mahjong::MELD_PONG, {22, 22, 22}, 22), 0);
        st.apply(turn(16, 0, {{mahjong::ACTION_DISCARD}}, 10000), 0);
        st.apply(discard(17, 0, 11), 0);
        st.apply(draw(18, 2, 0, 33), 0);
        st.apply(win(19, {2}), 0);
        st.apply(round_end(20, true), 0);
        // Ending the round clears the turn, claim, offers and waits, but the deadline of 10000 and
        // the last discard stay as they were. Seat 2 shows seven hidden tiles because its winning
        // draw was never discarded.
        QCOMPARE(dump(st), QStringLiteral("seq 20/20 round 1 dealer 0 wall 33 laizi 25/24 ended\n"
                                          "turn -1 shown -1 deadline 10000 claim - last 11@0\n"
                                          "s0 [12 13 25 16] melds [pong 22 22 22] river [15 11]\n"
                                          "s1 [0 0 0 0 0 0] melds [] river []\n"
                                          "s2 [0 0 0 0 0 0 0] melds [] river []\n"
                                          "s3 [0 0 0 0 0 0] melds [] river []\n"
                                          "allowed [] ting [] waits []"));
        QCOMPARE(st.winners, QList<int>{2});
        QVERIFY(st.settlement.has_value());
        QCOMPARE(st.settlement->seats(0).total(), qint64(12));
        QCOMPARE(st.revealed.size(), 1);

        st.apply(round_start(21, 2, 1, 50), 0);
        // A round start puts seq back to 0 while max_seq moves on to 21. The two are separate so
        // that clearing the table does not make old events look new. The four seats remain, with
        // empty hands and rivers.
        QCOMPARE(dump(st), QStringLiteral("seq 0/21 round 2 dealer 1 wall 50 laizi 0/0\n"
                                          "turn -1 shown -1 deadline 0 claim - last 0@-1\n"
                                          "s0 [] melds [] river []\n"
                                          "s1 [] melds [] river []\n"
                                          "s2 [] melds [] river []\n"
                                          "s3 [] melds [] river []\n"
                                          "allowed [] ting [] waits []"));
        QVERIFY(!st.settlement.has_value());
        QVERIFY(st.winners.isEmpty() && st.revealed.isEmpty());
    }

    void rebuilding_from_the_same_events_gives_the_same_table() {
        QList<TableEvent> events = opening();
        events << discard(9, 0, 22) << meld(10, 1, mahjong::MELD_CHOW, {21, 22, 23}, 22)
               << turn(11, 1, {}, 1) << discard(12, 1, 0) << round_end(13, true);
        // The serialized bytes are taken before playing so the loop at the end can prove that
        // applying events leaves the caller's messages unchanged.
        QList<std::string> before;
        for (const auto& ev : events) before << ev.SerializeAsString();

        TableState st = played(events, 4);
        const QString first = dump(st);
        // The reset has to clear max_seq too. The events are numbered 1 to 13, so with max_seq
        // still at 13 the batch would skip them and return 0 instead of 13.
        st.reset(4);
        QCOMPARE(st.max_seq, qint64(0));
        QCOMPARE(st.apply_batch(events, 0), int(events.size()));
        QCOMPARE(dump(st), first);
        for (qsizetype i = 0; i < events.size(); ++i)
            QCOMPARE(events[i].SerializeAsString(), before[i]);
    }

    // A default-constructed model must answer queries without any seats: an empty hand, and -1 as
    // the shown turn. The first round start then gives it four seats.
    void a_new_model_has_no_seats() {
        TableState st;
        QCOMPARE(st.seat_count(), 0);
        QVERIFY(st.my_hand(0).isEmpty());
        QCOMPARE(TableState::shown_turn(st, 0), -1);
        QCOMPARE(st.wall_commit, QString());
        st.apply(round_start(5, 1, 0, 100), 0);
        QCOMPARE(st.seat_count(), 4);
    }

    // A negative request becomes 0 seats, and one above the limit becomes 8.
    void reset_sets_the_seat_count_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("seats");
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -2 << 0;
        QTest::newRow("eight") << 8 << 8;
        QTest::newRow("beyond eight") << 12 << 8;
    }
    void reset_sets_the_seat_count() {
        QFETCH(int, asked);
        QFETCH(int, seats);
        TableState st = played(opening(), 4);
        // Makes sure the played table really had a number to lose, otherwise the later check for 0
        // would prove nothing.
        QVERIFY(st.max_seq > 0);
        // The expected warning has to be registered before the call that logs it, and QTest fails
        // the test if it does not come. It is registered only for counts over the limit, so the
        // other rows expect no such message.
        if (asked > TableState::MAX_SEATS)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("座位数"));
        st.reset(asked);
        QCOMPARE(st.seat_count(), seats);
        QCOMPARE(st.melds.size(), seats);
        QCOMPARE(st.discards.size(), seats);
        QCOMPARE(st.online, QList<bool>(seats, true));
        QCOMPARE(st.auto_play, QList<bool>(seats, false));
        // The wall commit survives a reset, unlike the numbers, wild tile, hints and offers
        // checked around it.
        QCOMPARE(st.wall_commit, QStringLiteral("c1"));
        QCOMPARE(st.seq, qint64(0));
        QCOMPARE(st.max_seq, qint64(0));
        QCOMPARE(st.laizi, 0);
        QVERIFY(st.ting.isEmpty() && st.allowed.isEmpty());
    }

    // The default of four seats applies only to an empty table; here the three seats set by
    // reset() must remain. Seat 2 went offline beforehand, so the list of true values shows that a
    // new round also restores the online flags.
    void a_round_start_keeps_the_seat_count() {
        TableState st = played({player_state(1, 2, false, true)}, 3);
        st.apply(round_start(2, 1, 0, 80), 0);
        QCOMPARE(st.seat_count(), 3);
        QCOMPARE(st.online, QList<bool>(3, true));
    }

    void deals_lower_the_wall() {
        TableState st;
        st.apply(round_start(57, 1, 2, 108), 0);
        QCOMPARE(st.seq, qint64(0));
        QCOMPARE(st.max_seq, qint64(57));
        QCOMPARE(st.round, 1);
        QCOMPARE(st.dealer, 2);
        QCOMPARE(st.wall_left, 108);
        st.apply(hidden_deal(58, 0, 13), 0);
        st.apply(hidden_deal(59, 1, 13), 0);
        st.apply(hidden_deal(60, 2, 14), 0);
        QCOMPARE(st.seq, qint64(60));
        // 108 - 13 - 13 - 14 = 68. Deals carry no wall count of their own, so the model has to
        // subtract the tiles itself.
        QCOMPARE(st.wall_left, 68);

        // A second deal to the same seat replaces its hand instead of adding to it, yet its two
        // tiles still come off the wall: 68 - 2 = 66.
        st.apply(deal(61, 1, {11, 12}), 0);
        QCOMPARE(st.hands[1], (QList<int>{11, 12}));
        QCOMPARE(st.wall_left, 66);

        // Without a round start the count begins at 0 and goes negative; it is not held at zero.
        TableState bare_table = played({hidden_deal(1, 0, 13)}, 4);
        QCOMPARE(bare_table.wall_left, -13);
    }

    // Subtracting 13 from the lowest int would be signed overflow, which is undefined behaviour in
    // C++. The expected result is that the count stays at the minimum while the hand still
    // receives its 13 tiles.
    void a_deal_from_the_lowest_wall_count_leaves_it_there() {
        constexpr int lowest = std::numeric_limits<int>::min();
        const TableState st = played({round_start(1, 1, 0, lowest), hidden_deal(2, 0, 13)}, 4);
        QCOMPARE(st.wall_left, lowest);
        QCOMPARE(st.hands[0].size(), 13);
    }

    void a_hidden_draw_adds_a_hidden_tile() {
        // The two dealt tiles bring the wall to -2, then the draw sets it to 40: a draw carries
        // the count outright, where a deal only lowers it.
        TableState st = played({hidden_deal(1, 1, 2), draw(2, 1, 0, 40)}, 4);
        QCOMPARE(st.hands[1], (QList<int>{0, 0, 0}));
        QCOMPARE(st.turn_seat, 1);
        QCOMPARE(st.wall_left, 40);
    }

    // My discard consumes the hints whether or not it was hinted: 15 yields its waits, 17 yields
    // none. A discard by seat 1 leaves both hints and the waits alone.
    void my_discard_turns_its_hint_into_waits_data() {
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<int>("hints_left");
        QTest::newRow("hinted tile") << 0 << 15 << QList<int>{13, 16} << 0;
        QTest::newRow("tile without hint") << 0 << 17 << QList<int>{} << 0;
        QTest::newRow("another seat") << 1 << 15 << QList<int>{7} << 2;
    }
    void my_discard_turns_its_hint_into_waits() {
        QFETCH(int, seat);
        QFETCH(int, tile);
        QFETCH(QList<int>, waits);
        QFETCH(int, hints_left);
        TableState st = played({deal(1, 0, {15, 17, 22}), turn(2, 0, {{mahjong::ACTION_DISCARD}}, 0,
                                                               {{15, {13, 16}}, {22, {11}}})},
                               4);
        // The preset 7 separates the outcomes: it is replaced by 13 16, cleared, or kept when
        // another seat discards. An initially empty list could not tell cleared from untouched.
        st.waits = {7};
        st.apply(discard(3, seat, tile), 0);
        QCOMPARE(st.waits, waits);
        QCOMPARE(st.ting.size(), hints_left);
        // In the row for seat 1 that seat was never dealt a hand, so this also shows that a
        // discard reaches the river when the hand has nothing to give up.
        QCOMPARE(st.discards[seat], QList<int>{tile});
        QVERIFY(st.claiming && !st.claim_rob);
        QCOMPARE(st.claim_from, seat);
    }

    // Tile 22 is hinted twice. The later waits 14 17 replace the earlier 11, but the entry keeps
    // its first position, so 22 still comes before 15. ting_for() returns a pointer, null when the
    // tile has no hint, so it must be tested before use.
    void hints_keep_the_servers_order() {
        TableState st = played(
            {turn(1, 0, {{mahjong::ACTION_DISCARD}}, 0, {{22, {11}}, {15, {13}}, {22, {14, 17}}})},
            4);
        QCOMPARE(st.ting, (QList<TableState::Ting>{{22, {14, 17}}, {15, {13}}}));
        QCOMPARE(*st.ting_for(22), (QList<int>{14, 17}));
        QCOMPARE(st.ting_for(16), nullptr);
    }

    void a_pong_takes_the_newest_discard_and_an_added_kong_robbing_window_follows() {
        // Seat 1 discards 23, then 15, and later 23 again, so its river holds the same tile twice.
        // That is what makes it visible which copy the pong removes.
        TableState st = played({hidden_deal(1, 1, 6), hidden_deal(2, 2, 6), discard(3, 1, 23),
                                discard(4, 1, 15), draw(5, 1, 0, 30)},
                               4);
        st.apply(discard(6, 1, 23), 0);
        QCOMPARE(st.discards[1], (QList<int>{23, 15, 23}));
        QCOMPARE(TableState::shown_turn(st, 4), 2);
        st.apply(turn(7, 2, {}, 500), 0);
        QCOMPARE(st.turn_seat, 2);
        QCOMPARE(TableState::shown_turn(st, 4), 2);

        // The pong takes the newest 23, leaving 23 15 and not 15 23. Seat 2 gives up two hidden
        // tiles, 6 - 2 = 4, and becomes the seat to act, while the last discarder is still
        // recorded as seat 1.
        st.apply(meld(8, 2, mahjong::MELD_PONG, {23, 23, 23}, 23), 0);
        QCOMPARE(st.hands[2].size(), 4);
        QCOMPARE(st.discards[1], (QList<int>{23, 15}));
        QVERIFY(!st.claiming);
        QCOMPARE(st.turn_seat, 2);
        QCOMPARE(st.last_discard_seat, 1);

        // An added kong upgrades the existing pong in place, so there is still one meld. Only one
        // tile leaves the hand, and the older 23 in seat 1's river must not be taken although it
        // matches.
        st.apply(meld(9, 2, mahjong::MELD_KONG_ADD, {23, 23, 23, 23}, 23), 0);
        QCOMPARE(st.melds[2].size(), 1);
        QCOMPARE(st.melds[2][0].type(), mahjong::MELD_KONG_ADD);
        QCOMPARE(st.hands[2].size(), 3);
        QCOMPARE(st.discards[1], (QList<int>{23, 15}));

        // A turn for another seat straight after the added kong opens a robbing window. The shown
        // turn stays with seat 2, which made the kong, instead of moving to the seat after it as
        // it does for a discard.
        st.apply(turn(10, 0, {{mahjong::ACTION_WIN, {23}}}, 800), 0);
        QVERIFY(st.claiming && st.claim_rob);
        QCOMPARE(st.claim_from, 2);
        QCOMPARE(TableState::shown_turn(st, 4), 2);
        QCOMPARE(st.turn_seat, 0);
        QVERIFY(st.can(mahjong::ACTION_WIN));
        // The four in the kong and the one still in the river add up to five, so 4 - 5 would be
        // -1; the result is held at 0.
        QCOMPARE(st.remaining(23, 0), 0);
    }

    void a_robbing_window_takes_back_my_discard_offer() {
        // Seat 0 has a discard offer and no discard follows, so the turn notice for seat 1 is read
        // as a window to rob seat 0. My offers go away because they belonged to the turn that was
        // interrupted. A claim offer behaves differently; see
        // another_seats_turn_keeps_my_claim_offer.
        TableState st =
            played({turn(1, 0, {{mahjong::ACTION_DISCARD}, {mahjong::ACTION_KONG, {31}}})}, 4);
        st.apply(turn(2, 1, {}, 5), 0);
        QVERIFY(st.allowed.isEmpty());
        QVERIFY(st.claiming && st.claim_rob);
        QCOMPARE(st.claim_from, 0);
    }

    void a_three_seat_discard_shows_the_next_seat() {
        // The next seat wraps at the table size: (2 + 1) % 3 = 0. With a count of 0 the call must
        // still return a seat and not divide by zero.
        TableState st = played({discard(1, 2, 11)}, 3);
        QCOMPARE(TableState::shown_turn(st, 3), 0);
        QCOMPARE(TableState::shown_turn(st, 0), 0);
    }

    void melds_take_their_tiles_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("meld_tiles");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QList<int>>("hand_after");
        QTest::addColumn<QList<int>>("river_after");
        QTest::addColumn<int>("melds_after");
        // Seat 0 holds 21 23 25 25 25 25 33 and a pong of 33; seat 1's river is 22 25.
        const QList<int> river{22, 25};
        // The chow takes 21 and 23 from the hand and the claimed 22 from the river, even though 22
        // is not the last entry there.
        QTest::newRow("chow") << int(mahjong::MELD_CHOW) << QList<int>{21, 22, 23} << 22
                              << QList<int>{25, 25, 25, 25, 33} << QList<int>{25} << 2;
        // The two kongs of 25 differ only in type. Closed takes four from the hand and leaves the
        // river alone, although the last discard is also a 25; open takes three from the hand and
        // one from the river.
        QTest::newRow("closed kong") << int(mahjong::MELD_KONG_CLOSED) << QList<int>{25, 25, 25, 25}
                                     << 25 << QList<int>{21, 23, 33} << river << 2;
        QTest::newRow("open kong") << int(mahjong::MELD_KONG_OPEN) << QList<int>{25, 25, 25, 25}
                                   << 25 << QList<int>{21, 23, 25, 33} << QList<int>{22} << 2;
        QTest::newRow("added kong") << int(mahjong::MELD_KONG_ADD) << QList<int>{33, 33, 33, 33}
                                    << 33 << QList<int>{21, 23, 25, 25, 25, 25} << river << 1;
        // Seat 0 has no pong of 25 to upgrade. One 25 still leaves the hand, but no meld is added
        // and the count remains 1.
        QTest::newRow("added kong without its pong")
            << int(mahjong::MELD_KONG_ADD) << QList<int>{25, 25, 25, 25} << 25
            << QList<int>{21, 23, 25, 25, 25, 33} << river << 1;
    }
    void melds_take_their_tiles() {
        QFETCH(int, type);
        QFETCH(QList<int>, meld_tiles);
        QFETCH(int, tile);
        QFETCH(QList<int>, hand_after);
        QFETCH(QList<int>, river_after);
        QFETCH(int, melds_after);
        TableState st;
        // The state is written directly into the model instead of being played, so that every row
        // starts from the same hand, river and pong. The lists may be indexed only after reset(4)
        // has created the seats.
        st.reset(4);
        st.hands[0] = {21, 23, 25, 25, 25, 25, 33};
        st.discards[1] = {22, 25};
        st.melds[0] = {meld(0, 0, mahjong::MELD_PONG, {33, 33, 33}, 33).meld().meld()};
        st.last_discard = tile;
        st.last_discard_seat = 1;
        // A leftover wait, there so that the check below shows a meld of any of these types clears
        // it.
        st.waits = {9};
        // The tiles come from a QList at run time, which cannot become an initializer_list, so the
        // event is built without them and the loop adds them.
        TableEvent ev = meld(7, 0, mahjong::MeldType(type), {}, tile);
        for (int t : meld_tiles) ev.mutable_meld()->mutable_meld()->add_tiles(t);
        st.apply(ev, 0);
        QCOMPARE(st.hands[0], hand_after);
        QCOMPARE(st.discards[1], river_after);
        QCOMPARE(st.melds[0].size(), melds_after);
        QVERIFY(st.waits.isEmpty());
        QCOMPARE(st.turn_seat, 0);
    }

    void another_seats_closed_kong_takes_hidden_tiles() {
        // The hidden discard puts a 0 in seat 1's river, the same value the kong names as its
        // tile. A closed kong must still take its four zeros from the hand, 6 - 4 = 2, and leave
        // that river entry in place.
        TableState st = played({hidden_deal(1, 3, 6), discard(2, 1, 0)}, 4);
        st.apply(meld(3, 3, mahjong::MELD_KONG_CLOSED, {0, 0, 0, 0}, 0), 0);
        QCOMPARE(st.hands[3], (QList<int>{0, 0}));
        QCOMPARE(st.discards[1], QList<int>{0});
    }

    // A discard offer means my hand has changed, so old hints are dropped even when no new ones
    // come. A claim offer without hints keeps the one for 15, and a claim offer that brings a hint
    // replaces it.
    void my_turn_rebuilds_hints_only_with_a_discard_or_hints_data() {
        QTest::addColumn<bool>("offer_discard");
        QTest::addColumn<bool>("with_hint");
        QTest::addColumn<int>("hints");
        QTest::newRow("discard, no hints") << true << false << 0;
        QTest::newRow("claim, no hints") << false << false << 1;
        QTest::newRow("claim with a hint") << false << true << 1;
    }
    void my_turn_rebuilds_hints_only_with_a_discard_or_hints() {
        QFETCH(bool, offer_discard);
        QFETCH(bool, with_hint);
        QFETCH(int, hints);
        TableState st = played({turn(1, 0, {{mahjong::ACTION_DISCARD}}, 0, {{15, {13}}})}, 4);
        st.apply(discard(2, 1, 22), 0);
        TableEvent ev = offer_discard
                            ? turn(3, 0, {{mahjong::ACTION_DISCARD}})
                            : turn(3, 0, {{mahjong::ACTION_PONG, {22}}, {mahjong::ACTION_PASS}});
        if (with_hint) {
            auto* h = ev.mutable_turn()->add_ting();
            h->set_discard(17);
            h->add_waits(18);
        }
        st.apply(ev, 0);
        QCOMPARE(st.ting.size(), hints);
        // Kept and replaced hints both give a count of 1, so looking up 17 is what tells the two
        // claim rows apart.
        QCOMPARE(st.ting_for(17) != nullptr, with_hint);
    }

    void another_seats_turn_keeps_my_claim_offer() {
        TableState st = played(
            {discard(1, 1, 22),
             turn(2, 0, {{mahjong::ACTION_PONG, {22}}, {mahjong::ACTION_PASS}}, 0, {{15, {13}}})},
            4);
        // This turn offers a discard, but to seat 2, so my pong and pass must not be overwritten
        // by it. Only the deadline is taken over, and the window still counts as a claim on seat
        // 1's discard.
        st.apply(turn(3, 2, {{mahjong::ACTION_DISCARD}}, 700), 0);
        QCOMPARE(st.allowed.size(), 2);
        QCOMPARE(st.ting.size(), 1);
        QCOMPARE(st.deadline_ms, qint64(700));
        QCOMPARE(st.claim_from, 1);
        QVERIFY(!st.claim_rob);
    }

    void a_round_end_stops_the_turn() {
        TableState st = played(opening(), 4);
        st.apply(discard(9, 0, 15), 0);
        st.apply(round_end(10, false), 0);
        QCOMPARE(st.turn_seat, -1);
        QVERIFY(st.allowed.isEmpty());
        QVERIFY(!st.claiming);
        // The deadline and my waits outlive the end of the round; only the turn, the offers and
        // the claim are cleared.
        QCOMPARE(st.deadline_ms, qint64(9000));
        QVERIFY(st.ended);
        QVERIFY(!st.settlement.has_value());
        QCOMPARE(st.waits, (QList<int>{13, 16}));
    }

    void player_state_sets_the_flags_and_turns_do_not_grow_the_table() {
        // The table has two seats. Seats 5 and 6 are within the limit but named by a turn and a
        // win, which do not add seats; the player state for seat 2 does, giving three. turn_seat
        // is then 5 with no such seat behind it, so check it before using it as an index.
        TableState st = played({turn(1, 5), win(2, {6}), player_state(3, 2, false, true)}, 2);
        QCOMPARE(st.seat_count(), 3);
        QCOMPARE(st.online, (QList<bool>{true, true, false}));
        QCOMPARE(st.auto_play, (QList<bool>{false, false, true}));
        QCOMPARE(st.turn_seat, 5);
    }

    // The number jumps from 8 to 30, so a gap is accepted, and the rest of the text must stay
    // identical.
    void an_event_without_payload_only_moves_seq() {
        TableState st = played(opening(), 4);
        const QString before = dump(st);
        st.apply(bare(30), 0);
        QCOMPARE(dump(st), QString(before).replace("seq 8/8", "seq 30/30"));
    }

    // Valid seats run from 0 to 7. The rows go just past both ends and far beyond, so a seat
    // number from an event can neither index out of range nor grow the lists without limit.
    void events_naming_an_impossible_seat_are_dropped_data() {
        QTest::addColumn<TableEvent>("ev");
        QTest::newRow("deal -1") << deal(9, -1, {11});
        QTest::newRow("deal 8") << deal(9, 8, {11});
        QTest::newRow("draw 1000000") << draw(9, 1000000, 11, 3);
        QTest::newRow("discard -3") << discard(9, -3, 11);
        QTest::newRow("meld 9") << meld(9, 9, mahjong::MELD_PONG, {11, 11, 11}, 11);
        QTest::newRow("turn -1") << turn(9, -1, {{mahjong::ACTION_DISCARD}});
        QTest::newRow("turn 8") << turn(9, 8);
        QTest::newRow("player state 8") << player_state(9, 8, false, true);
        // Here the seat is fine but the inner meld record is absent. The meld() helper cannot
        // produce this, since it creates the record when it sets the type.
        QTest::newRow("meld without its record") << [] {
            TableEvent ev;
            ev.set_seq(9);
            ev.mutable_meld()->set_seat(1);
            return ev;
        }();
    }
    void events_naming_an_impossible_seat_are_dropped() {
        QFETCH(TableEvent, ev);
        TableState st = played(opening(), 4);
        const QString before = dump(st);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[table\\]"));
        st.apply(ev, 0);
        // The dropped event still moves the numbers to 9, so it counts as handled and a later sync
        // does not ask for it again.
        QCOMPARE(dump(st), QString(before).replace("seq 8/8", "seq 9/9"));
    }

    void seat_7_is_the_last_seat_modelled() {
        TableState st = played({player_state(1, 7, false, false)}, 0);
        QCOMPARE(st.seat_count(), TableState::MAX_SEATS);
        QCOMPARE(st.online.last(), false);
    }

    // Tiles rise in value with the wild ones moved to the end. When there is no wild tile its
    // stored value is 0, the same as a hidden tile, so hidden tiles go last: 0 12 0 becomes 12 0
    // 0. With wild 12 they sort first.
    void my_hand_sorts_the_wild_tile_last_data() {
        QTest::addColumn<int>("wild");
        QTest::addColumn<QList<int>>("hand");
        QTest::addColumn<QList<int>>("sorted");
        QTest::newRow("wild 25") << 25 << QList<int>{25, 11, 47, 25, 13}
                                 << QList<int>{11, 13, 47, 25, 25};
        QTest::newRow("no wild") << 0 << QList<int>{0, 12, 0} << QList<int>{12, 0, 0};
        QTest::newRow("wild and hidden") << 12 << QList<int>{12, 0, 31} << QList<int>{0, 31, 12};
    }
    void my_hand_sorts_the_wild_tile_last() {
        QFETCH(int, wild);
        QFETCH(QList<int>, hand);
        QFETCH(QList<int>, sorted);
        TableState st;
        st.reset(2);
        st.laizi = wild;
        st.hands[1] = hand;
        QCOMPARE(st.my_hand(1), sorted);
        // my_hand() works on a copy; the stored order must not change. Seats -1 and 2 lie just
        // outside this two-seat table and give an empty list.
        QCOMPARE(st.hands[1], hand);
        QVERIFY(st.my_hand(-1).isEmpty());
        QVERIFY(st.my_hand(2).isEmpty());
    }

    void remaining_counts_what_my_seat_has_seen_data() {
        QTest::addColumn<int>("my_seat");
        QTest::addColumn<bool>("kong");
        QTest::addColumn<int>("left");
        // Seat 0 sees one 25 in its hand, one in the river and the flipped one: 4 - 3 = 1. Adding
        // an open kong of four would give -3, which is held at 0. Seats -1 and 1 have no 25 of
        // their own and count only the river and the flipped tile, so 2 remain.
        QTest::newRow("hand, river and flipped") << 0 << false << 1;
        QTest::newRow("with a kong it stays at 0") << 0 << true << 0;
        QTest::newRow("no seat: other hands unseen") << -1 << false << 2;
        QTest::newRow("other seat's view") << 1 << false << 2;
    }
    void remaining_counts_what_my_seat_has_seen() {
        QFETCH(int, my_seat);
        QFETCH(bool, kong);
        QFETCH(int, left);
        TableState st;
        st.reset(3);
        st.hands[0] = {25, 11};
        st.hands[2] = {25, 25};  // in a replay faces are known, still not counted
        st.discards[1] = {25};
        st.flipped = 25;
        if (kong)
            st.melds[2] = {meld(0, 2, mahjong::MELD_KONG_OPEN, {25, 25, 25, 25}, 25).meld().meld()};
        QCOMPARE(st.remaining(25, my_seat), left);
    }

    // The result counts seats forward from mine, so 0 seen from 1 at a table of four is -1,
    // wrapped to 3. C++ keeps the sign of the dividend in %, which is why the negative cases
    // matter. A table size of zero or less gives 0 instead of a division by zero.
    void rel_seat_is_never_negative_data() {
        QTest::addColumn<int>("seat");
        QTest::addColumn<int>("my_seat");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("rel");
        QTest::newRow("0 from 1") << 0 << 1 << 4 << 3;
        QTest::newRow("3 from 1") << 3 << 1 << 4 << 2;
        QTest::newRow("no seat") << 1 << -1 << 4 << 2;
        QTest::newRow("no seats") << 2 << 0 << 0 << 0;
        QTest::newRow("negative n") << 2 << 0 << -3 << 0;
        QTest::newRow("far below") << -9 << 0 << 4 << 3;
        // The difference is -4294967295, which does not fit in an int and has to be computed in a
        // wider type. Wrapped to four seats it is 1.
        QTest::newRow("extremes") << INT_MIN << INT_MAX << 4 << 1;
    }
    void rel_seat_is_never_negative() {
        QFETCH(int, seat);
        QFETCH(int, my_seat);
        QFETCH(int, n);
        QFETCH(int, rel);
        QCOMPARE(TableState::rel_seat(seat, my_seat, n), rel);
    }

    // Two kong offers are present. Both lookups answer with the first, 31, so a caller that wants
    // to show the second must walk the allowed list itself. An action that was not offered gives
    // an empty optional or an empty list.
    void offers_answer_with_their_first_entry() {
        TableState st = played({turn(1, 0,
                                     {{mahjong::ACTION_KONG, {31}},
                                      {mahjong::ACTION_KONG, {45}},
                                      {mahjong::ACTION_PASS}})},
                               4);
        QVERIFY(st.can(mahjong::ACTION_KONG));
        QVERIFY(!st.can(mahjong::ACTION_DISCARD));
        QCOMPARE(st.allowed_of(mahjong::ACTION_KONG)->tiles(0), 31);
        QVERIFY(!st.allowed_of(mahjong::ACTION_CHOW).has_value());
        QCOMPARE(st.allowed_tiles(mahjong::ACTION_KONG), QList<int>{31});
        QVERIFY(st.allowed_tiles(mahjong::ACTION_WIN).isEmpty());
    }

    void skipping_compares_with_the_highest_number_applied_data() {
        QTest::addColumn<TableEvent>("ev");
        QTest::addColumn<bool>("skipped");
        // The table holds events up to 40; the last one applied was a round start.
        QTest::newRow("older event") << draw(12, 0, 11, 3) << true;
        QTest::newRow("same number") << discard(40, 0, 11) << true;
        QTest::newRow("repeated round start") << round_start(40, 2, 0, 80) << true;
        QTest::newRow("older round start") << round_start(20, 1, 0, 80) << true;
        QTest::newRow("next event") << deal(41, 0, {11}) << false;
        QTest::newRow("newer round start") << round_start(41, 3, 0, 80) << false;
        // Number 0 marks an event outside the sequence. It cannot be compared, so it is never
        // skipped, not even when it is a round start.
        QTest::newRow("unnumbered") << deal(0, 0, {11}) << false;
        QTest::newRow("unnumbered round start") << round_start(0, 3, 0, 80) << false;
    }
    void skipping_compares_with_the_highest_number_applied() {
        QFETCH(TableEvent, ev);
        QFETCH(bool, skipped);
        TableState st = played({deal(39, 0, {11}), round_start(40, 2, 0, 80)}, 4);
        // After the round start seq is 0 while the highest applied number is 40. Comparing with
        // seq would let event 12 through as new, which is why the skip test must use max_seq.
        QCOMPARE(st.seq, qint64(0));
        QCOMPARE(st.would_skip(ev), skipped);
    }

    void a_repeated_page_never_wipes_the_table() {
        const QList<TableEvent> page = {round_start(40, 2, 0, 80), deal(41, 0, {11, 12}),
                                        draw(42, 0, 13, 70), discard(43, 0, 12)};
        TableState st;
        st.reset(4);
        // The first pass applies four events. The second must apply none, because running round
        // start 40 again would empty the hands and rivers built after it.
        QCOMPARE(st.apply_batch(page, 0), 4);
        // The same page again, and a push that overlaps it.
        QCOMPARE(st.apply_batch(page, 0), 0);
        // Event 43 is already held and 44 is new, so one is applied. Had the discard run twice,
        // the river would hold 12 two times.
        QCOMPARE(st.apply_batch(QList<TableEvent>{discard(43, 0, 12), draw(44, 1, 0, 69)}, 0), 1);
        QCOMPARE(st.hands[0], (QList<int>{11, 13}));
        QCOMPARE(st.discards[0], QList<int>{12});
        QCOMPARE(st.max_seq, qint64(44));

        // The same rule is checked through the repeated field of a push message instead of a
        // QList. The old round start is skipped, while the unnumbered event is applied and
        // counted, giving 1.
        mahjong::NtfTableEvent push;
        *push.add_events() = round_start(40, 2, 0, 80);
        *push.add_events() = bare(0);
        QCOMPARE(st.apply_batch(push.events(), 0), 1);
        QCOMPARE(st.round, 2);
        QCOMPARE(st.hands[0], (QList<int>{11, 13}));
    }

    void a_sync_asks_again_while_it_moves_and_lags_data() {
        QTest::addColumn<QList<TableEvent>>("page");
        QTest::addColumn<qint64>("latest");
        QTest::addColumn<bool>("more");
        // Asked from 40, which the table holds.
        QTest::newRow("moved, still behind")
            << QList<TableEvent>{draw(41, 0, 11, 3)} << qint64(50) << true;
        // A page that ends on a round start leaves seq at 0. Progress therefore has to be measured
        // by max_seq, here 42: past 40 and still short of 50, so another request is due.
        QTest::newRow("page ends on a round start")
            << QList<TableEvent>{draw(41, 0, 11, 3), round_start(42, 2, 0, 80)} << qint64(50)
            << true;
        QTest::newRow("latest reached")
            << QList<TableEvent>{draw(41, 0, 11, 3)} << qint64(41) << false;
        // Without progress the answer is no, even though 50 has not been reached. Otherwise a
        // server that keeps returning nothing new would be asked forever.
        QTest::newRow("empty page") << QList<TableEvent>{} << qint64(50) << false;
        QTest::newRow("only held events")
            << QList<TableEvent>{discard(40, 0, 11)} << qint64(50) << false;
        QTest::newRow("latest behind the table") << QList<TableEvent>{} << qint64(12) << false;
    }
    void a_sync_asks_again_while_it_moves_and_lags() {
        QFETCH(QList<TableEvent>, page);
        QFETCH(qint64, latest);
        QFETCH(bool, more);
        TableState st = played({draw(40, 0, 11, 4)}, 4);
        // Taken before the batch is applied, because sync_wants_more() judges progress by
        // comparing the table's number with this starting point.
        const qint64 since = st.max_seq;
        (void)st.apply_batch(page, 0);
        QCOMPARE(st.sync_wants_more(since, latest), more);
    }
};

// Runs the tests with a core application only, so no display is needed. The class with Q_OBJECT is
// defined in this source file, so its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TableStateTest)
#include "table_state_test.moc"
