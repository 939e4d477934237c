#pragma once

#include <QHash>
#include <QString>

// The one place where a result code gets the words the player reads.
class RetText {
public:
    RetText() = delete;

    // One entry per value of mahjong::RetCode, keyed by its number.
    static const QHash<int, QString> TEXT;

    // The text of a code; a code outside the table names its number.
    [[nodiscard]] static QString of(int code);
};
