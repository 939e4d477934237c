#pragma once

#include "mahjong.pb.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class Button;
class Control;

// The room requests the hall screens share: create, join (with the password loop) and the
// room list. The only sender of these requests, so that every screen treats their answers
// alike: failures as warn toasts, a refusal for balance as the deposit offer.
class RoomActions {
public:
    RoomActions() = delete;

    // The result code of a request that got no response.
    static constexpr int TIMEOUT = -1;

    struct Created {
        int ret = TIMEOUT;
        QString room_id;  // "" unless ret is SUCCESS
    };

    // opts: ruleset, players, rounds, base (micro-U), timeout (s per action), punish.
    static QCoro::Task<Created> create(QVariantMap opts, QString title = {}, QString password = {},
                                       Button* btn = nullptr);
    // A RetCode or TIMEOUT. quiet: no toasts (the deposit offer still comes).
    static QCoro::Task<int> join(QString room_id, QString password = {}, bool quiet = false, Button* btn = nullptr);
    // Joins, asking for the password on a pad over host as long as the server refuses it.
    // True when the player is now in the room, which is then recorded as a friend room.
    static QCoro::Task<bool> join_flow(Control* host, QString room_id, bool locked, Button* btn = nullptr);
    // The game's rooms in the server's order, those of another base dropped when base is not 0;
    // none on failure.
    static QCoro::Task<std::optional<QList<mahjong::RoomInfo>>> fetch_rooms(QString game_id, qint64 base = 0);

    [[nodiscard]] static mahjong::RoomOptions options_of(const QVariantMap& opts);
};
