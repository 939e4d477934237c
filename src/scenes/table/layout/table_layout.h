#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <cmath>

// The fixed geometry of the 1280 x 720 board, in board pixels. Phones get a few values of their
// own; which set applies is chosen once, when the table first opens on the device.
class TableLayout {
public:
    TableLayout() = delete;

    static constexpr qreal TOP_BACK_CENTER_X = 640;
    static constexpr qreal TOP_BACK_Y = 6;
    static constexpr qreal TOP_BACK_STEP = 30;
    static constexpr qreal SIDE_BACK_STEP = 26;
    static constexpr qreal SIDE_BACK_TOP = 190;
    static constexpr qreal LEFT_BACK_CENTER_X = 36;
    static constexpr qreal RIGHT_BACK_CENTER_X = 1244;
    static constexpr qreal TOP_MELD_RIGHT = 1140;
    static constexpr qreal TOP_MELD_Y = 56;
    static constexpr qreal TOP_MELD_STEP = 8;
    static constexpr qreal SIDE_MELD_TOP = 190;
    static constexpr qreal SIDE_MELD_ROW = 84;
    static constexpr qreal LEFT_MELD_X = 70;
    static constexpr qreal RIGHT_MELD_RIGHT = 1210;
    static constexpr qreal MY_MELD_X = 16;
    static constexpr qreal MY_MELD_BOTTOM = 700;
    static constexpr qreal MY_MELD_SCALE = 1.15;
    static constexpr qreal MY_MELD_SCALE_PHONE = 1.25;
    static constexpr qreal RIVER_TOP_CENTER_X = 640;
    static constexpr qreal RIVER_TOP_Y = 130;
    static constexpr QPointF RIVER_LEFT_POS{300, 190};  // its y is also the right river's top
    static constexpr qreal RIVER_RIGHT_EDGE = 980;
    static constexpr qreal RIVER_MY_CENTER_X = 640;
    static constexpr qreal TING_LEFT_X = 214;
    static constexpr qreal HAND_BOTTOM = 700;
    static constexpr qreal HAND_LEFT = 20;  // also the auto-play overlay's span
    static constexpr qreal HAND_RIGHT = 1260;
    static constexpr qreal HAND_SEP = 4;
    static constexpr qreal HAND_SEP_PHONE = 3;
    static constexpr qreal DRAWN_GAP = 14;
    static constexpr qreal HINT_H = 30;
    static constexpr qreal HINT_H_PHONE = 42;
    static constexpr qreal OPS_RIGHT = 1222;
    static constexpr qreal CENTER_TOP = 288;
    static constexpr qreal CENTER_TOP_PHONE = 262;

    static inline const QString HAND_PRESET = QStringLiteral("hand_my");
    static inline const QString HAND_PRESET_PHONE = QStringLiteral("hand_my_m");
    static constexpr QSize HAND_TILE{78, 106};
    static constexpr QSize HAND_TILE_PHONE{86, 118};

    // The phone values from now on (the table sets it from the overlay's is_phone).
    static void use_phone(bool on) { phone_flag() = on; }
    [[nodiscard]] static bool phone() { return phone_flag(); }

    // Each rule for either set, and for the chosen one.
    [[nodiscard]] static QString hand_preset(bool phone) {
        return phone ? HAND_PRESET_PHONE : HAND_PRESET;
    }
    [[nodiscard]] static constexpr QSize hand_tile(bool phone) {
        return phone ? HAND_TILE_PHONE : HAND_TILE;
    }
    [[nodiscard]] static constexpr qreal hand_sep(bool phone) {
        return phone ? HAND_SEP_PHONE : HAND_SEP;
    }
    [[nodiscard]] static constexpr qreal hint_h(bool phone) {
        return phone ? HINT_H_PHONE : HINT_H;
    }
    [[nodiscard]] static constexpr qreal hand_top(bool phone) {
        return HAND_BOTTOM - hand_tile(phone).height();
    }
    // The lift of a selected tile is a quarter of its height, halves rounded away from zero.
    [[nodiscard]] static qreal lift_top(bool phone) {
        return hand_top(phone) - qreal(std::lround(hand_tile(phone).height() * 0.25));
    }
    [[nodiscard]] static constexpr qreal hint_bottom(bool phone) { return hand_top(phone) - 4; }
    [[nodiscard]] static constexpr qreal river_my_bottom(bool phone) {
        return hint_bottom(phone) - hint_h(phone) - 4;
    }
    [[nodiscard]] static constexpr qreal my_meld_scale(bool phone) {
        return phone ? MY_MELD_SCALE_PHONE : MY_MELD_SCALE;
    }
    [[nodiscard]] static constexpr qreal center_top(bool phone) {
        return phone ? CENTER_TOP_PHONE : CENTER_TOP;
    }
    // Base diameter of the claim badges.
    [[nodiscard]] static constexpr qreal badge_base(bool phone) {
        return hand_tile(phone).height();
    }

    [[nodiscard]] static QString hand_preset() { return hand_preset(phone()); }
    [[nodiscard]] static QSize hand_tile() { return hand_tile(phone()); }
    [[nodiscard]] static qreal hand_sep() { return hand_sep(phone()); }
    [[nodiscard]] static qreal hint_h() { return hint_h(phone()); }
    [[nodiscard]] static qreal hand_top() { return hand_top(phone()); }
    [[nodiscard]] static qreal lift_top() { return lift_top(phone()); }
    [[nodiscard]] static qreal hint_bottom() { return hint_bottom(phone()); }
    [[nodiscard]] static qreal river_my_bottom() { return river_my_bottom(phone()); }
    [[nodiscard]] static qreal my_meld_scale() { return my_meld_scale(phone()); }
    [[nodiscard]] static qreal center_top() { return center_top(phone()); }
    [[nodiscard]] static qreal badge_base() { return badge_base(phone()); }

private:
    static bool& phone_flag() {
        static bool on = false;
        return on;
    }
};
