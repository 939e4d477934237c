#include "scroll_box.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include <algorithm>

ScrollBar::ScrollBar(ScrollBox* box) : Control(box), _box(box) { setZValue(1); }

QRectF ScrollBar::grabber_rect() const {
    const qreal view_h = _box->size().height();
    const qreal total = view_h + _box->max_scroll();
    if (total <= 0 || _box->max_scroll() <= 0) return {};
    const qreal h = std::max(24.0, size().height() * view_h / total);
    const qreal y = (size().height() - h) * _box->scroll() / _box->max_scroll();
    return {0, y, size().width(), h};
}

void ScrollBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF g = grabber_rect();
    if (g.isEmpty()) return;
    const StyleBox track = theme_style(QStringLiteral("scroll"), StyleBox::empty());
    paint_style(painter, track, rect());
    const QString state = _dragging ? QStringLiteral("grabber_pressed")
                          : _over_grabber ? QStringLiteral("grabber_highlight")
                                          : QStringLiteral("grabber");
    paint_style(painter, theme_style(state, theme_style(QStringLiteral("grabber"))), g.marginsRemoved(track.margins));
}

void ScrollBar::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    const QRectF g = grabber_rect();
    if (g.isEmpty()) {
        event->ignore();
        return;
    }
    if (!g.contains(event->pos())) {
        // A press on the track jumps a page toward it.
        const qreal page = _box->size().height();
        _box->set_scroll(_box->scroll() + (event->pos().y() < g.top() ? -page : page));
    }
    _dragging = true;
    _drag_from = event->pos().y();
    _scroll_from = _box->scroll();
    update();
    event->accept();
}

void ScrollBar::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!_dragging) return;
    const QRectF g = grabber_rect();
    const qreal room = size().height() - g.height();
    if (room <= 0) return;
    _box->set_scroll(_scroll_from + (event->pos().y() - _drag_from) * _box->max_scroll() / room);
}

void ScrollBar::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    _dragging = false;
    update();
}

void ScrollBar::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    const bool over = grabber_rect().contains(event->pos());
    if (over != _over_grabber) {
        _over_grabber = over;
        update();
    }
}

void ScrollBar::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    _over_grabber = false;
    update();
    Control::hoverLeaveEvent(event);
}

ScrollBox::ScrollBox(QGraphicsItem* parent)
    : Control(parent), _content(new BoxContainer(Qt::Vertical, this)), _bar(new ScrollBar(this)) {
    setFlag(ItemClipsChildrenToShape);
    connect(_content, &BoxContainer::layout_changed, this, [this] {
        if (_refresh_queued) return;
        _refresh_queued = true;
        QMetaObject::invokeMethod(this, &ScrollBox::refresh, Qt::QueuedConnection);
    });
}

qreal ScrollBox::max_scroll() const { return std::max(0.0, _content_h - size().height()); }

void ScrollBox::set_scroll(qreal y) {
    const qreal clamped = std::clamp(y, 0.0, max_scroll());
    if (clamped == _scroll) return;
    _scroll = clamped;
    _content->setPos(0, -_scroll);
    _bar->update();
    Q_EMIT scrolled(_scroll);
}

void ScrollBox::refresh() {
    _refresh_queued = false;
    const qreal w = size().width();
    _content_h = std::max(size().height(), _content->effectiveSizeHint(Qt::PreferredSize, QSizeF(w, -1)).height());
    _content->setGeometry(QRectF(0, -_scroll, w, _content_h));
    _bar->setGeometry(QRectF(w - BAR_WIDTH, 0, BAR_WIDTH, size().height()));
    const qreal before = _scroll;
    _scroll = -1;  // force set_scroll to re-place the content
    set_scroll(std::min(before, max_scroll()));
    _bar->update();
}

void ScrollBox::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    refresh();
}

void ScrollBox::wheelEvent(QGraphicsSceneWheelEvent* event) {
    if (event->orientation() != Qt::Vertical || max_scroll() <= 0) {
        event->ignore();
        return;
    }
    set_scroll(_scroll - event->delta() / 120.0 * WHEEL_STEP);
    event->accept();
}
