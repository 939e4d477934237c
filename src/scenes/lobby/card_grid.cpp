#include "scenes/lobby/card_grid.h"

#include "ui/theme/ui_style.h"

#include <QGraphicsGridLayout>
#include <QWidget>

CardGrid::CardGrid(QGraphicsItem* parent) : Control(parent), _grid(new QGraphicsGridLayout) {
    setObjectName(QStringLiteral("Games"));
    set_mouse_filter(MouseFilter::PASS);
    setLayout(_grid);
}

void CardGrid::add_card(QGraphicsWidget* card) {
    _cards << card;
    card->setParentItem(this);
    relayout();
}

void CardGrid::clear() {
    while (_grid->count() > 0) _grid->removeAt(_grid->count() - 1);
    for (QGraphicsWidget* c : std::as_const(_cards)) UIStyle::drop(c);
    _cards.clear();
    relayout();
}

void CardGrid::set_columns(int columns) {
    columns = std::max(1, columns);
    if (columns == _columns) return;
    _columns = columns;
    relayout();
}

void CardGrid::set_fill(bool fill) {
    if (fill == _fill) return;
    _fill = fill;
    relayout();
}

void CardGrid::relayout() {
    // A fresh grid each time: columns left over from a wider grid would keep their spacing.
    while (_grid->count() > 0) _grid->removeAt(_grid->count() - 1);
    _grid = new QGraphicsGridLayout;
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(SPACING);
    setLayout(_grid);
    // Unless they share the grid's width, the cards keep one width, the widest card's own (least)
    // one: a card that asks for less (the ComingSoon card) lines up with the game cards.
    qreal own = 0;
    for (QGraphicsWidget* card : std::as_const(_cards)) own = std::max(own, card->effectiveSizeHint(Qt::MinimumSize).width());
    for (qsizetype i = 0; i < _cards.size(); ++i) {
        QGraphicsWidget* card = _cards[i];
        card->setSizePolicy(_fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Expanding);
        card->setPreferredWidth(_fill ? QWIDGETSIZE_MAX : own);
        _grid->addItem(card, int(i / _columns), int(i % _columns));
    }
    if (_fill)
        for (int c = 0; c < std::min<int>(_columns, int(_cards.size())); ++c) _grid->setColumnStretchFactor(c, 1);
    setSizePolicy(_fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}
