// The dev server's table engine run headless on fixed seeds and laid-out walls.
#include "devserver/bot_player.h"
#include "devserver/hand_rules.h"
#include "devserver/table_engine.h"

#include <QTest>

#include <map>

using namespace mahjong;
using Tiles = std::vector<int>;
// Lets a tile list be a column type in the data-driven tests, for addColumn and QFETCH. It has to
// stand at global scope, before the first use of the type there.
Q_DECLARE_METATYPE(Tiles)

namespace {

// The engine gets the time as an argument, so a fixed instant replaces the clock and time-outs are
// tested without waiting.
constexpr qint64 T0 = 1'700'000'000'000;

// Several expected values rest on these numbers: the deadlines on the 10'000 ms, and the escape
// totals on 4 rounds with a cap of 24.
TableEngine::Options options(int seats, std::uint64_t seed = 7) {
    TableEngine::Options o;
    o.seats = seats;
    o.rounds = 4;
    o.timeout_ms = 10'000;
    o.cap = 24;
    o.base_micro = 1000;
    o.seed = seed;
    return o;
}

ReqTableAction act(ActionType a, int tile = 0, Tiles tiles = {}) {
    ReqTableAction r;
    r.set_action(a);
    r.set_tile(tile);
    for (int t : tiles) r.add_tiles(t);
    return r;
}

// Stamps the action with the newest event number at the moment of sending, because the engine
// refuses any other. The request is taken by value, so the caller's own stays as it was. To test a
// wrong number, call act directly.
int send(TableEngine& e, int seat, ReqTableAction r) {
    r.set_expect_seq(e.latest_seq());
    return e.act(seat, r, T0);
}

// Used to lay out a wall in deal order: 13 tiles for each seat starting with seat 0, then the
// tiles drawn, of which the first goes to the dealer.
Tiles concat(std::initializer_list<Tiles> parts) {
    Tiles out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every tile of the round is somewhere: in a hand, a meld, a river, the wall or face up.
bool tiles_conserved(const TableEngine& e) {
    std::map<int, int> n;
    // Wall tiles are counted but not looked at; the extra 1 is the tile lying face up.
    int total = e.wall_left() + 1;
    ++n[e.flipped()];
    for (int s = 0; s < e.options().seats; ++s) {
        const auto& seat = e.seat(s);
        for (int t : seat.hand) ++n[t];
        for (int t : seat.river) ++n[t];
        for (const auto& m : seat.melds)
            for (int t : m.tiles()) ++n[t];
        total += int(seat.hand.size() + seat.river.size());
        for (const auto& m : seat.melds) total += m.tiles_size();
    }
    // The sum catches a tile lost or added in a move, for example a claimed discard left in the
    // river as well as in the meld. The limit of four catches a tile copied in place of another.
    bool ok = total == Wall::SIZE;
    for (const auto& [t, c] : n) ok = ok && c <= 4;
    return ok;
}

// Keeps the order in which the engine lists the actions, and the tests compare that order too. No
// offer gives an empty list.
std::vector<int> offered(const TableEngine& e, int seat) {
    std::vector<int> out;
    if (e.offer(seat))
        for (const auto& a : e.offer(seat)->allowed) out.push_back(a.action());
    return out;
}

// Three seats; seat 0 deals and will discard 15, which seat 1 (next) may chow.
const Tiles SEAT0 = {15, 11, 11, 11, 22, 22, 22, 33, 33, 33, 42, 42, 43};
// 14 and 16 are the only pair here that makes a run with 15, so there is a single chow to offer,
// and without a 15 in hand there is no pong.
const Tiles SEAT1 = {14, 16, 18, 19, 29, 26, 27, 36, 37, 41, 41, 43, 44};
// Holds 14 and 16 too but no 15. Seat 2 isn't next after seat 0, so it may not chow and gets no
// offer on the discard.
const Tiles SEAT2_PLAIN = {14, 16, 24, 25, 34, 35, 46, 46, 12, 12, 28, 29, 38};

}  // namespace

class TableEngineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this first to fill the rows for the test of the same name: 3 table sizes by 4
    // seeds, 12 whole matches.
    void bots_play_whole_matches_data() {
        QTest::addColumn<int>("seats");
        QTest::addColumn<int>("seed");
        for (int seats : {2, 3, 4})
            for (int seed : {1, 2, 3, 42})
                QTest::addRow("%d seats seed %d", seats, seed) << seats << seed;
    }
    void bots_play_whole_matches() {
        QFETCH(int, seats);
        QFETCH(int, seed);
        TableEngine e(options(seats, std::uint64_t(seed)));
        int actions = 0;
        while (e.phase() != TableEngine::Phase::MatchOver) {
            e.start_round(T0);
            while (e.in_round()) {
                // A copy, since acting changes who is pending. An empty list during a round would
                // mean that nobody can move and the loop would spin.
                const auto pending = e.pending();
                QVERIFY(!pending.empty());
                for (int s : pending) {
                    // An answer given earlier in this pass may already have settled the claim, so
                    // the offer is looked up again before each action.
                    if (!e.offer(s) || e.offer(s)->answered) continue;
                    QCOMPARE(e.act(s, BotPlayer::choose(e, s), T0), int(SUCCESS));
                    QVERIFY(tiles_conserved(e));
                }
                // Counts passes over the whole match, not per round, and stops a match that never
                // ends.
                QVERIFY(++actions < 5000);
            }
        }
        QCOMPARE(e.rounds_done(), 4);
        qint64 sum = 0;
        for (qint64 t : e.totals()) sum += t;
        QCOMPARE(sum, qint64(0));
        // Event numbers start at 1 and go on without gaps through all rounds; a new round doesn't
        // reset them.
        qint64 seq = 0;
        for (const auto& ev : e.events()) QCOMPARE(ev.seq(), ++seq);
        // The last settlement carries the running totals of the match, not just the points of its
        // round.
        for (int s = 0; s < seats; ++s) QCOMPARE(e.settlements().back().seats(s).total(), e.totals()[std::size_t(s)]);
    }

    void claims_on_a_discard_data() {
        QTest::addColumn<Tiles>("seat2");
        QTest::addColumn<int>("seat1_choice");
        QTest::addColumn<int>("seat2_choice");  // 0: seat 2 has no offer
        QTest::addColumn<int>("meld_seat");     // -1: no meld, seat 1 draws
        QTest::addColumn<int>("meld_type");
        QTest::newRow("chow from the previous seat") << SEAT2_PLAIN << int(ACTION_CHOW) << 0 << 1 << int(MELD_CHOW);
        QTest::newRow("pong beats chow") << Tiles{15, 15, 24, 25, 34, 35, 46, 46, 12, 12, 28, 29, 38}
                                         << int(ACTION_CHOW) << int(ACTION_PONG) << 2 << int(MELD_PONG);
        QTest::newRow("open kong") << Tiles{15, 15, 15, 25, 34, 35, 46, 46, 12, 12, 28, 29, 38} << int(ACTION_PASS)
                                   << int(ACTION_KONG) << 2 << int(MELD_KONG_OPEN);
        QTest::newRow("everyone passes") << Tiles{15, 15, 24, 25, 34, 35, 46, 46, 12, 12, 28, 29, 38}
                                         << int(ACTION_PASS) << int(ACTION_PASS) << -1 << 0;
    }
    void claims_on_a_discard() {
        QFETCH(Tiles, seat2);
        QFETCH(int, seat1_choice);
        QFETCH(int, seat2_choice);
        QFETCH(int, meld_seat);
        QFETCH(int, meld_type);
        TableEngine e(options(3));
        // The 39 dealt tiles are followed by 44, the dealer's draw. The second list lies at the
        // tail, and its first tile fits the wild being the one after it: 46 gives 47 in the kong
        // test, and 47 wraps round to 45 here.
        e.set_next_wall(concat({SEAT0, SEAT1, seat2, {44}}), {47});
        e.start_round(T0);
        QCOMPARE(e.wild(), 45);
        QCOMPARE(send(e, 0, act(ACTION_DISCARD, 15)), int(SUCCESS));
        QCOMPARE(offered(e, 1), (std::vector<int>{ACTION_CHOW, ACTION_PASS}));
        QCOMPARE(e.offer(1)->allowed[0].tiles(0), 14);
        QCOMPARE(e.offer(1)->allowed[0].tiles(1), 16);
        QCOMPARE(bool(e.offer(2)), seat2_choice != 0);
        // The chow names its tiles as 16, 14, the reverse of the offer, and must be accepted all
        // the same.
        QCOMPARE(send(e, 1, act(ActionType(seat1_choice), 0, seat1_choice == ACTION_CHOW ? Tiles{16, 14} : Tiles{})),
                 int(SUCCESS));
        // Seat 1's chow was answered with SUCCESS but can't be carried out yet: seat 2's pong,
        // arriving later, still takes the tile.
        if (seat2_choice) QCOMPARE(send(e, 2, act(ActionType(seat2_choice), 15)), int(SUCCESS));
        QVERIFY(tiles_conserved(e));

        if (meld_seat < 0) {
            QVERIFY(e.events().back().has_turn());
            QCOMPARE(e.turn_seat(), 1);
            QVERIFY(e.events()[e.events().size() - 2].has_draw());
            QCOMPARE(e.seat(0).river, Tiles{15});
            return;
        }
        const auto& melds = e.seat(meld_seat).melds;
        QCOMPARE(melds.size(), size_t(1));
        QCOMPARE(int(melds[0].type()), meld_type);
        // The claimed tile moves out of the discarder's river into the meld, and the turn jumps to
        // the claiming seat.
        QVERIFY(e.seat(0).river.empty());
        QCOMPARE(e.turn_seat(), meld_seat);
        if (meld_type == MELD_KONG_OPEN) {
            QVERIFY(e.events()[e.events().size() - 2].draw().from_tail());
            // 13 tiles less the three 15s, plus the replacement, leave 11.
            QCOMPARE(e.seat(meld_seat).hand.size(), size_t(11));
        } else {
            // After a chow or pong nothing is drawn, so the seat goes straight to its discard.
            QCOMPARE(offered(e, meld_seat), std::vector<int>{ACTION_DISCARD});
        }
    }

    void kongs_and_robbing_a_kong() {
        const Tiles seat0 = {11, 11, 11, 11, 21, 21, 31, 32, 33, 41, 41, 41, 42};
        const Tiles seat1 = {21, 22, 23, 25, 26, 27, 34, 35, 36, 45, 45, 18, 19};
        TableEngine e(options(2));
        // After the 26 dealt tiles seat 0 draws 43, seat 1 draws 29 and 17, and seat 0 draws the
        // 21 that extends its pong. With 17 seat 1 holds 17 18 19, 25 26 27, 34 35 36, a pair of
        // 45 and 22 23, and so wins on that 21.
        e.set_next_wall(concat({seat0, seat1, {43, 29, 17, 21}}), {46, 39});
        e.start_round(T0);
        QCOMPARE(e.wild(), 47);
        QCOMPARE(offered(e, 0), (std::vector<int>{ACTION_DISCARD, ACTION_KONG}));
        QCOMPARE(send(e, 0, act(ACTION_KONG, 11)), int(SUCCESS));
        QCOMPARE(int(e.seat(0).melds[0].type()), int(MELD_KONG_CLOSED));
        QCOMPARE(e.seat(0).hand.back(), 39);  // the replacement comes from the tail
        QCOMPARE(send(e, 0, act(ACTION_DISCARD, 42)), int(SUCCESS));
        QCOMPARE(send(e, 1, act(ACTION_DISCARD, 21)), int(SUCCESS));
        QCOMPARE(offered(e, 0), (std::vector<int>{ACTION_PONG, ACTION_PASS}));
        QCOMPARE(send(e, 0, act(ACTION_PONG, 21)), int(SUCCESS));
        QCOMPARE(send(e, 0, act(ACTION_DISCARD, 43)), int(SUCCESS));
        QCOMPARE(send(e, 1, act(ACTION_DISCARD, 29)), int(SUCCESS));
        QCOMPARE(offered(e, 0), (std::vector<int>{ACTION_DISCARD, ACTION_KONG}));
        QCOMPARE(send(e, 0, act(ACTION_KONG, 21)), int(SUCCESS));
        QCOMPARE(int(e.seat(0).melds[1].type()), int(MELD_KONG_ADD));
        // An added kong isn't completed at once: the engine first waits for the seats that could
        // win on the tile.
        QCOMPARE(e.phase(), TableEngine::Phase::Rob);
        QCOMPARE(offered(e, 1), (std::vector<int>{ACTION_WIN, ACTION_PASS}));
        QCOMPARE(send(e, 1, act(ACTION_WIN, 21)), int(SUCCESS));

        QCOMPARE(e.phase(), TableEngine::Phase::RoundOver);
        const auto& win = e.events()[e.events().size() - 2].win();
        QCOMPARE(win.winner_seats(0), 1);
        QVERIFY(!win.self_drawn());
        const auto& settle = e.settlements().back();
        QVERIFY(std::find(settle.patterns().begin(), settle.patterns().end(), "rob_kong") != settle.patterns().end());
        // The robbed kong scores nothing; the closed one costs seat 1 two points.
        QCOMPARE(settle.seats(1).delta(), settle.multiplier() - 2);
        QCOMPARE(settle.seats(0).kong_score(), qint64(2));
    }

    void refusals() {
        TableEngine e(options(3));
        e.set_next_wall(concat({SEAT0, SEAT1, SEAT2_PLAIN, {44}}), {47});
        e.start_round(T0);
        QCOMPARE(send(e, 1, act(ACTION_DISCARD, 14)), int(TABLE_NOT_YOUR_TURN));
        QCOMPARE(send(e, 0, act(ACTION_DISCARD, 19)), int(TABLE_TILE_NOT_IN_HAND));
        QCOMPARE(send(e, 0, act(ACTION_PONG, 15)), int(ILLEGAL_OPERATE));
        auto stale = act(ACTION_DISCARD, 15);
        // One number too low and one too high are both refused, so the match must be exact. These
        // go to act directly because send would overwrite the number.
        stale.set_expect_seq(e.latest_seq() - 1);
        QCOMPARE(e.act(0, stale, T0), int(ILLEGAL_OPERATE));
        stale.set_expect_seq(e.latest_seq() + 1);
        QCOMPARE(e.act(0, stale, T0), int(ILLEGAL_OPERATE));
        QCOMPARE(send(e, 0, act(ACTION_DISCARD, 15)), int(SUCCESS));
        QCOMPARE(send(e, 2, act(ACTION_PASS)), int(TABLE_NOT_YOUR_TURN));  // nothing to claim
        // 15 16 17 would be a run, but seat 1 holds no 17. The refusal leaves its offer open, so
        // the pass below is still accepted.
        QCOMPARE(send(e, 1, act(ACTION_CHOW, 0, {16, 17})), int(ILLEGAL_OPERATE));
        QCOMPARE(send(e, 1, act(ACTION_PASS)), int(SUCCESS));
    }

    void time_outs_discard_and_pass() {
        TableEngine e(options(3));
        e.set_next_wall(concat({SEAT0, SEAT1, SEAT2_PLAIN, {15}}), {47});
        e.start_round(T0);
        QCOMPARE(e.deadline_ms(), T0 + 10'000);
        // One millisecond early changes nothing; reaching the deadline itself is enough to expire.
        e.expire(T0 + 9'999);
        QCOMPARE(e.phase(), TableEngine::Phase::Turn);
        e.expire(T0 + 10'000);
        // The drawn tile goes out; seat 1 may chow it, and its time runs from the discard.
        const auto& discard = e.events()[e.events().size() - 2];
        QVERIFY(discard.has_discard());
        QCOMPARE(discard.discard().tile(), 15);
        QVERIFY(discard.discard().is_auto());
        QCOMPARE(e.phase(), TableEngine::Phase::Claim);
        QCOMPARE(e.deadline_ms(), T0 + 20'000);
        // The unanswered claim counts as a pass, so seat 1 goes on to draw and gets its normal
        // turn.
        e.expire(T0 + 20'000);
        QCOMPARE(e.turn_seat(), 1);
        QCOMPARE(e.phase(), TableEngine::Phase::Turn);
    }

    void escapes_end_the_match_at_the_cap() {
        TableEngine e(options(3));
        e.start_round(T0);
        // The flags are indexed by seat. The match goes on while at least two seats remain, and
        // the later call repeats seat 0's flag.
        e.end_by_escape({true, false, false}, T0);
        QVERIFY(e.in_round());  // two seats still play
        e.end_by_escape({true, true, false}, T0);
        QCOMPARE(e.phase(), TableEngine::Phase::MatchOver);
        QVERIFY(e.events().back().round_end().draw_game());
        // Four rounds not played, 24 each, from each escaped seat to the one left.
        QCOMPARE(e.totals(), (std::vector<qint64>{-96, -96, 192}));
    }
};

QTEST_GUILESS_MAIN(TableEngineTest)
#include "table_engine_test.moc"
