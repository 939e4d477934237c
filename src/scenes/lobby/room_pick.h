#pragma once

#include "mahjong.pb.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The room list's rules that need no screen: what a row is built from, which rooms quick join
// tries and in what order, and the balance a standard match of a tier asks for.
class RoomPick {
public:
    RoomPick() = delete;

    // JSON of [title, locked, state, player count, rounds, time-out, penalty, [[seat, user, ready]...]],
    // players in the order received. Nicknames and the base are left out: they never rebuild a row.
    [[nodiscard]] static QByteArray signature(const mahjong::RoomInfo& room);
    // Standard rooms of the game, open and joinable, the most players first; rooms with as many
    // players keep the server's order.
    [[nodiscard]] static QList<mahjong::RoomInfo> candidates(const QList<mahjong::RoomInfo>& rooms,
                                                             const QString& game_id);
    // What a standard match of this base freezes: base x round cap x the standard rounds.
    [[nodiscard]] static qint64 entry_micro(qint64 base_micro, int round_cap);
    // "%d 间 · %d 间可加入", or "0 间" for none.
    [[nodiscard]] static QString count_text(const QList<mahjong::RoomInfo>& rooms);
};
