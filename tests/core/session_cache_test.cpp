/*
 * Checks SessionCache, a store of named values with a typed reader and writer around its keys.
 * Writers put a value under its key, readers fetch it or fall back on a default while the key is
 * absent, and has and value look at the raw entry beneath them. The main rule tested is that an
 * absent key and a stored empty value are different states. Tests that write build their own
 * cache, so no state passes from one to the next.
 */
#include "core/session_cache.h"

#include <QTest>

using Write = void (*)(SessionCache&);
// Lets a plain function pointer travel through a QTest column, so each row can name the writer it
// calls.
Q_DECLARE_METATYPE(Write)

class SessionCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void absent_keys_read_as_their_readers_defaults() {
        // The cache is const, so just its reading side can be called here.
        const SessionCache cache;
        for (const QString& key : SessionCache::KEYS) QVERIFY2(!cache.has(key), qPrintable(key));
        QCOMPARE(cache.game_id(SessionCache::DEFAULT_GAME_ID), QStringLiteral("wenshan_fanji"));
        // The fallback for the game id comes from the caller, so the same absent key reads
        // differently in these two calls.
        QCOMPARE(cache.game_id(QString()), QString());
        QCOMPARE(cache.game_name(QStringLiteral("麻将")), QStringLiteral("麻将"));
        // The extra parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(cache.player_counts(), (QList<int>{2, 3, 4}));
        QVERIFY(cache.game_list_cache().isEmpty());
        QVERIFY(cache.game_names().isEmpty());
        QVERIFY(cache.banner_cache().key.isEmpty());
        QVERIFY(!cache.profile_loaded());
        QVERIFY(!cache.guest_tip_shown());
        QCOMPARE(cache.wallet_page(), QStringLiteral("deposit"));
        QCOMPARE(cache.table_back_scene(), SessionCache::DEFAULT_BACK_SCENE);
        QVERIFY(cache.base_tiers().isEmpty());
        QCOMPARE(cache.round_cap_mult(), 24);
        // With neither a stored base nor any stored tiers the reader gives 100'000, which equals
        // the first of FALLBACK_BASE_TIERS, although base_tiers itself reads as empty.
        QCOMPARE(cache.room_list_base(), qint64(100'000));
        QCOMPARE(cache.room_list_auto(), QString());
        // -1 means no quick match. The writer table stores the same value for it, so readers need
        // not tell absent from cleared.
        QCOMPARE(cache.quick_match_at(), qint64(-1));
        QCOMPARE(cache.replay_ref(), QString());
        QVERIFY(cache.friend_rooms().isEmpty());
        QVERIFY(!cache.auto_dropped());
        // Reading stores nothing.
        for (const QString& key : SessionCache::KEYS) QVERIFY2(!cache.has(key), qPrintable(key));
        QCOMPARE(SessionCache::KEYS.size(), 18);
    }

    void keys_are_the_eighteen_names() {
        // The names are spelled out instead of taken from the constants, so a renamed key shows up
        // here. The comparison is ordered, so moving a key fails as well.
        const QStringList names{
            "game_id",        "game_name",        "player_counts",  "game_list_cache",
            "game_names",     "banner_cache",     "profile_loaded", "guest_tip_shown",
            "wallet_page",    "table_back_scene", "base_tiers",     "round_cap_mult",
            "room_list_base", "room_list_auto",   "quick_match_at", "replay_ref",
            "friend_rooms",   "auto_dropped",
        };
        QCOMPARE(SessionCache::KEYS, names);
    }

    // The game lobby stores these while the server names no tiers: 0.1, 0.5, 1, 5 and 10 U.
    void fallback_tiers_are_the_five_standard_stakes() {
        // Amounts are whole millionths of a U: 100'000 is 0.1 U and 10'000'000 is 10 U.
        QCOMPARE(SessionCache::FALLBACK_BASE_TIERS,
                 (QList<qint64>{100'000, 500'000, 1'000'000, 5'000'000, 10'000'000}));
    }

    // The typed writers store each value under its key name, in the key's shape.
    void writers_store_the_keys_shape_data() {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("want");
        // The plus sign turns the captureless lambda into a function pointer, which the Write
        // conversion needs. A lambda with captures would not compile here.
        QTest::newRow("profile loaded") << Write(+[](SessionCache& c) { c.mark_profile_loaded(); })
                                        << "profile_loaded" << QVariant(true);
        QTest::newRow("guest tip shown")
            << Write(+[](SessionCache& c) { c.mark_guest_tip_shown(); }) << "guest_tip_shown"
            << QVariant(true);
        QTest::newRow("auto dropped") << Write(+[](SessionCache& c) { c.mark_auto_dropped(); })
                                      << "auto_dropped" << QVariant(true);
        // The wanted value is spelled as qint64 because the stored type is compared too.
        QTest::newRow("quick match none")
            << Write(+[](SessionCache& c) { c.set_quick_match_at(-1); }) << "quick_match_at"
            << QVariant(qint64(-1));
        QTest::newRow("room list auto consumed")
            << Write(+[](SessionCache& c) { c.set_room_list_auto(QString()); }) << "room_list_auto"
            << QVariant(QString());
        QTest::newRow("wallet page consumed")
            << Write(+[](SessionCache& c) { c.set_wallet_page(QString()); }) << "wallet_page"
            << QVariant(QString());
        QTest::newRow("replay ref") << Write(+[](SessionCache& c) { c.set_replay_ref("m-17"); })
                                    << "replay_ref" << QVariant(QStringLiteral("m-17"));
        QTest::newRow("friend rooms")
            << Write(+[](SessionCache& c) { c.set_friend_rooms({"123456"}); }) << "friend_rooms"
            << QVariant(QStringList{"123456"});
    }
    void writers_store_the_keys_shape() {
        QFETCH(Write, write);
        QFETCH(QString, key);
        QFETCH(QVariant, want);
        SessionCache cache;
        write(cache);
        // Writing the empty value consumes it and keeps the key.
        QVERIFY(cache.has(key));
        // Reads the raw entry, not the typed reader: wallet_page would turn the stored empty
        // string into "deposit" and hide what was written.
        const QVariant got = cache.value(key);
        // QVariant compares numbers across types, so an int -1 would equal a qint64 -1. The type
        // therefore needs its own check.
        QCOMPARE(got.metaType(), want.metaType());
        QCOMPARE(got, want);
    }

    // A reader's default stands only for an absent key, never for a stored empty value.
    void stored_empty_values_are_not_defaults() {
        SessionCache cache;
        cache.set_player_counts({});
        QVERIFY(cache.player_counts().isEmpty());
        cache.set_game_id(QString());
        QCOMPARE(cache.game_id(SessionCache::DEFAULT_GAME_ID), QString());
        cache.set_game_list_cache({});
        // Storing an empty list creates the key, which lets a caller tell a list that was fetched
        // and empty from one that was never stored.
        QVERIFY(cache.has(SessionCache::GAME_LIST_CACHE));
    }

    // The order of choice is the stored base, then the first stored tier, then 100'000. Here
    // 500'000 is read from the tiers until 1'000'000 is stored as the base.
    void room_list_base_falls_back_on_the_first_tier() {
        SessionCache cache;
        cache.set_base_tiers({500'000, 1'000'000});
        QCOMPARE(cache.room_list_base(), qint64(500'000));
        cache.set_room_list_base(1'000'000);
        QCOMPARE(cache.room_list_base(), qint64(1'000'000));
    }

    // The floor applies to stored values: 0 and -5 both read as 1, and 30 stays 30. An absent key
    // is another case and reads as 24.
    void round_cap_mult_is_never_below_one_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("thirty") << 30 << 30;
    }
    void round_cap_mult_is_never_below_one() {
        QFETCH(int, stored);
        QFETCH(int, read);
        SessionCache cache;
        cache.set_round_cap_mult(stored);
        QCOMPARE(cache.round_cap_mult(), read);
    }

    // Four page names are accepted, by exact and case-sensitive match. Anything else, including
    // the empty value left once the page is consumed, opens the deposit page.
    void wallet_page_opens_deposit_unless_it_names_a_page_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("page");
        QTest::newRow("consumed") << QString() << "deposit";
        QTest::newRow("withdraw") << "withdraw" << "withdraw";
        QTest::newRow("vip") << "vip" << "vip";
        QTest::newRow("ledger") << "ledger" << "ledger";
        QTest::newRow("deposit") << "deposit" << "deposit";
        QTest::newRow("other") << "wallet_shell" << "deposit";
        QTest::newRow("case") << "VIP" << "deposit";
    }
    void wallet_page_opens_deposit_unless_it_names_a_page() {
        QFETCH(QString, stored);
        QFETCH(QString, page);
        SessionCache cache;
        cache.set_wallet_page(stored);
        QCOMPARE(cache.wallet_page(), page);
    }
};

QTEST_GUILESS_MAIN(SessionCacheTest)
#include "session_cache_test.moc"
