#pragma once

#include "mahjong.pb.h"

#include <QString>

// A room as the lobby screens show it: status, rules line, title, and the checks on the
// title and password typed when creating one.
class RoomBrief {
public:
    RoomBrief() = delete;

    enum Status : int { WAITING = 0, FULL = 1, PLAYING = 2 };

    static constexpr int TITLE_MAX = 12;  // characters after trimming
    static constexpr int PWD_MIN = 4;
    static constexpr int PWD_MAX = 8;

    // PLAYING for any state but RS_WAITING, FULL when every seat is taken, else WAITING.
    [[nodiscard]] static Status status_of(const mahjong::RoomInfo& room);
    [[nodiscard]] static QString status_text(Status status);
    [[nodiscard]] static bool can_join(const mahjong::RoomInfo& room);
    // "4 人 · 4 局 · 出牌 15 秒"
    [[nodiscard]] static QString rules_line(const mahjong::RoomOptions& options);
    // The trimmed title, else the seated owner's default title, else "房间 <id>".
    [[nodiscard]] static QString title_of(const mahjong::RoomInfo& room);
    // "<nickname>的房间", with "我" for a blank nickname.
    [[nodiscard]] static QString default_title(const QString& nickname);
    [[nodiscard]] static bool title_ok(const QString& title);
    // Empty (no password), or PWD_MIN to PWD_MAX ASCII digits.
    [[nodiscard]] static bool password_ok(const QString& password);
    // Not empty, ASCII digits only.
    [[nodiscard]] static bool is_digits(const QString& text);
};
