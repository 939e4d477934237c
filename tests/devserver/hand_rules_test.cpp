// Winning shapes, waits and claims of the dev server's rule set, wild tiles included.
#include "devserver/hand_rules.h"
#include "devserver/round_scorer.h"

#include <QTest>

using Tiles = std::vector<int>;
// Registers the vector with Qt's meta-type system; addColumn<Tiles> and QFETCH below store each
// hand in a QVariant and need this.
Q_DECLARE_METATYPE(Tiles)

class HandRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A tile is suit times ten plus rank: 11 to 19, 21 to 29 and 31 to 39 can form runs, 41 to 47
    // are honours. The wild column names the tile that stands in for others, with 0 for none.
    void is_win_data() {
        QTest::addColumn<Tiles>("hand");
        QTest::addColumn<int>("wild");
        QTest::addColumn<bool>("no_melds");
        QTest::addColumn<bool>("win");
        QTest::newRow("four sets and a pair") << Tiles{11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45, 45} << 0 << true << true;
        QTest::newRow("one tile short of a set") << Tiles{11, 12, 14, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45, 45} << 0 << true << false;
        QTest::newRow("wild fills the gap") << Tiles{11, 12, 47, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45, 45} << 47 << true << true;
        // The run has to be 17-18-19 with the wild as its lowest tile, so a search that fills gaps
        // only upward from the lowest real tile fails here.
        QTest::newRow("wild below the lowest tile") << Tiles{18, 19, 47, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45, 45} << 47 << true << true;
        QTest::newRow("two wilds make the pair") << Tiles{11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 47, 47} << 47 << true << true;
        QTest::newRow("wild pairs a single") << Tiles{11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 46, 47} << 47 << true << true;
        QTest::newRow("honours make no run") << Tiles{41, 42, 43, 21, 22, 23, 31, 32, 33, 11, 11, 11, 45, 45} << 0 << true << false;
        // 19 and 21 are not neighbours, as the value 20 between them is no tile.
        QTest::newRow("no run across suits") << Tiles{18, 19, 21, 22, 23, 24, 31, 32, 33, 41, 41, 41, 45, 45} << 0 << true << false;
        QTest::newRow("seven pairs") << Tiles{11, 11, 14, 14, 22, 22, 29, 29, 33, 33, 41, 41, 46, 46} << 0 << true << true;
        // The same tiles as the row above: seven pairs count only while no_melds is true.
        QTest::newRow("seven pairs need no melds") << Tiles{11, 11, 14, 14, 22, 22, 29, 29, 33, 33, 41, 41, 46, 46} << 0 << false << false;
        QTest::newRow("seven pairs with a wild") << Tiles{11, 11, 14, 14, 22, 22, 29, 29, 33, 33, 41, 41, 46, 47} << 47 << true << true;
        // A concealed part must hold three tiles per set plus two for the pair, so 5 fits and the
        // 4 of the next row cannot win.
        QTest::newRow("after melds: a pair and a set") << Tiles{15, 16, 17, 44, 44} << 0 << false << true;
        QTest::newRow("after melds: wrong size") << Tiles{15, 16, 17, 44} << 0 << false << false;
    }
    void is_win() {
        QFETCH(Tiles, hand);
        QFETCH(int, wild);
        QFETCH(bool, no_melds);
        QFETCH(bool, win);
        QCOMPARE(HandRules::is_win(hand, wild, no_melds), win);
    }

    void waits_and_hints() {
        // Waiting on both ends of a run, and nothing else.
        QCOMPARE(HandRules::waits({12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45, 45}, 0, true), (Tiles{11, 14}));
        // A hand that holds the wild waits on every tile.
        QCOMPARE(HandRules::waits({11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 47}, 47, true).size(), size_t(34));
        // ting takes the hand after a draw, 14 tiles here, and lists the discards that leave it
        // waiting. Throwing the lone 46 leaves the 13 tiles checked first, hence the same waits.
        const auto hints = HandRules::ting({12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 41, 45, 45, 46}, 0, true);
        QCOMPARE(hints.size(), size_t(1));
        QCOMPARE(hints[0].discard, 46);
        QCOMPARE(hints[0].waits, (Tiles{11, 14}));
    }

    // The tile after the flipped one becomes wild, within its own cycle: each suit from 1 to 9,
    // the winds 41 to 44 and the dragons 45 to 47.
    void wild_tile_follows_the_flip_data() {
        QTest::addColumn<int>("flipped");
        QTest::addColumn<int>("wild");
        QTest::newRow("rank up") << 14 << 15;
        QTest::newRow("nine wraps to one") << 29 << 21;
        QTest::newRow("winds wrap") << 44 << 41;
        QTest::newRow("dragons wrap") << 47 << 45;
        QTest::newRow("east to south") << 41 << 42;
    }
    void wild_tile_follows_the_flip() {
        QFETCH(int, flipped);
        QFETCH(int, wild);
        QCOMPARE(HandRules::wild_after(flipped), wild);
    }

    void chows_from_a_discard() {
        using Pairs = std::vector<std::array<int, 2>>;
        QCOMPARE(HandRules::chows({13, 14, 16, 17}, 15, 0), (Pairs{{13, 14}, {14, 16}, {16, 17}}));
        // 29 could only complete 27-28-29. The 18 and 19 are of another suit, and the 21 shows
        // that a run does not wrap from nine to one.
        QCOMPARE(HandRules::chows({18, 19, 21}, 29, 0), Pairs{});
        QCOMPARE(HandRules::chows({41, 42}, 43, 0), Pairs{});
        QCOMPARE(HandRules::chows({14, 16}, 15, 15), Pairs{});  // the wild tile cannot be claimed
        QCOMPARE(HandRules::chows({14, 16}, 15, 16), Pairs{});  // nor used in a meld
    }

    void scoring_caps_each_payer() {
        RoundScorer::Win win;
        win.seat = 1;
        win.concealed = {11, 11, 11, 12, 13, 14, 15, 16, 17, 18, 18, 18, 19, 19};
        win.self_drawn = true;
        const auto pats = RoundScorer::patterns(win);
        QCOMPARE(pats, (std::vector<std::string>{"ping_hu", "pure_suit", "self_drawn", "hard_hand"}));
        QCOMPARE(RoundScorer::multiplier(pats), qint64(8));
        std::vector<qint64> totals{0, 0, 0};
        // A self-drawn win at multiplier 8 makes both other seats owe seat 1 8 points each. The
        // payment added next is a kong: seat 2 owes seat 0 5 points.
        auto pays = RoundScorer::win_payments({win}, -1, 3, false);
        pays.push_back({2, 0, 5, true});
        const auto s = RoundScorer::settle(pays, 3, 10, 1000, totals);
        // Seat 2 owes 13, capped at 10 and shared out pro rata (8 -> 6, 5 -> 3).
        QCOMPARE(totals, (std::vector<qint64>{3 - 8, 8 + 6, -9}));
        // Both shares round down, 8 * 10 / 13 to 6 and 5 * 10 / 13 to 3, so seat 2 pays 9 and not
        // the full 10. What is cut is credited to nobody, and the totals still sum to zero.
        QCOMPARE(s.seats(0).kong_score(), qint64(3));
        QCOMPARE(s.seats(2).delta_micro(), qint64(-9000));
    }
};

QTEST_GUILESS_MAIN(HandRulesTest)
#include "hand_rules_test.moc"
