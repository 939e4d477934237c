#pragma once

#include "stage/control.h"

#include <QList>
#include <QPointer>

class Toast;

// The column of toasts, 460 px wide and centred across the window, the oldest on top. Each
// toast slides in (TOAST_IN), stays TOAST_LIFE and fades out (TOAST_OUT); at most MAX_TOASTS
// are alive, the oldest going at once when a newer one would pass the limit. Ignores the pointer.
class ToastStack : public Control {
    Q_OBJECT
public:
    static constexpr qreal WIDTH = 460;
    static constexpr qreal SPACING = 8;
    static constexpr qreal TOP = 84;
    static constexpr qreal TOP_LANDSCAPE_ONLY = 64;
    static constexpr qreal SLIDE = 14;
    static constexpr int MAX_TOASTS = 3;
    // Seconds a toast stays readable between sliding in and fading out.
    static constexpr double TOAST_LIFE = 2.5;

    explicit ToastStack(QGraphicsItem* parent = nullptr);

    // Appends a toast (the text is not checked here) and starts its life.
    Toast* push(const QString& text, const QString& kind);
    [[nodiscard]] int live() const { return int(_toasts.size()); }
    [[nodiscard]] QList<Toast*> toasts() const;

    // The stack's top edge below the window's top.
    void set_top(qreal top);
    [[nodiscard]] qreal top() const { return _top; }
    // Centres the stack across a window of this width.
    void fit(qreal window_width);

    // Where the toast stands in the stack once placed.
    [[nodiscard]] QPointF place_of(const Toast* toast) const;

private:
    void remove(Toast* toast);
    void relayout();
    void start_life(QPointer<Toast> toast);

    QList<QPointer<Toast>> _toasts;
    qreal _top = TOP;
    qreal _window_width = 1280;
};
