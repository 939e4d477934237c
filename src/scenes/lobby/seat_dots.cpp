/*
 * Paints a row of seat markers through a cache; the setters drop the cached picture when the seats
 * really change, and the painting centres the dots in the item's height.
 */
#include "scenes/lobby/seat_dots.h"

#include "ui/theme/palette.h"

#include <QPainter>

SeatDots::SeatDots(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SeatDots::set_total(int total) {
    // A negative total counts as 0, which draws nothing.
    total = std::max(0, total);
    if (total == _total) return;
    _total = total;
    _cache.invalidate();
    updateGeometry();
    update();
}

void SeatDots::set_seated(const QList<int>& seats) {
    if (seats == _seated) return;
    _seated = seats;
    _cache.invalidate();
    update();
}

QSizeF SeatDots::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which == Qt::MaximumSize) return Control::sizeHint(which, constraint);
    // Four seats ask for 4 * 18 - 4 = 68: the last centre lies at 7 + 3 * 18 = 61 and its disc
    // reaches 7 further. The max() keeps a total of 0 from giving -4.
    return {std::max<qreal>(0, _total * STEP - 4), HEIGHT};
}

void SeatDots::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // The key holds only the size, so a change of seats must call invalidate() to be seen.
    _cache.paint(painter, boundingRect(), qHashMulti(0, size().width(), size().height()),
                 [this](QPainter* p) { draw(p); });
}

void SeatDots::draw(QPainter* p) const {
    p->setRenderHint(QPainter::Antialiasing);
    const qreal cy = size().height() / 2;
    for (int i = 0; i < _total; ++i) {
        const QPointF c(FIRST_X + i * STEP, cy);
        // Seats count from 0; a number outside the total is never drawn.
        if (_seated.contains(i)) {
            p->setPen(QPen(Palette::GOLD_DARK, LINE_W));
            p->setBrush(Palette::GOLD);
            // Half the pen lies outside the ellipse: 6.25 + 0.75 gives the full radius of 7.
            p->drawEllipse(c, TAKEN_R - LINE_W / 2, TAKEN_R - LINE_W / 2);
        } else {
            p->setPen(QPen(Colors::at_alpha(Palette::IVORY, FREE_ALPHA), LINE_W));
            p->setBrush(Qt::NoBrush);
            p->drawEllipse(c, FREE_R, FREE_R);
        }
    }
}
