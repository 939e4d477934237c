#pragma once

#include "stage/box_container.h"

#include <QList>
#include <QString>

class Control;
class Label;
class TileView;

// What the records show in place of cards: three fanned tiles over a title and a sub line,
// for an empty history and for a first page that failed.
class RecordEmpty : public BoxContainer {
    Q_OBJECT
public:
    enum { Type = ItemType::RECORD_EMPTY };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal MIN_HEIGHT = 320;
    static constexpr qreal STRIP_HEIGHT = 120;
    static constexpr qreal TILE_GAP = 54;
    static constexpr qreal FAN_DEG = 12;
    static constexpr qreal OUTER_DROP = 8;

    RecordEmpty(const QString& title, const QString& sub, QGraphicsItem* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString sub() const;
    [[nodiscard]] const QList<TileView*>& tiles() const { return _tiles; }

private:
    void place_tiles();

    Control* _strip;
    QList<TileView*> _tiles;
    Label* _title;
    Label* _sub;
};
