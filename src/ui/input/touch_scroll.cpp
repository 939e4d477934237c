#include "ui/input/touch_scroll.h"

#include "core/clock.h"
#include "stage/control.h"
#include "stage/frame_clock.h"
#include "stage/scroll_box.h"
#include "stage/stage.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWindow>

#include <cmath>

namespace {

using Mode = ScrollBox::ScrollMode;

bool can_scroll(const ScrollBox* box) { return box->max_scroll() > 1.0 || box->max_h_scroll() > 1.0; }

QPointF offsets_of(const ScrollBox* box) { return {box->h_scroll(), box->scroll()}; }

void set_offsets(ScrollBox* box, const QPointF& v) {
    // Whole pixels toward zero, on each axis that scrolls; the box keeps the offset within its range.
    if (box->horizontal_mode() != Mode::DISABLED) box->set_h_scroll(std::trunc(v.x()));
    if (box->vertical_mode() != Mode::DISABLED) box->set_scroll(std::trunc(v.y()));
}

bool from_touch_screen(const QInputEvent* e) {
    const QInputDevice* d = e->device();
    return d && d->type() == QInputDevice::DeviceType::TouchScreen;
}

bool is_mouse_button_or_motion(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
           t == QEvent::MouseMove;
}

}  // namespace

TouchScroll* TouchScroll::attach(Stage& stage) { return new TouchScroll(&stage); }

TouchScroll::TouchScroll(Stage* stage) : QObject(stage), _stage(stage) {
    // The window gets touches before any widget does, and the mouse events made from them.
    qApp->installEventFilter(this);
}

TouchScroll::~TouchScroll() {
    if (qApp) qApp->removeEventFilter(this);
}

bool TouchScroll::is_our_window(QObject* o) const {
    if (!_stage || !o || !o->isWindowType()) return false;
    return o == _stage->window()->windowHandle();
}

QPointF TouchScroll::to_scene(const QPointF& global) const {
    const QPointF vp = _stage->viewport()->mapFromGlobal(global);
    return _stage->viewportTransform().inverted().map(vp);
}

qint64 TouchScroll::now_ms() const { return Clock::instance().now_ms(); }

ScrollBox* TouchScroll::container_at(const QPointF& scene_pos) const {
    if (!_stage) return nullptr;
    // What a press here would reach: the topmost shown control that stops presses. A mask,
    // the input catcher or a dialog above a list stops its drags as it stops its taps.
    const auto items = _stage->stage_scene()->items(scene_pos, Qt::IntersectsItemShape, Qt::DescendingOrder);
    for (QGraphicsItem* item : items) {
        auto* c = qobject_cast<Control*>(item->toGraphicsObject());
        if (!c || !c->isVisible() || c->mouse_filter() != Control::MouseFilter::STOP) continue;
        if (!c->sceneBoundingRect().contains(scene_pos)) continue;
        // The innermost box around it that has something to scroll.
        for (QGraphicsItem* p = c; p; p = p->parentItem()) {
            auto* box = qgraphicsitem_cast<ScrollBox*>(p);
            if (box && box->isVisible() && can_scroll(box) && box->sceneBoundingRect().contains(scene_pos)) return box;
        }
        return nullptr;
    }
    return nullptr;
}

bool TouchScroll::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    const bool touch = t == QEvent::TouchBegin || t == QEvent::TouchUpdate || t == QEvent::TouchEnd;
    if (!touch && t != QEvent::TouchCancel && !is_mouse_button_or_motion(t)) return false;
    if (_injecting || !is_our_window(watched)) return false;
    if (t == QEvent::TouchCancel) {
        // The system took the touches away: forget the finger, start nothing.
        _touch_index = -1;
        _dragging = false;
        _target = nullptr;
        return false;
    }

    if (touch) {
        auto* te = static_cast<QTouchEvent*>(event);
        // Touches the platform made from a mouse, and touch pads, are not a finger on the screen.
        if (!from_touch_screen(te)) return false;
        return on_touch(te);
    }

    if (_swallow_release && t == QEvent::MouseButtonRelease) {
        _swallow_release = false;
        if (now_ms() <= _swallow_until_ms) return true;
    }
    // While a finger drags, the control under it sees none of the movement.
    return _dragging;
}

bool TouchScroll::on_touch(QTouchEvent* event) {
    bool consume = false;
    for (const QEventPoint& p : event->points()) {
        const int index = p.id();
        switch (p.state()) {
            case QEventPoint::State::Pressed:
                if (_touch_index < 0) begin(index, p.globalPosition());
                break;
            case QEventPoint::State::Released:
                if (index == _touch_index) end();
                break;
            case QEventPoint::State::Updated:
                if (index == _touch_index && _target) {
                    drag(to_scene(p.globalPosition()));
                    consume = consume || _dragging;
                }
                break;
            default:
                break;
        }
    }
    // Presses and releases always reach the controls; so does a movement below the threshold.
    if (event->type() != QEvent::TouchUpdate) return false;
    return consume;
}

void TouchScroll::begin(int index, const QPointF& global) {
    stop_fling();
    // Only touches on the stage's own view; the window may hold other widgets.
    if (!_stage->viewport()->rect().contains(_stage->viewport()->mapFromGlobal(global).toPoint())) return;
    const QPointF scene_pos = to_scene(global);
    ScrollBox* box = container_at(scene_pos);
    if (!box) return;
    _target = box;
    _touch_index = index;
    _start = scene_pos;
    _last_pos = scene_pos;
    _last_ms = now_ms();
    _start_scroll = offsets_of(box);
    _dragging = false;
    _velocity = {};
}

void TouchScroll::drag(const QPointF& scene_pos) {
    const QPointF d = scene_pos - _start;
    if (!_dragging) {
        if (std::hypot(d.x(), d.y()) < DRAG_START) return;
        _dragging = true;
        cancel_press(_stage->window()->windowHandle());
    }
    const qint64 now = now_ms();
    const double step = std::max(0.001, double(now - _last_ms) / 1000.0);
    const QPointF instant = (scene_pos - _last_pos) / step;
    _velocity = (_velocity + instant) / 2.0;
    _last_pos = scene_pos;
    _last_ms = now;
    if (_target) set_offsets(_target, _start_scroll - d);
}

void TouchScroll::cancel_press(QWindow* window) {
    if (!window) return;
    // The pressed control sees the pointer leave and the button come up outside it,
    // so it fires no click.
    const QPointF far(-10000, -10000);
    const QPointF global = window->mapToGlobal(far);
    QMouseEvent move(QEvent::MouseMove, far, far, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, far, far, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    _injecting = true;
    QCoreApplication::sendEvent(window, &move);
    QCoreApplication::sendEvent(window, &release);
    _injecting = false;
}

void TouchScroll::end() {
    const bool dragged = _dragging;
    _touch_index = -1;
    _dragging = false;
    if (dragged) {
        // The mouse release that the platform makes from this touch release is not a click.
        _swallow_release = true;
        _swallow_until_ms = now_ms() + SWALLOW_MS;
    }
    const qreal speed = std::hypot(_velocity.x(), _velocity.y());
    if (dragged && _target && speed > MIN_FLING && now_ms() - _last_ms < FLING_RECENT_MS) {
        _fling = _target;
        if (FrameClock* clock = FrameClock::instance())
            _frame_link = connect(clock, &FrameClock::frame, this, &TouchScroll::on_frame);
    }
    _target = nullptr;
}

void TouchScroll::stop_fling() {
    _fling = nullptr;
    disconnect(_frame_link);
}

void TouchScroll::on_frame(double dt) {
    ScrollBox* box = _fling;
    if (!box || !box->isVisible()) {
        stop_fling();
        return;
    }
    set_offsets(box, offsets_of(box) - _velocity * dt);
    _velocity *= std::max(0.0, 1.0 - FRICTION * dt);
    if (std::hypot(_velocity.x(), _velocity.y()) < MIN_FLING) stop_fling();
}
