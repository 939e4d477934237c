#pragma once

#include "stage/control.h"

// The last card of a non-empty game grid: a promise of more games, not choosable.
class ComingSoonCard : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::COMING_SOON_CARD };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr QSizeF MIN_SIZE{340, 150};
    static constexpr QSizeF STRIP{150, 34};
    static constexpr qreal SHAPE_SIZE = 30;

    explicit ComingSoonCard(QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
