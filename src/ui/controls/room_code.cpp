/*
 * Works out keypad edits and display text for a room code that the caller keeps: no state is held
 * here, so a press takes the current code and returns the next.
 */
#include "ui/controls/room_code.h"

QString RoomCode::press(const QString& code, const QString& key) {
    if (key == QLatin1String("del")) return code.left(std::max<qsizetype>(0, code.size() - 1));
    const bool digit = key.size() == 1 && key[0] >= u'0' && key[0] <= u'9';
    if (!digit || code.size() >= LEN) return code;
    return code + key;
}

bool RoomCode::is_complete(const QString& code) { return code.size() == LEN; }

QString RoomCode::display(const QString& code) {
    QString padded = code.left(LEN);
    while (padded.size() < LEN) padded += QChar(0x00B7);
    return padded.left(3) + u' ' + padded.mid(3);
}
