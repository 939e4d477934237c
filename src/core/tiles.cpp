/*
 * Splits a tile code into suit (tens) and rank (units) to check it, name it or find its image.
 */
#include "core/tiles.h"

bool Tiles::is_valid(int code) {
    // Division truncates toward zero, so every negative code falls out here.
    const int suit = code / 10;
    const int rank = code % 10;
    if (suit == 4) return rank >= 1 && rank <= 7;
    return suit >= 1 && suit <= 3 && rank >= 1 && rank <= 9;
}

QString Tiles::texture(int code) {
    return resource_path(is_valid(code) ? code : 0);
}

QString Tiles::label(int code) {
    if (code <= 0) return QStringLiteral("🀫");
    const int suit = code / 10;
    const int rank = code % 10;
    if (suit == 4 && rank >= 1 && rank <= 7) return HONORS[rank].toString();
    // The ranges are tested before the tables are indexed; 23 gives "三筒".
    if (suit >= 1 && suit <= 3 && rank >= 1 && rank <= 9)
        return RANKS[rank].toString() + SUITS[suit].toString();
    return QStringLiteral("?");
}

QString Tiles::resource_path(int key) {
    // The key is not checked here, texture() does that first; 15 becomes ":/assets/tiles/15.svg".
    const QString name = key == 0 ? BACK_PATH.toString() : FACE_PATH.toString().arg(key);
    return RESOURCE_PREFIX.toString() + name;
}
