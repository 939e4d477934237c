#pragma once

#include <QString>

// Where a game card's icon comes from. The server names it, so only images packaged with
// the program are taken: never a file on disk, never a network address.
class GameIcon {
public:
    GameIcon() = delete;

    // The tile 中, shown for every icon that cannot be taken.
    static constexpr int FALLBACK_TILE = 45;

    // The resource path (":/assets/...") of the image that `icon` names, when it names one
    // among the packaged assets ("assets/...", optionally as ":/assets/..." or
    // "res://assets/...") and that resource decodes as an image; else the fallback face.
    [[nodiscard]] static QString path_of(const QString& icon);
    [[nodiscard]] static QString fallback();
};
