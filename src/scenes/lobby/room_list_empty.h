#pragma once

#include "stage/control.h"

class BoxContainer;

// What the room list shows where its rows would be: a fan of tiles, a title, a line and, after
// a failed first fetch, the retry key. Rebuilt only when its mode changes.
class RoomListEmpty : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::ROOM_LIST_EMPTY };
    [[nodiscard]] int type() const override { return Type; }

    // ROWS: the rows are shown and this area is not.
    enum class Mode { ROWS, LOADING, NONE, ERROR };

    static inline const QColor TITLE_COLOR{0xff, 0xe7, 0xa8};
    static constexpr qreal FAN_SCALE = 1.3;
    static constexpr qreal SUB_WIDTH = 420;

    explicit RoomListEmpty(QGraphicsItem* parent = nullptr);

    // False when the mode is the one shown.
    bool set_mode(Mode mode);
    [[nodiscard]] Mode mode() const { return _mode; }

Q_SIGNALS:
    // "重  试" pressed.
    void retry();

private:
    void add_fan(const QList<int>& codes, double alpha);

    Mode _mode = Mode::ROWS;
    BoxContainer* _box = nullptr;
};
