#pragma once

#include "stage/button.h"

class EmoteLock;
class TextureRect;

// One emote of the picker: its picture on a soft square key, greyed with a padlock while it is
// locked (a VIP emote for a player who is not a member).
class EmoteCell : public Button {
    Q_OBJECT
public:
    enum { Type = ItemType::EMOTE_CELL };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal SIDE = 56;
    static constexpr int RADIUS = 10;
    static constexpr qreal MARGIN = 8;
    static constexpr QPointF LOCK_AT{42, 42};
    static constexpr double LOCKED_SHADE = 0.6;

    EmoteCell(int id, bool locked, QGraphicsItem* parent = nullptr);

    [[nodiscard]] int id() const { return _id; }
    [[nodiscard]] bool locked() const { return _lock != nullptr; }

private:
    int _id;
    TextureRect* _picture;
    EmoteLock* _lock = nullptr;
};
