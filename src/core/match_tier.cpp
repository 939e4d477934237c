#include "core/match_tier.h"

#include "core/money.h"
#include "core/session_cache.h"

const QStringList MatchTier::NAMES{
    QStringLiteral("新手场"), QStringLiteral("普通场"), QStringLiteral("高手场"),
    QStringLiteral("专家场"), QStringLiteral("大师场"),
};

QString MatchTier::name_of(int index, qint64 base_micro) {
    if (index >= 0 && index < NAMES.size()) return NAMES[index];
    return QStringLiteral("%1 场").arg(Money::tier_label(base_micro));
}

QRgb MatchTier::color_of(int index) {
    return COLORS[qBound(0, index, int(COLORS.size()) - 1)];
}

bool MatchTier::is_std(const mahjong::RoomOptions& options, const QString& ruleset) {
    return options.player_count() == STD_PLAYERS && options.rounds() == STD_ROUNDS &&
           options.action_timeout_sec() == STD_TIMEOUT && !options.punish_discarder() &&
           (ruleset.isEmpty() || ruleset == QString::fromStdString(options.ruleset()));
}

int MatchTier::tier_of(const QString& room_id, const mahjong::RoomOptions& options,
                       const QList<qint64>& tiers, const QStringList& friend_rooms) {
    if (friend_rooms.contains(room_id)) return -1;
    if (!is_std(options)) return -1;
    return int(tiers.indexOf(options.base_micro()));
}

int MatchTier::tier_of_room(const mahjong::RoomInfo& room, const SessionCache& cache) {
    return tier_of(QString::fromStdString(room.room_id()), room.options(), cache.base_tiers(),
                   cache.friend_rooms());
}

void MatchTier::mark_friend_room(SessionCache& cache, const QString& room_id) {
    QStringList rooms = cache.friend_rooms();
    if (room_id.isEmpty() || rooms.contains(room_id)) return;
    rooms << room_id;
    if (rooms.size() > FRIEND_ROOMS_MAX) rooms = rooms.mid(rooms.size() - FRIEND_ROOMS_MAX);
    cache.set_friend_rooms(rooms);
}
