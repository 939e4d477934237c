#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QList>

// A room row's seats at a glance: a gold disc for each taken seat, a faint ring for each free
// one, in seat order. Drawn once per look into a cached picture; takes no input.
class SeatDots : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::SEAT_DOTS };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal STEP = 18;        // between two seat centres
    static constexpr qreal FIRST_X = 7;      // the first centre from the left edge
    static constexpr qreal HEIGHT = 16;
    static constexpr qreal TAKEN_R = 7;
    static constexpr qreal FREE_R = 6;
    static constexpr qreal LINE_W = 1.5;
    static constexpr double FREE_ALPHA = 0.35;

    explicit SeatDots(QGraphicsItem* parent = nullptr);

    // The room's player count; the least width follows it.
    void set_total(int total);
    [[nodiscard]] int total() const { return _total; }
    // The seat numbers of the players present.
    void set_seated(const QList<int>& seats);
    [[nodiscard]] const QList<int>& seated() const { return _seated; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;

private:
    void draw(QPainter* p) const;

    int _total = 4;
    QList<int> _seated;
    PaintCache _cache;
};
