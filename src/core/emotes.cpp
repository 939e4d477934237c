/*
 * Answers questions about emotes from one constant table keyed by id. Lookups of an unknown id
 * fall back to empty or false values, so callers need not check has() first.
 */
#include "core/emotes.h"

#include <QHash>

namespace {

// Entries with only a name keep the record's false defaults for vip and interactive.
const QHash<int, Emotes::Record>& records() {
    static const QHash<int, Emotes::Record> table{
        {1, {"grin"}},
        {2, {"joy"}},
        {3, {"sob"}},
        {4, {"rage"}},
        {5, {"cool"}},
        {6, {"think"}},
        {7, {"thumbs_up"}},
        {8, {"clap"}},
        {9, {"pray"}},
        {10, {"sleep"}},
        {11, {"money_face"}},
        {12, {"scream"}},
        {101, {"egg", true, true}},
        {102, {"flower", true, true}},
        {103, {"brick", true, true}},
        {104, {"kiss", true, true}},
        {105, {"tomato", true, true}},
        {106, {"bomb", true, true}},
        {107, {"beer", true, true}},
        {108, {"money_bag", true, true}},
    };
    return table;
}

}  // namespace

// These lists repeat the table's keys by hand, so a new emote must be added in both places.
const QList<int> Emotes::DEFAULT_IDS{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const QList<int> Emotes::VIP_IDS{101, 102, 103, 104, 105, 106, 107, 108};

bool Emotes::has(int id) {
    return records().contains(id);
}

QString Emotes::name_of(int id) {
    return records().value(id).name;
}

bool Emotes::is_vip(int id) {
    return records().value(id).vip;
}

bool Emotes::is_interactive(int id) {
    return records().value(id).interactive;
}

// The vip flag picks both folder and format: 3 gives :/assets/emotes/default/sob.svg and 101 gives
// :/assets/emotes/vip/egg.png.
QString Emotes::texture(int id) {
    const auto it = records().constFind(id);
    if (it == records().constEnd()) return QString();
    return it->vip ? QStringLiteral(":/assets/emotes/vip/%1.png").arg(it->name)
                   : QStringLiteral(":/assets/emotes/default/%1.svg").arg(it->name);
}
