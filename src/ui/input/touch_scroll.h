#pragma once

#include "stage/scroll_box.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

class QEvent;
class QTouchEvent;
class QWindow;
class Stage;

// Drags and flings every scroll box of the stage with a finger, while a plain tap
// still presses what lies under it. It reads the window's raw input before any
// control does, so lists carry no touch code of their own; mouse input is left to
// the boxes' own wheel and bar.
class TouchScroll : public QObject {
    Q_OBJECT
public:
    static constexpr qreal DRAG_START = 10.0;  // layout px from touch-down before a drag starts
    static constexpr qreal MIN_FLING = 60.0;   // px/s: the least speed that starts a fling, and where it stops
    static constexpr qreal FRICTION = 5.0;     // per second: speed *= 1 - FRICTION * dt each frame
    static constexpr qint64 FLING_RECENT_MS = 120;  // a fling needs a movement this recent at release
    static constexpr qint64 SWALLOW_MS = 300;       // how long the release after a drag is waited for

    // Puts one on the stage, for the stage's life.
    static TouchScroll* attach(Stage& stage);

    explicit TouchScroll(Stage* stage);
    ~TouchScroll() override;

    [[nodiscard]] bool tracking() const { return _touch_index >= 0; }
    [[nodiscard]] bool dragging() const { return _dragging; }
    [[nodiscard]] bool flinging() const { return !_fling.isNull(); }
    [[nodiscard]] ScrollBox* target() const { return _target; }
    [[nodiscard]] QPointF velocity() const { return _velocity; }

    // The scroll box that a touch at this scene point drives: the innermost visible box
    // with something to scroll above the topmost shown control that stops presses there,
    // so whatever stops a tap (a mask, a dialog) stops the drag too. Null when that control
    // lies in no such box.
    [[nodiscard]] ScrollBox* container_at(const QPointF& scene_pos) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool is_our_window(QObject* o) const;
    [[nodiscard]] QPointF to_scene(const QPointF& global) const;
    [[nodiscard]] qint64 now_ms() const;
    bool on_touch(QTouchEvent* event);
    void begin(int index, const QPointF& global);
    void drag(const QPointF& scene_pos);
    void end();
    void cancel_press(QWindow* window);
    void stop_fling();
    void on_frame(double dt);

    QPointer<Stage> _stage;
    QPointer<ScrollBox> _target;
    int _touch_index = -1;
    QPointF _start;
    QPointF _start_scroll;
    bool _dragging = false;
    QPointF _velocity;
    QPointF _last_pos;
    qint64 _last_ms = 0;
    QPointer<ScrollBox> _fling;
    QMetaObject::Connection _frame_link;
    bool _swallow_release = false;
    qint64 _swallow_until_ms = 0;
    bool _injecting = false;  // our own cancel events pass untouched
};
