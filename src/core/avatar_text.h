#pragma once

#include <QString>

// The one or two characters drawn inside a round avatar in place of a picture.
class AvatarText {
public:
    AvatarText() = delete;

    // "?" for a blank nickname; for "玩家<number>" the number's last two characters;
    // else the first character.
    [[nodiscard]] static QString of(const QString& nick);
};
