/*
 * Keeps values as QVariants in one hash and gives them back with their types. Setters all end in
 * set(), which checks nothing, so any correction happens on reading. Typed getters go through
 * _read(), which answers the caller's fallback when the key is absent or its type does not
 * convert. The one-time flags look only at whether their key is present.
 */
#include "core/session_cache.h"

// set() does not consult this list, so a key left out of it still works; a new key has to be added
// here by hand.
const QStringList SessionCache::KEYS{
    GAME_ID,        GAME_NAME,      PLAYER_COUNTS,    GAME_LIST_CACHE, GAME_NAMES,
    BANNER_CACHE,   PROFILE_LOADED, GUEST_TIP_SHOWN,  WALLET_PAGE,     TABLE_BACK_SCENE,
    BASE_TIERS,     ROUND_CAP_MULT, ROOM_LIST_BASE,   ROOM_LIST_AUTO,  QUICK_MATCH_AT,
    REPLAY_REF,     FRIEND_ROOMS,   AUTO_DROPPED,
};

template <typename T>
T SessionCache::_read(const QString& key, const T& fallback) const {
    const auto it = _values.constFind(key);
    // A value of another shape than the key's reads as absent.
    if (it == _values.constEnd() || !it->canConvert<T>()) return fallback;
    // canConvert judges the type, not the content: the text "abc" under ROUND_CAP_MULT passes the
    // check above and arrives here as 0, not as the fallback.
    return it->value<T>();
}

bool SessionCache::has(const QString& key) const {
    return _values.contains(key);
}

QVariant SessionCache::value(const QString& key, const QVariant& fallback) const {
    return _values.value(key, fallback);
}

// Replaces any earlier value. An empty value still counts as present, so has() turns true whatever
// is stored.
void SessionCache::set(const QString& key, const QVariant& value) {
    _values.insert(key, value);
}

QString SessionCache::game_id(const QString& fallback) const {
    return _read(GAME_ID, fallback);
}

void SessionCache::set_game_id(const QString& id) {
    set(GAME_ID, id);
}

QString SessionCache::game_name(const QString& fallback) const {
    return _read(GAME_NAME, fallback);
}

void SessionCache::set_game_name(const QString& name) {
    set(GAME_NAME, name);
}

QList<int> SessionCache::player_counts() const {
    // The default {2, 3, 4} stands in for an absent key only; a stored empty list comes back
    // empty.
    return _read(PLAYER_COUNTS, DEFAULT_PLAYER_COUNTS);
}

void SessionCache::set_player_counts(const QList<int>& counts) {
    set(PLAYER_COUNTS, QVariant::fromValue(counts));
}

QList<mahjong::GameInfo> SessionCache::game_list_cache() const {
    return _read(GAME_LIST_CACHE, QList<mahjong::GameInfo>{});
}

void SessionCache::set_game_list_cache(const QList<mahjong::GameInfo>& games) {
    set(GAME_LIST_CACHE, QVariant::fromValue(games));
}

QMap<QString, QString> SessionCache::game_names() const {
    return _read(GAME_NAMES, QMap<QString, QString>{});
}

void SessionCache::set_game_names(const QMap<QString, QString>& names) {
    set(GAME_NAMES, QVariant::fromValue(names));
}

SessionCache::BannerCache SessionCache::banner_cache() const {
    return _read(BANNER_CACHE, BannerCache{});
}

void SessionCache::set_banner_cache(const BannerCache& banners) {
    set(BANNER_CACHE, QVariant::fromValue(banners));
}

bool SessionCache::profile_loaded() const {
    // Presence is the flag: even a stored false would read as loaded.
    return has(PROFILE_LOADED);
}

void SessionCache::mark_profile_loaded() {
    set(PROFILE_LOADED, true);
}

bool SessionCache::guest_tip_shown() const {
    return has(GUEST_TIP_SHOWN);
}

void SessionCache::mark_guest_tip_shown() {
    set(GUEST_TIP_SHOWN, true);
}

QString SessionCache::wallet_page() const {
    const QString page = _read(WALLET_PAGE, DEFAULT_WALLET_PAGE);
    // Checked on reading because set() can write this key as well, past set_wallet_page.
    return WALLET_PAGES.contains(page) ? page : DEFAULT_WALLET_PAGE;
}

void SessionCache::set_wallet_page(const QString& page) {
    set(WALLET_PAGE, page);
}

QString SessionCache::table_back_scene() const {
    return _read(TABLE_BACK_SCENE, DEFAULT_BACK_SCENE);
}

void SessionCache::set_table_back_scene(const QString& scene) {
    set(TABLE_BACK_SCENE, scene);
}

QList<qint64> SessionCache::base_tiers() const {
    return _read(BASE_TIERS, QList<qint64>{});
}

void SessionCache::set_base_tiers(const QList<qint64>& tiers) {
    set(BASE_TIERS, QVariant::fromValue(tiers));
}

int SessionCache::round_cap_mult() const {
    // A stored 0 or negative multiplier reads as 1, while an absent one reads as 24.
    return qMax(1, _read(ROUND_CAP_MULT, DEFAULT_ROUND_CAP_MULT));
}

void SessionCache::set_round_cap_mult(int mult) {
    set(ROUND_CAP_MULT, mult);
}

qint64 SessionCache::room_list_base() const {
    // Presence is tested first because _read cannot tell an absent key from a stored default. With
    // the key absent and tiers {500'000, 1'000'000}, the answer is 500'000.
    if (has(ROOM_LIST_BASE)) return _read(ROOM_LIST_BASE, DEFAULT_ROOM_LIST_BASE);
    const QList<qint64> tiers = base_tiers();
    return tiers.isEmpty() ? DEFAULT_ROOM_LIST_BASE : tiers.first();
}

void SessionCache::set_room_list_base(qint64 base_micro) {
    set(ROOM_LIST_BASE, base_micro);
}

QString SessionCache::room_list_auto() const {
    return _read(ROOM_LIST_AUTO, QString());
}

void SessionCache::set_room_list_auto(const QString& mode) {
    set(ROOM_LIST_AUTO, mode);
}

qint64 SessionCache::quick_match_at() const {
    // The cast matters: _read takes its type from the fallback, and a plain -1 would read the time
    // as an int.
    return _read(QUICK_MATCH_AT, qint64(-1));
}

void SessionCache::set_quick_match_at(qint64 ms) {
    set(QUICK_MATCH_AT, ms);
}

QString SessionCache::replay_ref() const {
    return _read(REPLAY_REF, QString());
}

void SessionCache::set_replay_ref(const QString& ref_key) {
    set(REPLAY_REF, ref_key);
}

QStringList SessionCache::friend_rooms() const {
    return _read(FRIEND_ROOMS, QStringList{});
}

void SessionCache::set_friend_rooms(const QStringList& room_ids) {
    set(FRIEND_ROOMS, room_ids);
}

bool SessionCache::auto_dropped() const {
    return has(AUTO_DROPPED);
}

void SessionCache::mark_auto_dropped() {
    set(AUTO_DROPPED, true);
}
