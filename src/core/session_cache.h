#pragma once

#include "mahjong.pb.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Named values that screens leave for each other on the session, kept for the life of the
// process: nothing removes a key, sign-out included. A reader that consumes a value writes
// an empty one back ("" or -1). Session holds one and hands it out; the typed accessors
// answer their readers' default while a key is absent, without storing it.
class SessionCache {
public:
    // The eighteen keys.
    static inline const QString GAME_ID = QStringLiteral("game_id");
    static inline const QString GAME_NAME = QStringLiteral("game_name");
    static inline const QString PLAYER_COUNTS = QStringLiteral("player_counts");
    static inline const QString GAME_LIST_CACHE = QStringLiteral("game_list_cache");
    static inline const QString GAME_NAMES = QStringLiteral("game_names");
    static inline const QString BANNER_CACHE = QStringLiteral("banner_cache");
    static inline const QString PROFILE_LOADED = QStringLiteral("profile_loaded");
    static inline const QString GUEST_TIP_SHOWN = QStringLiteral("guest_tip_shown");
    static inline const QString WALLET_PAGE = QStringLiteral("wallet_page");
    static inline const QString TABLE_BACK_SCENE = QStringLiteral("table_back_scene");
    static inline const QString BASE_TIERS = QStringLiteral("base_tiers");
    static inline const QString ROUND_CAP_MULT = QStringLiteral("round_cap_mult");
    static inline const QString ROOM_LIST_BASE = QStringLiteral("room_list_base");
    static inline const QString ROOM_LIST_AUTO = QStringLiteral("room_list_auto");
    static inline const QString QUICK_MATCH_AT = QStringLiteral("quick_match_at");
    static inline const QString REPLAY_REF = QStringLiteral("replay_ref");
    static inline const QString FRIEND_ROOMS = QStringLiteral("friend_rooms");
    static inline const QString AUTO_DROPPED = QStringLiteral("auto_dropped");
    static const QStringList KEYS;

    // What readers fall back on.
    static inline const QString DEFAULT_GAME_ID = QStringLiteral("wenshan_fanji");
    static inline const QList<int> DEFAULT_PLAYER_COUNTS{2, 3, 4};
    static inline const QStringList WALLET_PAGES{"deposit", "withdraw", "vip", "ledger"};
    static inline const QString DEFAULT_WALLET_PAGE = QStringLiteral("deposit");
    static inline const QString DEFAULT_BACK_SCENE = QStringLiteral("scenes/lobby/game_lobby");
    // The stake tiers the game lobby stores while the server names none (0.1 to 10 U).
    static inline const QList<qint64> FALLBACK_BASE_TIERS{100'000, 500'000, 1'000'000,
                                                          5'000'000, 10'000'000};
    static constexpr int DEFAULT_ROUND_CAP_MULT = 24;
    static constexpr qint64 DEFAULT_ROOM_LIST_BASE = 100'000;

    // "banner_cache": the text form of the banner addresses and the images made from them.
    struct BannerCache {
        QString key;
        QList<QImage> textures;
    };

    [[nodiscard]] bool has(const QString& key) const;
    [[nodiscard]] QVariant value(const QString& key, const QVariant& fallback = {}) const;
    void set(const QString& key, const QVariant& value);

    // The readers of "game_id" and "game_name" differ in their defaults, so they name them.
    [[nodiscard]] QString game_id(const QString& fallback) const;
    void set_game_id(const QString& id);
    [[nodiscard]] QString game_name(const QString& fallback) const;
    void set_game_name(const QString& name);
    [[nodiscard]] QList<int> player_counts() const;
    void set_player_counts(const QList<int>& counts);
    // Empty while absent; has(GAME_LIST_CACHE) tells an empty list from none.
    [[nodiscard]] QList<mahjong::GameInfo> game_list_cache() const;
    void set_game_list_cache(const QList<mahjong::GameInfo>& games);
    [[nodiscard]] QMap<QString, QString> game_names() const;
    void set_game_names(const QMap<QString, QString>& names);
    [[nodiscard]] BannerCache banner_cache() const;
    void set_banner_cache(const BannerCache& banners);

    [[nodiscard]] bool profile_loaded() const;
    void mark_profile_loaded();
    [[nodiscard]] bool guest_tip_shown() const;
    void mark_guest_tip_shown();

    // One of WALLET_PAGES: anything else, "" and absence included, is the deposit page.
    [[nodiscard]] QString wallet_page() const;
    void set_wallet_page(const QString& page);
    [[nodiscard]] QString table_back_scene() const;
    void set_table_back_scene(const QString& scene);

    [[nodiscard]] QList<qint64> base_tiers() const;
    void set_base_tiers(const QList<qint64>& tiers);
    // Never below 1.
    [[nodiscard]] int round_cap_mult() const;
    void set_round_cap_mult(int mult);
    // While absent: the first base tier, else 0.1 U.
    [[nodiscard]] qint64 room_list_base() const;
    void set_room_list_base(qint64 base_micro);
    [[nodiscard]] QString room_list_auto() const;
    void set_room_list_auto(const QString& mode);
    // Monotonic ms; -1 for none.
    [[nodiscard]] qint64 quick_match_at() const;
    void set_quick_match_at(qint64 ms);
    [[nodiscard]] QString replay_ref() const;
    void set_replay_ref(const QString& ref_key);
    // Oldest first; MatchTier::mark_friend_room keeps it to 20 ids without repeats.
    [[nodiscard]] QStringList friend_rooms() const;
    void set_friend_rooms(const QStringList& room_ids);

    [[nodiscard]] bool auto_dropped() const;
    void mark_auto_dropped();

private:
    template <typename T>
    [[nodiscard]] T _read(const QString& key, const T& fallback) const;

    QHash<QString, QVariant> _values;
};
