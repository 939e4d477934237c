/*
 * Compares the client's table model with the server's JSON view of the same game and returns one
 * text line per mismatch, so an empty list means they agree. Both sides are first turned into the
 * same kind of text or number. Whole-table values come first, then each seat that both sides have.
 */
#pragma once
// The client's table against the dev server's `seat_view` of the same seat: what differs,
// one a line, so that an event applied twice or missed shows as the tile it moved.
#include "core/table_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace seat_view_diff {

// Takes the list by value, so the caller's own order stays as it was. The order is by text, "10"
// before "9", which is enough because both sides go through it.
inline QStringList sorted(QStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

inline QStringList tiles_of(const QList<int>& tiles) {
    QStringList out;
    for (int t : tiles) out << QString::number(t);
    return out;
}

inline QStringList tiles_of(const QJsonArray& tiles) {
    QStringList out;
    for (const auto& t : tiles) out << QString::number(t.toInt());
    return out;
}

}  // namespace seat_view_diff

// The differences between the client's table and the server's view of my seat, one a line.
inline QStringList differences(const TableState& st, int me, const QJsonObject& view) {
    using namespace seat_view_diff;
    QStringList out;
    // Both arguments need the same comparable type that QVariant can print, hence the int casts on
    // sizes below.
    auto check = [&](const QString& what, const auto& mine, const auto& theirs) {
        if (mine != theirs)
            out << QStringLiteral("%1: client %2, server %3")
                       .arg(what, QVariant::fromValue(mine).toString(),
                            QVariant::fromValue(theirs).toString());
    };
    // A key missing from the view reads as 0, or as an empty list further down.
    check(QStringLiteral("round"), st.round, view.value("round").toInt());
    check(QStringLiteral("wild"), st.laizi, view.value("wild").toInt());
    check(QStringLiteral("wall"), st.wall_left, view.value("wall_left").toInt());
    const QJsonArray seats = view.value("seats").toArray();
    check(QStringLiteral("seats"), st.seat_count(), int(seats.size()));
    // With 4 seats against 3, the line above reports the count and only seats 0 to 2 are compared,
    // so neither list is indexed past its end.
    for (int s = 0; s < std::min(st.seat_count(), int(seats.size())); ++s) {
        const QJsonObject seat = seats[s].toObject();
        const QString at = QStringLiteral("seat %1 ").arg(s);
        check(at + "hand size", int(st.hands[s].size()), seat.value("hand_size").toInt());
        // Hand order is ignored, and for other seats only the size is compared.
        if (s == me)
            check(at + "hand", sorted(tiles_of(st.hands[s])).join(' '),
                  sorted(tiles_of(seat.value("hand").toArray())).join(' '));
        // Order matters here: 11 12 against 12 11 is a difference.
        check(at + "river", tiles_of(st.discards[s]).join(' '),
              tiles_of(seat.value("river").toArray()).join(' '));
        QStringList mine, theirs;
        for (const mahjong::Meld& m : st.melds[s]) {
            QList<int> t(m.tiles().begin(), m.tiles().end());
            mine << QStringLiteral("%1:%2").arg(int(m.type())).arg(tiles_of(t).join(','));
        }
        // The type must come as a number, since toInt() turns an enum name into 0.
        for (const auto& v : seat.value("melds").toArray()) {
            const QJsonObject m = v.toObject();
            theirs << QStringLiteral("%1:%2")
                          .arg(m.value("type").toInt())
                          .arg(tiles_of(m.value("tiles").toArray()).join(','));
        }
        check(at + "melds", mine.join(' '), theirs.join(' '));
    }
    return out;
}
