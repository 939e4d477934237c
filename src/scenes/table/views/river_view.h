#pragma once

#include "stage/control.h"

#include <QList>
#include <QPointer>

class QAbstractAnimation;
class TileView;

// The downward triangle over the newest discard, its tip at its origin.
class RiverMarker : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::RIVER_MARKER };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal WIDTH = 12;
    static constexpr qreal HEIGHT = 9;

    explicit RiverMarker(QGraphicsItem* parent = nullptr);
    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// One seat's discards, in rows of upright tiles or columns of turned ones; shrinks itself
// once it holds more lines than it may, and marks the newest discard.
class RiverView : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::RIVER_VIEW };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr int PER_ROW = 6;
    static constexpr int PER_COL = 8;
    static constexpr int SEP = 3;
    static constexpr QSize TILE_SIZE{40, 56};

    explicit RiverView(QGraphicsItem* parent = nullptr);

    // Settings, fixed by where the table puts the river; they apply from the next set_tiles.
    void set_vertical(bool on) { _vertical = on; }
    [[nodiscard]] bool vertical() const { return _vertical; }
    void set_per_row(int n) { _per_row = std::max(1, n); }
    [[nodiscard]] int per_row() const { return _per_row; }
    void set_grow_cross(int g) { _grow_cross = g; }
    [[nodiscard]] int grow_cross() const { return _grow_cross; }
    void set_fit_rows(int n) { _fit_rows = n; }
    [[nodiscard]] int fit_rows() const { return _fit_rows; }
    void set_fit_cols(int n) { _fit_cols = n; }
    [[nodiscard]] int fit_cols() const { return _fit_cols; }
    void set_tile_turn(qreal degrees) { _tile_turn = degrees; }
    [[nodiscard]] qreal tile_turn() const { return _tile_turn; }

    void set_tiles(const QList<int>& codes);
    void highlight_last(bool on);
    [[nodiscard]] TileView* last_tile_view() const {
        return _tiles.isEmpty() ? nullptr : _tiles.last();
    }
    void clear_marker();

    [[nodiscard]] const QList<TileView*>& tiles() const { return _tiles; }
    [[nodiscard]] RiverMarker* marker() const { return _marker; }
    // The scale the river is drawn at, tiles and marker together.
    [[nodiscard]] qreal fit_scale() const { return _content->scale(); }
    // The rectangle of cell i in the river's unscaled units.
    [[nodiscard]] QRectF cell(int i) const;

private:
    [[nodiscard]] int line_length() const { return _vertical ? PER_COL : _per_row; }
    [[nodiscard]] int line_count() const;
    void blink();

    bool _vertical = false;
    int _per_row = PER_ROW;
    int _grow_cross = 1;
    int _fit_rows = 0;
    int _fit_cols = 3;
    qreal _tile_turn = 90;

    Control* _content;
    RiverMarker* _marker;
    QList<TileView*> _tiles;
    QPointer<QAbstractAnimation> _blink;
};
