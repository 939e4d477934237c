/*
 * Walks the stage's item tree at intervals for editable single-line fields, turns their bounds
 * into window pixels and hands the list to the page as JSON when it differs from the last one
 * sent. Separately, a filter on the viewport clears the scene's focus when a left press lands
 * outside the focused field. Both paths use window_rectf(), so the area that keeps focus matches
 * the published one up to rounding.
 */
#include "ui/input/web_text_focus.h"

#include "platform/page_bridge.h"
#include "stage/frame_clock.h"
#include "stage/item_types.h"
#include "stage/line_edit.h"
#include "stage/stage.h"
#include "ui/input/keyboard_lift.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

namespace {

// The line edit an item stands for, or null (other editors are not single-line fields).
QLineEdit* single_line_editor(QGraphicsItem* item) {
    if (item->type() == ItemType::LINE_EDIT) return static_cast<LineEdit*>(item)->editor();
    if (!item->isWidget()) return nullptr;
    auto* proxy = qobject_cast<QGraphicsProxyWidget*>(static_cast<QGraphicsWidget*>(item));
    // A line edit's own proxy is reached through the line edit.
    if (!proxy || (proxy->parentItem() && proxy->parentItem()->type() == ItemType::LINE_EDIT)) return nullptr;
    return qobject_cast<QLineEdit*>(proxy->widget());
}

}  // namespace

WebTextFocus* WebTextFocus::attach(Stage& stage) { return new WebTextFocus(&stage); }

WebTextFocus::WebTextFocus(Stage* stage) : QObject(stage), _stage(stage) {
    stage->viewport()->installEventFilter(this);
    // The clock is looked up once, here: if there is none yet, on_frame() is not connected and
    // nothing gets published, though the focus handling still works.
    if (FrameClock* clock = FrameClock::instance()) connect(clock, &FrameClock::frame, this, &WebTextFocus::on_frame);
}

QByteArray WebTextFocus::to_json(const QList<QRect>& rects) {
    QByteArray out("[");
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (i > 0) out += ',';
        // QRect's right() is one short of the edge; the page wants edges.
        out += '[' + QByteArray::number(r.left()) + ',' + QByteArray::number(r.top()) + ',' +
               QByteArray::number(r.left() + r.width()) + ',' + QByteArray::number(r.top() + r.height()) + ']';
    }
    out += ']';
    return out;
}

QList<QGraphicsItem*> WebTextFocus::fields() const {
    QList<QGraphicsItem*> out;
    if (!_stage) return out;
    QList<QGraphicsItem*> stack{_stage->root()};
    while (!stack.isEmpty()) {
        QGraphicsItem* item = stack.takeLast();
        // Skipping a hidden item also skips everything below it.
        if (!item->isVisible()) continue;
        if (QLineEdit* e = single_line_editor(item)) {
            if (!e->isReadOnly() && e->isEnabled()) out << item;
            // A field's children are not searched, even when the field itself is read-only or
            // disabled.
            continue;
        }
        const QList<QGraphicsItem*> kids = item->childItems();
        // Pushed in reverse because takeLast() pops from the end: children A, B go on as B, A, so
        // A and its whole subtree come out before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack << *it;
    }
    return out;
}

QRectF WebTextFocus::window_rectf(QGraphicsItem* field) const {
    const QRectF in_view = field->deviceTransform(_stage->viewportTransform()).mapRect(field->boundingRect());
    const QPointF to_window = _stage->viewport()->mapTo(_stage->window(), QPoint(0, 0));
    return in_view.translated(to_window).adjusted(-PAD, -PAD, PAD, PAD);
}

QRect WebTextFocus::window_rect(QGraphicsItem* field) const {
    const QRectF r = window_rectf(field);
    // The edges are rounded, not the width: 10.4 to 20.6 gives 10 and 21, so width 11, where
    // rounding the width of 10.2 would put the right edge at 20.
    const int l = int(std::lround(r.left())), t = int(std::lround(r.top()));
    return {l, t, int(std::lround(r.right())) - l, int(std::lround(r.bottom())) - t};
}

bool WebTextFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !_stage || watched != _stage->viewport()) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton) return false;
    QGraphicsItem* field = text_field_of(_stage->stage_scene()->focusItem());
    if (!field || !single_line_editor(field)) return false;
    const QPointF at = me->position() + _stage->viewport()->mapTo(_stage->window(), QPoint(0, 0));
    if (!window_rectf(field).contains(at)) _stage->stage_scene()->setFocusItem(nullptr);
    // The press is not consumed, so it still reaches whatever lies under it, after the focus has
    // gone.
    return false;
}

void WebTextFocus::on_frame(double dt) {
    _t += dt;
    if (_t < INTERVAL) return;
    // Starts again from zero instead of subtracting INTERVAL, so one long frame leads to one
    // check, not a burst of them.
    _t = 0;
    publish();
}

void WebTextFocus::publish() {
    QList<QRect> rects;
    for (QGraphicsItem* f : fields()) rects << window_rect(f);
    const QByteArray json = to_json(rects);
    // _last starts empty, which no JSON text is: the first check always publishes.
    if (json == _last) return;
    _last = json;
    PageBridge::instance().set_global_json(QString::fromLatin1(GLOBAL), json);
}
