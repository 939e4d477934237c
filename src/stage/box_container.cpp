/*
 * Lines controls up through a Qt linear layout and signals each geometry update to listeners.
 */
#include "stage/box_container.h"

BoxContainer::BoxContainer(Qt::Orientation orientation, QGraphicsItem* parent)
    : Control(parent), _layout(new QGraphicsLinearLayout(orientation)) {
    set_mouse_filter(MouseFilter::PASS);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
    // The widget owns the layout from here, so _layout needs no delete.
    setLayout(_layout);
}

void BoxContainer::add(QGraphicsWidget* item, int stretch, Qt::Alignment align) {
    // Goes first: stretch and alignment apply only to an item already in the layout.
    _layout->addItem(item);
    _layout->setStretchFactor(item, stretch);
    _layout->setAlignment(item, align);
}

void BoxContainer::add_stretch(int stretch) { _layout->addStretch(stretch); }

void BoxContainer::updateGeometry() {
    Control::updateGeometry();
    Q_EMIT layout_changed();
}
