#pragma once

#include "stage/control.h"

#include <QList>

class QGraphicsGridLayout;

// The hall's game cards in rows of a set number of columns, filled left to right.
class CardGrid : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::CARD_GRID };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal SPACING = 18;

    explicit CardGrid(QGraphicsItem* parent = nullptr);

    void add_card(QGraphicsWidget* card);
    // Takes every card out at once; they are freed at the end of the frame.
    void clear();
    [[nodiscard]] const QList<QGraphicsWidget*>& cards() const { return _cards; }
    [[nodiscard]] bool empty() const { return _cards.isEmpty(); }

    void set_columns(int columns);
    [[nodiscard]] int columns() const { return _columns; }
    // Cards widen to share the grid's width (one column in portrait), or keep their own.
    void set_fill(bool fill);

private:
    void relayout();

    QGraphicsGridLayout* _grid;
    QList<QGraphicsWidget*> _cards;
    int _columns = 3;
    bool _fill = false;
};
