#pragma once

#include <QList>
#include <QString>

// The 20 table emotes: ids, names, which are for VIP members, which are thrown at a seat,
// and their images as resource paths, which the stage's TextureCache draws at the size
// asked for.
class Emotes {
public:
    Emotes() = delete;

    struct Record {
        QString name;  // stem of the image file; the effects key on it too
        bool vip = false;
        bool interactive = false;  // thrown from the sender at a target seat
    };

    static const QList<int> DEFAULT_IDS;  // 1 to 12, for every player
    static const QList<int> VIP_IDS;      // 101 to 108, all thrown

    [[nodiscard]] static bool has(int id);
    [[nodiscard]] static QString name_of(int id);  // "" for an id not in the table
    [[nodiscard]] static bool is_vip(int id);
    [[nodiscard]] static bool is_interactive(int id);

    // ":/assets/emotes/default/<name>.svg" or ":/assets/emotes/vip/<name>.png"; "" for an
    // id not in the table, which shows nothing.
    [[nodiscard]] static QString texture(int id);
};
