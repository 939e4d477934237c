#pragma once

#include "stage/control.h"

// The small padlock on a VIP emote that the player may not use yet.
class EmoteLock : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::EMOTE_LOCK };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr QSizeF SIZE{12, 14};
    static inline const QColor BODY{0x3a, 0x24, 0x12};
    static inline const QColor KEYHOLE{0xff, 0xfd, 0xf6};

    explicit EmoteLock(QGraphicsItem* parent = nullptr);

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
