#pragma once

#include "mahjong.pb.h"
#include "stage/control.h"

#include <QStringList>

#include <optional>

class Label;

// One seat of the waiting room, standing on the oval's rim: the avatar disc (or the dashed
// ring of an empty seat), the name and the badges, a crown for a member and a tick when
// ready. Built afresh at each render; its pivot is the disc's centre.
class SeatSpot : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SEAT_SPOT };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal SEAT_W = 180, SEAT_H = 168, AVATAR = 96;
    static constexpr QPointF PIVOT{90, 54};
    static constexpr QPointF DISC_AT{42, 6};
    static constexpr double OFFLINE_ALPHA = 0.45;

    struct Look {
        int seat = 0;
        double angle = 0;
        std::optional<mahjong::PlayerBrief> player;  // none for an empty seat
        bool tier_room = false;
        bool own = false;
        bool owner_badge = false;
    };

    explicit SeatSpot(const Look& look, QGraphicsItem* parent = nullptr);

    [[nodiscard]] double angle() const { return _look.angle; }
    [[nodiscard]] int seat() const { return _look.seat; }
    // The seats at the top and bottom of the oval lay out in a row, the ends stacked.
    [[nodiscard]] bool wide() const;
    [[nodiscard]] static bool wide_at(double angle);
    // Ready and online: what the green ring, glow and tick stand for.
    [[nodiscard]] bool ready_shown() const;
    [[nodiscard]] QString name_text() const;
    [[nodiscard]] QStringList badge_texts() const;

    // From small and clear to its size.
    void pop_in();

private:
    void build_empty();
    void build_player();
    void add_badge(const QString& text, const QColor& color, bool filled);
    void paint_disc(QPainter* p) const;

    Look _look;
    Label* _name = nullptr;
    Control* _badges = nullptr;
    QStringList _badge_texts;
};
