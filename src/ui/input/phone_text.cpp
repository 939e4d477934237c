/*
 * Raises small font sizes in a tree of graphics items, first in what is there already and then in
 * what is added later. An application-wide event filter collects widgets that change parent, and a
 * single flush per batch walks those that ended up under the root. walk goes down from an item and
 * stops at SKIP marks, while enlarge does the change and leaves a mark so that it happens once per
 * control.
 */
#include "ui/input/phone_text.h"

#include "stage/button.h"
#include "stage/frame_clock.h"
#include "stage/label.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsWidget>

#include <algorithm>
#include <cmath>

namespace {

bool marked(const QGraphicsItem* item, const char* mark) {
    const QGraphicsObject* o = const_cast<QGraphicsItem*>(item)->toGraphicsObject();
    return o && o->property(mark).toBool();
}

Control* text_control(QGraphicsItem* item) {
    if (item->type() == Label::Type || item->type() == Button::Type) return static_cast<Control*>(item->toGraphicsObject());
    return nullptr;
}

}  // namespace

PhoneText* PhoneText::attach(QGraphicsWidget* root) { return root ? new PhoneText(root) : nullptr; }

PhoneText::PhoneText(QGraphicsWidget* root) : QObject(root), _root(root) {
    walk(root);
    // Items announce a new parent to themselves; that is where entering the tree is seen.
    qApp->installEventFilter(this);
}

void PhoneText::zoom_whole(QGraphicsWidget* c, const QPointF& anchor, double zoom) {
    if (!c) return;
    skip(c);
    const QSizeF s = c->size();
    // The origin is worked out from the size at this moment, so the control needs its final size
    // before the call.
    c->setTransformOriginPoint(s.width() * anchor.x(), s.height() * anchor.y());
    c->setScale(zoom);
}

void PhoneText::skip(QObject* c) {
    if (c) c->setProperty(SKIP, true);
}

int PhoneText::enlarged(int size) {
    if (size <= 0 || size > SMALL) return size;
    // 12 becomes 18 and 14 becomes 21; 15 and 16 would give 23 and 24 and are held at 22. 17 is
    // above SMALL and stays 17.
    return std::min<int>(CAP, int(std::lround(size * FACTOR)));
}

bool PhoneText::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ParentChange || !watched->inherits("QGraphicsWidget")) return false;
    // Looked at when the frame ends, once the control is built and its sizes are set.
    _entered << watched;
    if (!_queued) {
        _queued = true;
        if (FrameClock* clock = FrameClock::instance())
            clock->defer([self = QPointer<PhoneText>(this)] {
                // The clock may run this after the object is gone, hence the guarded pointer.
                if (self) self->flush();
            });
        else
            QMetaObject::invokeMethod(this, &PhoneText::flush, Qt::QueuedConnection);
    }
    return false;
}

void PhoneText::flush() {
    _queued = false;
    // The batch is moved out before walking, so widgets that enter during the walk queue a flush
    // of their own.
    const auto entered = std::move(_entered);
    _entered.clear();
    if (!_root) return;
    for (const QPointer<QObject>& o : entered) {
        auto* w = qobject_cast<QGraphicsWidget*>(o.data());
        if (w && _root->isAncestorOf(w)) walk(w);
    }
}

void PhoneText::walk(QGraphicsItem* from) {
    QList<QGraphicsItem*> stack{from};
    while (!stack.isEmpty()) {
        QGraphicsItem* item = stack.takeLast();
        if (marked(item, SKIP)) continue;
        if (Control* c = text_control(item)) enlarge(c);
        stack += item->childItems();
    }
}

bool PhoneText::skipped(QGraphicsItem* item) const {
    // walk looks only downward from where it starts; a widget that entered beneath a marked parent
    // is caught by this climb.
    for (QGraphicsItem* i = item; i && i != _root; i = i->parentItem())
        if (marked(i, SKIP)) return true;
    return false;
}

void PhoneText::enlarge(Control* c) {
    // Without the BOOSTED check a control moved to another parent would grow again: 10 gives 15,
    // which is still small enough to become 22.
    if (!c || c->property(BOOSTED).toBool() || skipped(c)) return;
    const int size = c->theme_font().pixelSize();
    if (size <= 0 || size > SMALL) return;
    c->setProperty(BOOSTED, true);
    c->add_font_size_override(enlarged(size));
}
