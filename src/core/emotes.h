#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

// The 20 table emotes: ids, names, which are for VIP members, which are thrown at a seat,
// and their images, loaded once per id and kept for the process.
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

    // Side of the square image an SVG emote is rendered to (the PNG ones are drawn at it).
    static constexpr int TEXTURE_SIZE = 256;

    // Loads the image at a resource path; a null image when it cannot be loaded.
    using Loader = std::function<QImage(const QString& path)>;

    [[nodiscard]] static bool has(int id);
    [[nodiscard]] static QString name_of(int id);  // "" for an id not in the table
    [[nodiscard]] static bool is_vip(int id);
    [[nodiscard]] static bool is_interactive(int id);

    // The emote's image; null for an id not in the table or a file that did not load
    // (that answer is cached too: the file is never tried again).
    [[nodiscard]] static QImage texture(int id);

    // ":/assets/emotes/default/<name>.svg" or ":/assets/emotes/vip/<name>.png"; "" for an
    // id not in the table.
    [[nodiscard]] static QString resource_path(int id);

    // The loader used unless a test replaces it: SVG rendered at TEXTURE_SIZE, else the
    // image file as it is.
    [[nodiscard]] static QImage load_image(const QString& path);

    // For tests: replaces the loader (an empty one restores load_image) and empties the cache.
    static void set_loader(Loader loader);
};
