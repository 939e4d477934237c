/*
 * Stateless helpers over a list of games, for ordering, comparing and naming them; the lists
 * passed in are left as they were.
 */
#include "scenes/lobby/game_list.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

using mahjong::GameInfo;

QList<GameInfo> GameList::sorted(const QList<GameInfo>& games) {
    QList<GameInfo> out = games;
    std::stable_sort(out.begin(), out.end(), [](const GameInfo& a, const GameInfo& b) { return a.sort() < b.sort(); });
    return out;
}

QList<GameInfo> GameList::sorted(const google::protobuf::RepeatedPtrField<GameInfo>& games) {
    return sorted(QList<GameInfo>(games.begin(), games.end()));
}

QByteArray GameList::signature(const QList<GameInfo>& games) {
    QByteArray sig;
    QDataStream out(&sig, QIODevice::WriteOnly);
    for (const GameInfo& g : games) {
        const std::string bytes = g.SerializeAsString();
        // The stream writes this as four bytes and writeRawData adds no length of its own, so a
        // 5-byte game takes 9.
        out << quint32(bytes.size());
        out.writeRawData(bytes.data(), int(bytes.size()));
    }
    return sig;
}

QMap<QString, QString> GameList::names(const QList<GameInfo>& games) {
    QMap<QString, QString> out;
    // When an id occurs twice, the later name replaces the earlier.
    for (const GameInfo& g : games) out.insert(QString::fromStdString(g.game_id()), QString::fromStdString(g.name()));
    return out;
}
