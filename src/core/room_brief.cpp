/*
 * Derives what the lobby shows of a room from its protobuf record, and checks the title and
 * password typed for a new one. Everything is a pure function of its arguments: joinability
 * follows from the status, and the shown title falls back from the room's own to the owner's name
 * to the room id.
 */
#include "core/room_brief.h"

#include <QList>

namespace {

// Removes leading and trailing code points 0 to 32 (spaces and control characters).
QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    return text.sliced(begin, end - begin);
}

// Characters are code points, so a character outside the BMP counts once.
qsizetype length_of(const QString& text) {
    return text.toUcs4().size();
}

}  // namespace

RoomBrief::Status RoomBrief::status_of(const mahjong::RoomInfo& room) {
    // The state is tested before the seats, so a full table in play reads PLAYING, not FULL.
    if (room.state() != mahjong::RS_WAITING) return PLAYING;
    if (room.players_size() >= room.options().player_count()) return FULL;
    return WAITING;
}

QString RoomBrief::status_text(Status status) {
    switch (status) {
        case WAITING:
            return QStringLiteral("等待中");
        case FULL:
            return QStringLiteral("已满");
        case PLAYING:
            return QStringLiteral("游戏中");
    }
    return QString();
}

bool RoomBrief::can_join(const mahjong::RoomInfo& room) {
    return status_of(room) == WAITING;
}

QString RoomBrief::rules_line(const mahjong::RoomOptions& options) {
    return QStringLiteral("%1 人 · %2 局 · 出牌 %3 秒")
        .arg(options.player_count())
        .arg(options.rounds())
        .arg(options.action_timeout_sec());
}

QString RoomBrief::title_of(const mahjong::RoomInfo& room) {
    const QString title = trimmed(QString::fromStdString(room.title()));
    if (!title.isEmpty()) return title;
    // The owner may have left the seats or have no nickname; then the loop finds nothing and the
    // room id serves as title.
    for (const auto& player : room.players()) {
        if (player.user_id() == room.owner_id() && !player.nickname().empty())
            return default_title(QString::fromStdString(player.nickname()));
    }
    return QStringLiteral("房间 %1").arg(QString::fromStdString(room.room_id()));
}

QString RoomBrief::default_title(const QString& nickname) {
    // Only the test for a blank name trims; the name itself goes in as given.
    return QStringLiteral("%1的房间").arg(trimmed(nickname).isEmpty() ? QStringLiteral("我")
                                                                      : nickname);
}

bool RoomBrief::title_ok(const QString& title) {
    // An empty title passes, since title_of has a fallback for it.
    return length_of(trimmed(title)) <= TITLE_MAX;
}

bool RoomBrief::password_ok(const QString& password) {
    if (password.isEmpty()) return true;
    // Nothing is trimmed, so "1234 " fails on its space. size() counts UTF-16 units, which equals
    // the digit count once is_digits holds.
    return password.size() >= PWD_MIN && password.size() <= PWD_MAX && is_digits(password);
}

bool RoomBrief::is_digits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}
