/*
 * A contentless layer the size of its parent that turns a left press into a signal; removal shuts
 * off input first, then hides the item and drops it.
 */
#include "scenes/table/emotes/emote_catcher.h"

#include "stage/nodes.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsSceneMouseEvent>

EmoteCatcher::EmoteCatcher(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("EmoteCatcher"));
    setFlag(QGraphicsItem::ItemHasNoContents);
    Nodes::fill_parent(this);
}

void EmoteCatcher::remove() {
    set_mouse_filter(MouseFilter::IGNORE);
    hide();
    UIStyle::drop(this);
}

void EmoteCatcher::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A refused press is ignored, so the scene can offer it to items further down.
    if (mouse_filter() != MouseFilter::STOP || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT pressed();
}
