/*
 * Checks the RoomBrief helpers that turn a room message into what a room list shows, and the ones
 * that judge typed titles, passwords and digits. A table-driven slot has a partner ending in
 * _data: Qt Test runs the slot once per row, with the row's values fetched by column name. Two
 * small builders supply the protobuf messages, so a row states just what matters to it. The calls
 * under test are static and keep nothing between rows, so rows can be added or reordered freely.
 */
#include "core/room_brief.h"

#include <QTest>

namespace {

mahjong::PlayerBrief player(quint64 uid, const char* nick) {
    mahjong::PlayerBrief p;
    p.set_user_id(uid);
    p.set_nickname(nick);
    return p;
}

// Seats and seated players are set independently, so a row can build a room that holds more
// players than it has seats, as "over full" does with 4 players for 3 seats.
mahjong::RoomInfo room(mahjong::RoomState state, int seats, int seated) {
    mahjong::RoomInfo r;
    r.set_room_id("123456");
    r.set_state(state);
    r.mutable_options()->set_player_count(seats);
    // Ids run from 1 to the seated count, so no player carries 0, the value protobuf gives an
    // unset id. add_players returns an entry owned by the message, and the assignment copies into
    // it.
    for (int i = 0; i < seated; ++i) *r.add_players() = player(i + 1, "p");
    return r;
}

}  // namespace

class RoomBriefTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void status_data() {
        QTest::addColumn<mahjong::RoomInfo>("info");
        // QTest requires the streamed type to match the column's type exactly, hence the int()
        // casts on the enum values in the rows.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("joinable");
        QTest::newRow("free seat") << room(mahjong::RS_WAITING, 4, 3) << int(RoomBrief::WAITING)
                                   << QStringLiteral("等待中") << true;
        QTest::newRow("empty") << room(mahjong::RS_WAITING, 2, 0) << int(RoomBrief::WAITING)
                               << QStringLiteral("等待中") << true;
        QTest::newRow("full") << room(mahjong::RS_WAITING, 4, 4) << int(RoomBrief::FULL)
                              << QStringLiteral("已满") << false;
        // With 4 players for 3 seats an equality test would miss the full room, so the comparison
        // must cover counts above the seat number too.
        QTest::newRow("over full") << room(mahjong::RS_WAITING, 3, 4) << int(RoomBrief::FULL)
                                   << QStringLiteral("已满") << false;
        // Two seats are still free here: the room's state decides before the seats are counted.
        QTest::newRow("playing") << room(mahjong::RS_PLAYING, 4, 2) << int(RoomBrief::PLAYING)
                                 << QStringLiteral("游戏中") << false;
        QTest::newRow("settling") << room(mahjong::RS_SETTLING, 4, 4) << int(RoomBrief::PLAYING)
                                  << QStringLiteral("游戏中") << false;
        QTest::newRow("finished") << room(mahjong::RS_FINISHED, 4, 1) << int(RoomBrief::PLAYING)
                                  << QStringLiteral("游戏中") << false;
        // Even with nobody seated, a dismissed room reads as playing and cannot be joined. Only
        // the RS_WAITING rows depend on the player count.
        QTest::newRow("dismissed") << room(mahjong::RS_DISMISSED, 4, 0)
                                   << int(RoomBrief::PLAYING) << QStringLiteral("游戏中") << false;
    }
    void status() {
        QFETCH(mahjong::RoomInfo, info);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, joinable);
        QCOMPARE(int(RoomBrief::status_of(info)), status);
        // The text is taken from the computed status, not from the expected one, so this follows
        // the same path from room to label that a caller would.
        QCOMPARE(RoomBrief::status_text(RoomBrief::status_of(info)), text);
        QCOMPARE(RoomBrief::can_join(info), joinable);
    }

    void rules_line() {
        mahjong::RoomOptions o;
        o.set_player_count(3);
        o.set_rounds(8);
        o.set_action_timeout_sec(20);
        // The three numbers differ, so two swapped fields would change the line.
        QCOMPARE(RoomBrief::rules_line(o), QStringLiteral("3 人 · 8 局 · 出牌 20 秒"));
    }

    // The rows walk down a fixed order: the room's own title once trimmed, then a title made from
    // the owner's nickname, and last the room number.
    void title_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<quint64>("owner");
        QTest::addColumn<QList<mahjong::PlayerBrief>>("players");
        QTest::addColumn<QString>("shown");
        const QList<mahjong::PlayerBrief> seated{player(7, "阿强"), player(9, "小明")};
        QTest::newRow("own title") << QStringLiteral("周末局") << quint64(9) << seated
                                   << QStringLiteral("周末局");
        QTest::newRow("title trimmed") << QStringLiteral("  周末局\t\n") << quint64(9) << seated
                                       << QStringLiteral("周末局");
        QTest::newRow("blank title, owner seated") << QStringLiteral("   ") << quint64(9) << seated
                                                   << QStringLiteral("小明的房间");
        // Owner 5 is not among the seated ids 7 and 9, so there is no name to use and the room
        // number stands in.
        QTest::newRow("owner not seated") << QString() << quint64(5) << seated
                                          << QStringLiteral("房间 123456");
        QTest::newRow("owner without nickname")
            << QString() << quint64(7) << QList<mahjong::PlayerBrief>{player(7, "")}
            << QStringLiteral("房间 123456");
        // Both entries have the owner's id. The search must pass over the one with an empty
        // nickname instead of stopping at the first matching id.
        QTest::newRow("later entry with nickname")
            << QString() << quint64(7) << QList<mahjong::PlayerBrief>{player(7, ""), player(7, "阿强")}
            << QStringLiteral("阿强的房间");
        // Two spaces are not an empty nickname, so the entry counts as found. The blank name then
        // gets the default title for a nameless player, not the room number as in the row with "".
        QTest::newRow("owner named in spaces")
            << QString() << quint64(7) << QList<mahjong::PlayerBrief>{player(7, "  ")}
            << QStringLiteral("我的房间");
        QTest::newRow("nobody") << QString() << quint64(7) << QList<mahjong::PlayerBrief>{}
                                << QStringLiteral("房间 123456");
    }
    void title() {
        QFETCH(QString, title);
        QFETCH(quint64, owner);
        QFETCH(QList<mahjong::PlayerBrief>, players);
        QFETCH(QString, shown);
        mahjong::RoomInfo r;
        r.set_room_id("123456");
        r.set_title(title.toStdString());
        r.set_owner_id(owner);
        for (const auto& p : players) *r.add_players() = p;
        QCOMPARE(RoomBrief::title_of(r), shown);
    }

    void default_title_data() {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("title");
        QTest::newRow("named") << QStringLiteral("小明") << QStringLiteral("小明的房间");
        // A bare suffix with no name before it would read badly, so empty and blank names share a
        // fixed title.
        QTest::newRow("empty") << QString() << QStringLiteral("我的房间");
        QTest::newRow("blank") << QStringLiteral(" \t") << QStringLiteral("我的房间");
        // Only the blank test trims; the name goes in as given.
        QTest::newRow("spaces kept") << QStringLiteral(" 小明 ") << QStringLiteral(" 小明 的房间");
    }
    void default_title() {
        QFETCH(QString, nickname);
        QFETCH(QString, title);
        QCOMPARE(RoomBrief::default_title(nickname), title);
    }

    // The limit is twelve characters, counted after trimming. An empty title passes, and title_of
    // has a fallback to show for it.
    void title_ok_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("twelve") << QStringLiteral("一二三四五六七八九十一二") << true;
        // The raw text is 16 characters long: two spaces, twelve characters, a space and a
        // newline. It passes because the ends are trimmed before counting.
        QTest::newRow("twelve with spaces") << QStringLiteral("  一二三四五六七八九十一二 \n") << true;
        QTest::newRow("thirteen") << QStringLiteral("一二三四五六七八九十一二三") << false;
        QTest::newRow("twelve ascii") << QStringLiteral("abcdefghijkl") << true;
        // Counted in characters: twelve emoji are 24 UTF-16 units.
        QTest::newRow("twelve emoji") << QString(12, u'x').replace(u'x', QStringLiteral("😀"))
                                      << true;
        // One QChar cannot hold an emoji, so the string is built from 13 placeholders that are
        // each replaced by a surrogate pair. That makes 26 UTF-16 units but 13 characters, one too
        // many.
        QTest::newRow("thirteen emoji") << QString(13, u'x').replace(u'x', QStringLiteral("😀"))
                                        << false;
    }
    void title_ok() {
        QFETCH(QString, title);
        QFETCH(bool, ok);
        QCOMPARE(RoomBrief::title_ok(title), ok);
    }

    // A password is either absent or four to eight ASCII digits.
    void password_ok_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("none") << QString() << true;
        QTest::newRow("four digits") << "0123" << true;
        QTest::newRow("eight digits") << "12345678" << true;
        QTest::newRow("three digits") << "123" << false;
        QTest::newRow("nine digits") << "123456789" << false;
        QTest::newRow("letter") << "12a4" << false;
        QTest::newRow("space") << "12 34" << false;
        // Six characters would fit the length range, so it is the spaces that fail. Unlike a
        // title, a password is not trimmed first.
        QTest::newRow("spaces around") << " 1234 " << false;
        // This would parse as a number, so the check has to look at characters rather than try a
        // conversion.
        QTest::newRow("sign") << "-1234" << false;
        // QChar::isDigit accepts full-width digits, so the test must compare against '0' to '9'.
        QTest::newRow("full-width digits") << QStringLiteral("１２３４") << false;
    }
    void password_ok() {
        QFETCH(QString, password);
        QFETCH(bool, ok);
        QCOMPARE(RoomBrief::password_ok(password), ok);
    }

    void is_digits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        // Empty text is not digits, yet password_ok accepts an empty password. The two answers
        // differ on purpose of use, so one cannot simply stand for the other.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one") << "7" << true;
        QTest::newRow("many") << "0099" << true;
        QTest::newRow("point") << "1.5" << false;
        QTest::newRow("full-width") << QStringLiteral("７") << false;
    }
    void is_digits() {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QCOMPARE(RoomBrief::is_digits(text), digits);
    }
};

QTEST_GUILESS_MAIN(RoomBriefTest)
#include "room_brief_test.moc"
