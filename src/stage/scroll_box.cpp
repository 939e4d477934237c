/*
 * Shows a movable part of a content box through a clipped view, with one bar per axis. The box
 * holds the offsets and sizes; the bars keep no position of their own but read it from the box and
 * write it back through its clamping setters, which the wheel uses too. A layout change of the
 * content queues one refresh, while a resize or mode change refreshes at once. A refresh measures
 * the content again, clamps the offsets, places content and bars, and then signals.
 */
#include "stage/scroll_box.h"
#include "stage/theme_keys.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include <algorithm>

ScrollBar::ScrollBar(ScrollBox* box, Qt::Orientation orientation)
    : Control(box), _box(box), _orientation(orientation) {
    // Lifts the bar over siblings at the default z of 0, for painting and for the mouse.
    setZValue(1);
}

qreal ScrollBar::length() const { return _orientation == Qt::Vertical ? size().height() : size().width(); }

qreal ScrollBar::view_length() const {
    return _orientation == Qt::Vertical ? _box->size().height() : _box->size().width();
}

qreal ScrollBar::value() const { return _orientation == Qt::Vertical ? _box->scroll() : _box->h_scroll(); }

qreal ScrollBar::max_value() const { return _orientation == Qt::Vertical ? _box->max_scroll() : _box->max_h_scroll(); }

void ScrollBar::set_value(qreal v) {
    if (_orientation == Qt::Vertical) _box->set_scroll(v);
    else _box->set_h_scroll(v);
}

QRectF ScrollBar::grabber_rect() const {
    const qreal view = view_length();
    const qreal total = view + max_value();
    if (total <= 0 || max_value() <= 0) return {};
    // The grabber takes the share of the bar that the view takes of the content, but at least 24
    // so that long content cannot shrink it away. With bar and view 200 and content 800 it is 50
    // long; at scroll 300 of 600 it starts at 150 * 300 / 600 = 75.
    const qreal g = std::max(24.0, length() * view / total);
    const qreal at = (length() - g) * value() / max_value();
    if (_orientation == Qt::Vertical) return {0, at, size().width(), g};
    return {at, 0, g, size().height()};
}

void ScrollBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF g = grabber_rect();
    if (g.isEmpty()) return;
    const StyleBox track = theme_style(ThemeKey::SCROLL, StyleBox::empty());
    paint_style(painter, track, rect());
    const QString state = _dragging       ? QStringLiteral("grabber_pressed")
                          : _over_grabber ? QStringLiteral("grabber_highlight")
                                          : ThemeKey::GRABBER;
    paint_style(painter, theme_style(state, theme_style(ThemeKey::GRABBER)),
                g.marginsRemoved(track.margins));
}

void ScrollBar::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    const QRectF g = grabber_rect();
    if (g.isEmpty()) {
        event->ignore();
        return;
    }
    if (!g.contains(event->pos())) {
        // A press on the track jumps a page toward it.
        const qreal page = view_length();
        const qreal grabber_start = _orientation == Qt::Vertical ? g.top() : g.left();
        set_value(value() + (along(event->pos()) < grabber_start ? -page : page));
    }
    _dragging = true;
    // The start values are read after a page jump, so a drag that follows a track press goes on
    // from the new position.
    _drag_from = along(event->pos());
    _scroll_from = value();
    update();
    event->accept();
}

void ScrollBar::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!_dragging) return;
    const QRectF g = grabber_rect();
    const qreal room = length() - (_orientation == Qt::Vertical ? g.height() : g.width());
    if (room <= 0) return;
    // Pointer travel over the free track maps to the whole scroll range: with room 150 and a range
    // of 600, 10 along the bar moves the content 40. Measuring from the press, not from the last
    // move, keeps clamped moves from adding up to an offset.
    set_value(_scroll_from + (along(event->pos()) - _drag_from) * max_value() / room);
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
    : Control(parent),
      _content(new BoxContainer(Qt::Vertical, this)),
      _bar(new ScrollBar(this, Qt::Vertical)),
      _h_bar(new ScrollBar(this, Qt::Horizontal)) {
    setFlag(ItemClipsChildrenToShape);
    _h_bar->hide();
    connect(_content, &BoxContainer::layout_changed, this, [this] {
        // A burst of layout changes queues one refresh; the flag falls when that runs, so later
        // changes queue another.
        if (_refresh_queued) return;
        _refresh_queued = true;
        QMetaObject::invokeMethod(this, &ScrollBox::refresh, Qt::QueuedConnection);
    });
}

ScrollBox::~ScrollBox() {
    // The base tears the content's children down after this body, and the content reports
    // each as a layout change: no longer to this half-destroyed box.
    disconnect(_content, nullptr, this, nullptr);
}

void ScrollBox::set_vertical_mode(ScrollMode mode) {
    if (mode == _v_mode) return;
    _v_mode = mode;
    refresh();
}

void ScrollBox::set_horizontal_mode(ScrollMode mode) {
    if (mode == _h_mode) return;
    _h_mode = mode;
    refresh();
}

qreal ScrollBox::max_scroll() const {
    if (_v_mode == ScrollMode::DISABLED) return 0;
    return std::max(0.0, _content_h - size().height());
}

qreal ScrollBox::max_h_scroll() const {
    if (_h_mode == ScrollMode::DISABLED) return 0;
    return std::max(0.0, _content_w - size().width());
}

void ScrollBox::set_scroll(qreal y) {
    const qreal clamped = std::clamp(y, 0.0, max_scroll());
    if (clamped == _scroll) return;
    _scroll = clamped;
    place_content();
    _bar->update();
    Q_EMIT scrolled(_scroll);
}

void ScrollBox::set_h_scroll(qreal x) {
    const qreal clamped = std::clamp(x, 0.0, max_h_scroll());
    if (clamped == _h_scroll) return;
    _h_scroll = clamped;
    place_content();
    _h_bar->update();
    Q_EMIT h_scrolled(_h_scroll);
}

void ScrollBox::place_content() { _content->setPos(-_h_scroll, -_scroll); }

void ScrollBox::refresh() {
    _refresh_queued = false;
    const qreal w = size().width();
    const qreal h = size().height();
    const bool h_on = _h_mode != ScrollMode::DISABLED;
    const bool v_on = _v_mode != ScrollMode::DISABLED;
    // A disabled axis fits the content to the view.
    _content_w = h_on ? std::max(w, _content->effectiveSizeHint(Qt::PreferredSize, QSizeF(-1, v_on ? -1 : h)).width())
                      : w;
    // The height is asked for at the width just settled, since wrapped content can grow taller as
    // it narrows.
    _content_h =
        v_on ? std::max(h, _content->effectiveSizeHint(Qt::PreferredSize, QSizeF(_content_w, -1)).height()) : h;
    // The new sizes come first because the limits derive from them: content shrinking from 800 to
    // 500 in a view of 200 pulls a scroll of 600 back to 300.
    _scroll = std::clamp(_scroll, 0.0, max_scroll());
    _h_scroll = std::clamp(_h_scroll, 0.0, max_h_scroll());
    _content->setGeometry(QRectF(-_h_scroll, -_scroll, _content_w, _content_h));
    // Two bars leave the corner between them free.
    const qreal corner = max_scroll() > 0 && max_h_scroll() > 0 ? BAR_WIDTH : 0;
    // Visibility follows the mode alone; with nothing to scroll the grabber is empty and the bar
    // paints nothing.
    _bar->setVisible(v_on);
    _bar->setGeometry(QRectF(w - BAR_WIDTH, 0, BAR_WIDTH, h - corner));
    _h_bar->setVisible(h_on);
    _h_bar->setGeometry(QRectF(0, h - BAR_WIDTH, w - corner, BAR_WIDTH));
    _bar->update();
    _h_bar->update();
    // Every refresh tells where the content stands, as a list pages on it.
    Q_EMIT scrolled(_scroll);
    if (h_on) Q_EMIT h_scrolled(_h_scroll);
}

void ScrollBox::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    refresh();
}

void ScrollBox::wheelEvent(QGraphicsSceneWheelEvent* event) {
    const bool vertical = event->orientation() == Qt::Vertical;
    if ((vertical ? max_scroll() : max_h_scroll()) <= 0) {
        // Left unaccepted, the wheel can go on to an item beneath, such as an outer scroll box.
        event->ignore();
        return;
    }
    // A delta of 120 is one notch of a common wheel and moves 60; a positive delta scrolls back
    // toward the start.
    const qreal step = event->delta() / 120.0 * WHEEL_STEP;
    if (vertical) set_scroll(_scroll - step);
    else set_h_scroll(_h_scroll - step);
    event->accept();
}
