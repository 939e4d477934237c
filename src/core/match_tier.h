#pragma once

#include "mahjong.pb.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <array>

class SessionCache;

// Standard matches: tier names and colours by index, the options of a standard room, the
// tier of a room, and this device's friend rooms (kept in the session cache).
class MatchTier {
public:
    MatchTier() = delete;

    static const QStringList NAMES;
    // Opaque RGB; the screens make their colours of them.
    static constexpr std::array<QRgb, 5> COLORS{0xff2fa866, 0xff2f86d8, 0xff8a5ad6, 0xffe0662f,
                                                0xffc9302c};
    static constexpr int STD_PLAYERS = 4;
    static constexpr int STD_ROUNDS = 4;
    static constexpr int STD_TIMEOUT = 15;  // seconds per action
    static constexpr int FRIEND_ROOMS_MAX = 20;

    // NAMES at 0 to 4, else "%s 场" with the stake's tier label.
    [[nodiscard]] static QString name_of(int index, qint64 base_micro);
    // COLORS at the index clamped to 0 to 4.
    [[nodiscard]] static QRgb color_of(int index);
    // Standard player count, rounds and time-out, no discarder penalty; the base stake is
    // not looked at. A non-empty ruleset must match too.
    [[nodiscard]] static bool is_std(const mahjong::RoomOptions& options,
                                     const QString& ruleset = QString());
    // The index of the room's base stake in tiers, or -1 for a friend room, options that
    // are not standard, or a stake in no tier.
    [[nodiscard]] static int tier_of(const QString& room_id, const mahjong::RoomOptions& options,
                                     const QList<qint64>& tiers, const QStringList& friend_rooms);
    // tier_of with the cache's "base_tiers" and "friend_rooms" as they are now.
    [[nodiscard]] static int tier_of_room(const mahjong::RoomInfo& room, const SessionCache& cache);
    // Appends a new, non-empty id to "friend_rooms", keeping the last FRIEND_ROOMS_MAX.
    static void mark_friend_room(SessionCache& cache, const QString& room_id);
};
