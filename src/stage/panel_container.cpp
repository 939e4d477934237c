#include "stage/panel_container.h"
#include "stage/theme_keys.h"

PanelContainer::PanelContainer(QGraphicsItem* parent)
    : Control(parent), _layout(new QGraphicsLinearLayout(Qt::Vertical)) {
    _layout->setSpacing(8);
    setLayout(_layout);
    on_theme_changed();
}

void PanelContainer::add(QGraphicsWidget* item, int stretch, Qt::Alignment align) {
    _layout->addItem(item);
    _layout->setStretchFactor(item, stretch);
    _layout->setAlignment(item, align);
}

void PanelContainer::on_theme_changed() {
    prepareGeometryChange();
    const QMarginsF m = theme_style(ThemeKey::PANEL).margins;
    _layout->setContentsMargins(m.left(), m.top(), m.right(), m.bottom());
    Control::on_theme_changed();
}

QRectF PanelContainer::boundingRect() const {
    return rect().marginsAdded(theme_style(ThemeKey::PANEL).paint_overhang());
}

void PanelContainer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    paint_style(painter, theme_style(ThemeKey::PANEL), rect());
}
