#pragma once

#include <QString>
#include <QStringView>

#include <array>

// Tile codes shared with the server: suit * 10 + rank for 万 筒 条 (11-19, 21-29, 31-39),
// 41-47 for the honours, 0 for a tile whose face the local player may not see.
// Class-level only: the images are handed out as resource paths, which the stage's
// TextureCache draws at the size asked for.
class Tiles {
public:
    Tiles() = delete;

    // Index 0 of each table is empty so that a suit or rank indexes it directly.
    static constexpr std::array<QStringView, 4> SUITS{u"", u"万", u"筒", u"条"};
    static constexpr std::array<QStringView, 10> RANKS{u"",   u"一", u"二", u"三", u"四",
                                                       u"五", u"六", u"七", u"八", u"九"};
    static constexpr std::array<QStringView, 8> HONORS{u"",   u"东", u"南", u"西",
                                                       u"北", u"中", u"发", u"白"};
    // Asset names; the images are compiled in under RESOURCE_PREFIX.
    static constexpr QStringView BACK_PATH{u"assets/tiles/back_jade.svg"};
    static constexpr QStringView FACE_PATH{u"assets/tiles/%1.svg"};
    static constexpr QStringView RESOURCE_PREFIX{u":/"};

    [[nodiscard]] static bool is_valid(int code);

    // The face of a valid code, the back for any other code (0 included): 35 paths in all.
    [[nodiscard]] static QString texture(int code);

    // The tile's Chinese name: "一万", "中"; "🀫" for 0 and below, "?" for other codes.
    [[nodiscard]] static QString label(int code);

    // The resource path of an image key: the back for 0, else the face of that code.
    [[nodiscard]] static QString resource_path(int key);
};
