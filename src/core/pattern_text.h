#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Names of the winning patterns that the server lists in a round's settlement.
class PatternText {
public:
    PatternText() = delete;

    static const QHash<QString, QString> TEXT;

    // The pattern's name; an unknown id is shown as it is.
    [[nodiscard]] static QString of(const QString& id);
    // Every id's name in the given order, joined with "、".
    [[nodiscard]] static QString names(const QStringList& ids);
};
