#include "session_cache.h"

#include <QTest>

class SessionCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void absent_keys_read_as_their_readers_defaults() {
        const SessionCache cache;
        for (const QString& key : SessionCache::KEYS) QVERIFY2(!cache.has(key), qPrintable(key));
        QCOMPARE(cache.game_id(SessionCache::DEFAULT_GAME_ID), QStringLiteral("wenshan_fanji"));
        QCOMPARE(cache.game_id(QString()), QString());
        QCOMPARE(cache.game_name(QStringLiteral("麻将")), QStringLiteral("麻将"));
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
        QCOMPARE(cache.room_list_base(), qint64(100'000));
        QCOMPARE(cache.room_list_auto(), QString());
        QCOMPARE(cache.quick_match_at(), qint64(-1));
        QCOMPARE(cache.replay_ref(), QString());
        QVERIFY(cache.friend_rooms().isEmpty());
        QVERIFY(!cache.auto_dropped());
        // Reading stores nothing.
        for (const QString& key : SessionCache::KEYS) QVERIFY2(!cache.has(key), qPrintable(key));
        QCOMPARE(SessionCache::KEYS.size(), 18);
    }

    void values_keep_their_shapes() {
        SessionCache cache;
        mahjong::GameInfo game;
        game.set_game_id("wenshan_fanji");
        game.set_name("文山翻小鸡");
        game.add_player_counts(4);
        cache.set_game_list_cache({game});
        cache.set_game_names({{"wenshan_fanji", QStringLiteral("文山翻小鸡")}});
        QImage banner(4, 2, QImage::Format_ARGB32);
        banner.fill(Qt::red);
        cache.set_banner_cache({QStringLiteral("[\"https://a/b.png\"]"), {banner}});
        cache.set_base_tiers({200'000, 2'000'000});
        cache.set_quick_match_at(12'345);
        cache.set_player_counts({4});
        cache.mark_profile_loaded();

        QCOMPARE(cache.game_list_cache().size(), 1);
        QCOMPARE(cache.game_list_cache().first().name(), std::string("文山翻小鸡"));
        QCOMPARE(cache.game_list_cache().first().player_counts(0), 4);
        QCOMPARE(cache.game_names().value("wenshan_fanji"), QStringLiteral("文山翻小鸡"));
        QCOMPARE(cache.banner_cache().textures.size(), 1);
        QCOMPARE(cache.banner_cache().textures.first(), banner);
        QCOMPARE(cache.base_tiers(), (QList<qint64>{200'000, 2'000'000}));
        QCOMPARE(cache.quick_match_at(), qint64(12'345));
        QCOMPARE(cache.player_counts(), QList<int>{4});
        QVERIFY(cache.profile_loaded());
        QVERIFY(cache.has(SessionCache::PROFILE_LOADED));
        // An empty list is a value: present, and not the reader's default.
        cache.set_player_counts({});
        QVERIFY(cache.has(SessionCache::PLAYER_COUNTS));
        QVERIFY(cache.player_counts().isEmpty());
        cache.set_game_list_cache({});
        QVERIFY(cache.has(SessionCache::GAME_LIST_CACHE));
    }

    void room_list_base_falls_back_on_the_first_tier() {
        SessionCache cache;
        cache.set_base_tiers({500'000, 1'000'000});
        QCOMPARE(cache.room_list_base(), qint64(500'000));
        cache.set_room_list_base(1'000'000);
        QCOMPARE(cache.room_list_base(), qint64(1'000'000));
    }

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

    // Consuming writes the empty value back; the key stays, with that value.
    void consumed_values_stay_present_and_empty() {
        SessionCache cache;
        cache.set_room_list_auto(QStringLiteral("quick"));
        cache.set_quick_match_at(5'000);
        cache.set_room_list_auto(QString());
        cache.set_quick_match_at(-1);
        QVERIFY(cache.has(SessionCache::ROOM_LIST_AUTO));
        QVERIFY(cache.has(SessionCache::QUICK_MATCH_AT));
        QCOMPARE(cache.room_list_auto(), QString());
        QCOMPARE(cache.quick_match_at(), qint64(-1));
    }

    void generic_access_shares_the_typed_store() {
        SessionCache cache;
        cache.set(SessionCache::REPLAY_REF, QStringLiteral("m-17"));
        QCOMPARE(cache.replay_ref(), QStringLiteral("m-17"));
        cache.set_table_back_scene(QStringLiteral("scenes/lobby/room_list"));
        QCOMPARE(cache.value(SessionCache::TABLE_BACK_SCENE).toString(),
                 QStringLiteral("scenes/lobby/room_list"));
        QCOMPARE(cache.value(SessionCache::GAME_ID, QStringLiteral("x")).toString(),
                 QStringLiteral("x"));
        cache.set(SessionCache::GAME_ID, QStringLiteral("gd"));
        cache.set(SessionCache::GAME_ID, QStringLiteral("sc"));
        QCOMPARE(cache.game_id(SessionCache::DEFAULT_GAME_ID), QStringLiteral("sc"));
    }
};

QTEST_GUILESS_MAIN(SessionCacheTest)
#include "session_cache_test.moc"
