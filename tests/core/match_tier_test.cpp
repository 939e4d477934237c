/*
 * Checks how a room is placed in a stake tier and how that tier is named and coloured. A room gets
 * the index of its stake in the tier list only if its options are standard and its id is not among
 * the friend rooms; otherwise it gets -1. tier_of takes the tiers and friend rooms as arguments,
 * while tier_of_room reads them from a SessionCache. mark_friend_room fills that cache, so marking
 * a room changes later answers.
 */
#include "core/match_tier.h"
#include "core/session_cache.h"

#include <QColor>
#include <QTest>

namespace {

// The defaults describe a standard room, and their stake of 500'000 is the second entry of the
// tier list used below. Rows override just the leading arguments they need, so reordering the
// parameters would change what the rows mean.
mahjong::RoomOptions options(int players = 4, int rounds = 4, int timeout = 15,
                             bool punish = false, qint64 base = 500'000,
                             const char* ruleset = "wenshan_fanji") {
    mahjong::RoomOptions o;
    o.set_player_count(players);
    o.set_rounds(rounds);
    o.set_action_timeout_sec(timeout);
    o.set_punish_discarder(punish);
    o.set_base_micro(base);
    o.set_ruleset(ruleset);
    return o;
}

// Assigning through mutable_options copies the message, so the room does not depend on the
// lifetime of o.
mahjong::RoomInfo room(const char* id, const mahjong::RoomOptions& o) {
    mahjong::RoomInfo r;
    r.set_room_id(id);
    *r.mutable_options() = o;
    return r;
}

}  // namespace

class MatchTierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Indexes 0 to 4 have fixed names, whatever the stake. Outside them the name is made from the
    // stake divided by 1'000'000, so 1'500'000 reads "1.5 U 场".
    void names_and_colours_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::newRow("first") << 0 << qint64(100'000) << QStringLiteral("新手场")
                               << QColor(0x2f, 0xa8, 0x66);
        QTest::newRow("second") << 1 << qint64(0) << QStringLiteral("普通场")
                                << QColor(0x2f, 0x86, 0xd8);
        QTest::newRow("third, any stake") << 2 << qint64(123) << QStringLiteral("高手场")
                                          << QColor(0x8a, 0x5a, 0xd6);
        QTest::newRow("fourth") << 3 << qint64(0) << QStringLiteral("专家场")
                                << QColor(0xe0, 0x66, 0x2f);
        QTest::newRow("fifth") << 4 << qint64(0) << QStringLiteral("大师场")
                               << QColor(0xc9, 0x30, 0x2c);
        QTest::newRow("beyond the names") << 5 << qint64(2'000'000) << QStringLiteral("2 U 场")
                                          << QColor(0xc9, 0x30, 0x2c);
        QTest::newRow("far beyond") << 7 << qint64(1'500'000) << QStringLiteral("1.5 U 场")
                                    << QColor(0xc9, 0x30, 0x2c);
        // An index below 0 takes the first tier's colour, just as one past the end takes the last
        // tier's, but the name still comes from the stake.
        QTest::newRow("in no tier") << -1 << qint64(2'000'000) << QStringLiteral("2 U 场")
                                    << QColor(0x2f, 0xa8, 0x66);
    }
    void names_and_colours() {
        QFETCH(int, index);
        QFETCH(qint64, base);
        QFETCH(QString, name);
        QFETCH(QColor, color);
        QCOMPARE(MatchTier::name_of(index, base), name);
        QCOMPARE(QColor::fromRgba(MatchTier::color_of(index)), color);
    }

    void standard_options_data() {
        QTest::addColumn<mahjong::RoomOptions>("opts");
        QTest::addColumn<QString>("ruleset");
        QTest::addColumn<bool>("standard");
        QTest::newRow("standard") << options() << QString() << true;
        // The stake plays no part in being standard: even 77, which is in no tier list here,
        // passes.
        QTest::newRow("any stake") << options(4, 4, 15, false, 77) << QString() << true;
        QTest::newRow("its ruleset") << options() << "wenshan_fanji" << true;
        // A ruleset passed as the second argument must equal the one in the options. With an empty
        // argument the default options pass as they are.
        QTest::newRow("other ruleset") << options() << "guangdong" << false;
        QTest::newRow("discarder punished") << options(4, 4, 15, true) << QString() << false;
        QTest::newRow("three players") << options(3) << QString() << false;
        QTest::newRow("eight rounds") << options(4, 8) << QString() << false;
        QTest::newRow("ten seconds") << options(4, 4, 10) << QString() << false;
    }
    void standard_options() {
        QFETCH(mahjong::RoomOptions, opts);
        QFETCH(QString, ruleset);
        QFETCH(bool, standard);
        QCOMPARE(MatchTier::is_std(opts, ruleset), standard);
    }

    void tier_of_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<mahjong::RoomOptions>("opts");
        QTest::addColumn<QStringList>("friends");
        QTest::addColumn<int>("tier");
        QTest::newRow("second tier") << "100001" << options() << QStringList{} << 1;
        // The ruleset does not affect the tier: a guangdong room with a stake of 100'000 still
        // lands in tier 0.
        QTest::newRow("first tier, other game")
            << "100001" << options(4, 4, 15, false, 100'000, "guangdong") << QStringList{} << 0;
        QTest::newRow("friend room") << "100001" << options() << QStringList{"100001"} << -1;
        QTest::newRow("other friend") << "100001" << options() << QStringList{"100002"} << 1;
        QTest::newRow("stake in no tier")
            << "100001" << options(4, 4, 15, false, 2'000'000) << QStringList{} << -1;
        // The stake of 500'000 would be tier 1, but eight rounds make the room non-standard, so it
        // gets -1.
        QTest::newRow("not standard")
            << "100001" << options(4, 8, 15, false, 500'000) << QStringList{} << -1;
    }
    void tier_of() {
        QFETCH(QString, id);
        QFETCH(mahjong::RoomOptions, opts);
        QFETCH(QStringList, friends);
        QFETCH(int, tier);
        // The result is a position in this list, so its order matters: 500'000 gives 1.
        const QList<qint64> tiers{100'000, 500'000, 1'000'000, 5'000'000, 10'000'000};
        QCOMPARE(MatchTier::tier_of(id, opts, tiers, friends), tier);
    }

    void tier_of_room_reads_the_cache_as_it_is_now() {
        SessionCache cache;
        const auto r = room("100001", options());
        // No lobby opened yet: no tiers, so no room has one.
        QCOMPARE(MatchTier::tier_of_room(r, cache), -1);
        // The same room now gets tier 1, because the fallback tiers have its stake of 500'000 at
        // index 1. Nothing was remembered from the call above.
        cache.set_base_tiers(SessionCache::FALLBACK_BASE_TIERS);
        QCOMPARE(MatchTier::tier_of_room(r, cache), 1);
        MatchTier::mark_friend_room(cache, "100001");
        QCOMPARE(MatchTier::tier_of_room(r, cache), -1);
    }

    void friend_rooms_keep_the_last_twenty_without_repeats() {
        SessionCache cache;
        MatchTier::mark_friend_room(cache, QString());
        // An empty id is dropped before anything is stored, so the cache does not even gain an
        // empty list.
        QVERIFY(!cache.has(SessionCache::FRIEND_ROOMS));
        for (int i = 1; i <= 20; ++i) MatchTier::mark_friend_room(cache, QString::number(i));
        QCOMPARE(cache.friend_rooms().size(), 20);
        // A listed id keeps its place: marking the oldest again does not save it.
        MatchTier::mark_friend_room(cache, "1");
        QCOMPARE(cache.friend_rooms().first(), QStringLiteral("1"));
        // The twenty-first id pushes out the oldest. That is "1", although it was marked again a
        // moment ago, and 2 to 21 remain in order.
        MatchTier::mark_friend_room(cache, "21");
        QStringList expected;
        for (int i = 2; i <= 21; ++i) expected << QString::number(i);
        QCOMPARE(cache.friend_rooms(), expected);
        // Repeating a listed id or passing an empty one must not push anything out of the full
        // list.
        MatchTier::mark_friend_room(cache, "21");
        MatchTier::mark_friend_room(cache, QString());
        QCOMPARE(cache.friend_rooms(), expected);
        // 39 more ids replace the whole list nearly twice over, leaving the last twenty, 41 to 60.
        for (int i = 22; i <= 60; ++i) MatchTier::mark_friend_room(cache, QString::number(i));
        QCOMPARE(cache.friend_rooms().size(), 20);
        QCOMPARE(cache.friend_rooms().first(), QStringLiteral("41"));
        QCOMPARE(cache.friend_rooms().last(), QStringLiteral("60"));
    }
};

QTEST_GUILESS_MAIN(MatchTierTest)
#include "match_tier_test.moc"
