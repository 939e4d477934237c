#pragma once

#include "stage/control.h"

// The ready mark on a seat: a white check on a green disc in a white ring.
class ReadyTick : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::READY_TICK };
    [[nodiscard]] int type() const override { return Type; }

    explicit ReadyTick(QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
