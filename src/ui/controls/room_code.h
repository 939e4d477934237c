#pragma once

#include <QString>

// The six-digit room number typed on the game lobby's keypad.
class RoomCode {
public:
    static constexpr int LEN = 6;

    // The code after a key: "del" takes the last character off; a single digit is
    // appended while the code is short; any other key changes nothing.
    [[nodiscard]] static QString press(const QString& code, const QString& key);
    [[nodiscard]] static bool is_complete(const QString& code);
    // Padded with "·" to six and shown as two groups of three: "12· ···".
    [[nodiscard]] static QString display(const QString& code);
};
