/*
 * Stateless rules over room records: callers compare the signature of a room with an earlier one,
 * and the filter, the price and the count text depend on their arguments alone.
 */
#include "scenes/lobby/room_pick.h"

#include "core/match_tier.h"
#include "core/room_brief.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace mahjong;

QByteArray RoomPick::signature(const RoomInfo& room) {
    const RoomOptions& o = room.options();
    QJsonArray players;
    // Each user id goes in as a double, which is exact for whole numbers up to 2^53.
    for (const PlayerBrief& p : room.players())
        players.append(QJsonArray{p.seat(), double(p.user_id()), p.ready()});
    const QJsonArray sig{QString::fromStdString(room.title()),
                         room.locked(),
                         int(room.state()),
                         o.player_count(),
                         o.rounds(),
                         o.action_timeout_sec(),
                         o.punish_discarder(),
                         players};
    return QJsonDocument(sig).toJson(QJsonDocument::Compact);
}

QList<RoomInfo> RoomPick::candidates(const QList<RoomInfo>& rooms, const QString& game_id) {
    QList<RoomInfo> out;
    for (const RoomInfo& r : rooms)
        if (MatchTier::is_std(r.options(), game_id) && !r.locked() && RoomBrief::can_join(r)) out << r;
    // The sort must be stable to keep ties in the server's order: player counts 2, 3, 3 come out
    // as the first 3, the second 3, then 2.
    std::stable_sort(out.begin(), out.end(),
                     [](const RoomInfo& a, const RoomInfo& b) { return a.players_size() > b.players_size(); });
    return out;
}

qint64 RoomPick::entry_micro(qint64 base_micro, int round_cap) {
    // A cap of 0 or less counts as 1. The qint64 base comes first, so the whole product is worked
    // out in 64 bits.
    return base_micro * std::max(1, round_cap) * MatchTier::STD_ROUNDS;
}

QString RoomPick::count_text(const QList<RoomInfo>& rooms) {
    if (rooms.isEmpty()) return QStringLiteral("0 间");
    const auto open = std::count_if(rooms.begin(), rooms.end(), [](const RoomInfo& r) { return RoomBrief::can_join(r); });
    return QStringLiteral("%1 间 · %2 间可加入").arg(rooms.size()).arg(open);
}
