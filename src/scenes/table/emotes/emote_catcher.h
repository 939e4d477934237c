#pragma once

#include "stage/control.h"

// The screen-wide layer under the board while the emote picker is open or a target is being
// chosen: a press that nothing on the board takes lands here and ends both.
class EmoteCatcher : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::EMOTE_CATCHER };
    [[nodiscard]] int type() const override { return Type; }

    explicit EmoteCatcher(QGraphicsItem* parent = nullptr);

    // Stops taking input at once and leaves the tree; freed at the end of the frame.
    void remove();

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
};
