#pragma once

#include "stage/control.h"

#include "mahjong.pb.h"

#include <QList>

class TileView;

// One exposed or concealed set of tiles, laid out in slots; a box for placing melds side by side.
class MeldView : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::MELD_VIEW };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr int GAP = 2;
    static constexpr int STACK_OFFSET = 18;
    static constexpr int INSET = 4;
    static constexpr int FLAT_HEIGHT = 60;
    static constexpr int STACKED_HEIGHT = 84;

    explicit MeldView(QGraphicsItem* parent = nullptr);

    void set_meld(const mahjong::Meld& meld);
    // The flat tiles in slot order; the stacked fourth tile of an added kong apart.
    [[nodiscard]] const QList<TileView*>& tiles() const { return _tiles; }
    [[nodiscard]] TileView* stacked() const { return _stacked; }

    // Top-left corner of slot i.
    [[nodiscard]] static QPointF slot_pos(int i);

private:
    QList<TileView*> _tiles;
    TileView* _stacked = nullptr;
};
