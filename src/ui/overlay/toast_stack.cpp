#include "ui/overlay/toast_stack.h"

#include "core/clock.h"
#include "stage/motion.h"
#include "stage/tween.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/ui.h"
#include "ui/theme/ui_style.h"

ToastStack::ToastStack(QGraphicsItem* parent) : Control(parent) {
    set_mouse_filter(MouseFilter::IGNORE);
    resize(WIDTH, 0);
    fit(_window_width);
}

QList<Toast*> ToastStack::toasts() const {
    QList<Toast*> out;
    for (const auto& t : _toasts)
        if (t) out << t.data();
    return out;
}

Toast* ToastStack::push(const QString& text, const QString& kind) {
    auto* toast = new Toast(text, kind, this);
    toast->setOpacity(0);
    _toasts << toast;
    while (_toasts.size() > MAX_TOASTS) remove(_toasts.front());
    relayout();
    // Moved into place one frame later, once the stack has placed it.
    Clock::instance().defer([this, p = QPointer<Toast>(toast), life = QPointer<ToastStack>(this)] {
        if (life && p) start_life(p);
    });
    return toast;
}

void ToastStack::start_life(QPointer<Toast> toast) {
    const QPointF place = place_of(toast);
    toast->setPos(place - QPointF(0, SLIDE));
    // The slide and the fade are motion, which the switch may skip; the stay is not: the notice
    // has to stay readable for all of TOAST_LIFE.
    auto* slide_in =
        Tween::value_piece(toast, 0.0, 1.0, Motion::TOAST_IN, [this, toast](const QVariant& v) {
            if (!toast) return;
            const qreal k = v.toReal();
            toast->setOpacity(k);
            toast->setPos(place_of(toast) - QPointF(0, SLIDE * (1 - k)));
        });
    auto* life =
        Tween::sequence(toast, {slide_in, Tween::hold(TOAST_LIFE),
                                Tween::property_piece(toast, "opacity", 0.0, Motion::TOAST_OUT)});
    connect(life, &QAbstractAnimation::finished, this, [this, toast] {
        if (toast) remove(toast);
    });
}

void ToastStack::remove(Toast* toast) {
    for (qsizetype i = 0; i < _toasts.size(); ++i) {
        if (_toasts[i] == toast) {
            _toasts.removeAt(i);
            break;
        }
    }
    // Taken out now, so the stack closes up at once; freed at the end of the frame.
    toast->setVisible(false);
    UIStyle::drop(toast);
    relayout();
}

QPointF ToastStack::place_of(const Toast* toast) const {
    qreal y = 0;
    for (const auto& t : _toasts) {
        if (!t) continue;
        if (t == toast) return {(WIDTH - t->size().width()) / 2, y};
        y += t->size().height() + SPACING;
    }
    return {};
}

void ToastStack::relayout() {
    qreal h = 0;
    for (const auto& t : _toasts) {
        if (!t) continue;
        // A sliding toast follows its place from its own timeline.
        const QPointF place = place_of(t);
        t->setPos(place);
        h = place.y() + t->size().height();
    }
    resize(WIDTH, h);
}

void ToastStack::set_top(qreal top) {
    _top = top;
    setPos(pos().x(), top);
}

void ToastStack::fit(qreal window_width) {
    _window_width = window_width;
    setPos((window_width - WIDTH) / 2, _top);
}
