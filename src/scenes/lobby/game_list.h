#pragma once

#include "mahjong.pb.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The hall's list of games as the server sends it: its display order, and a signature that
// tells whether the cards on screen already show it.
class GameList {
public:
    GameList() = delete;

    // By ascending sort; equal values keep the server's order.
    [[nodiscard]] static QList<mahjong::GameInfo> sorted(const QList<mahjong::GameInfo>& games);
    [[nodiscard]] static QList<mahjong::GameInfo> sorted(
        const google::protobuf::RepeatedPtrField<mahjong::GameInfo>& games);

    // Equal exactly when both lists hold the same games, encoded alike, in the same order.
    // Each encoding is length-prefixed, so two games never read as one.
    [[nodiscard]] static QByteArray signature(const QList<mahjong::GameInfo>& games);

    // Game id -> display name.
    [[nodiscard]] static QMap<QString, QString> names(const QList<mahjong::GameInfo>& games);
};
