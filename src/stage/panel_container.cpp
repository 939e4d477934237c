/*
 * Paints a themed panel behind a vertical layout through a picture cache. A theme change fetches
 * the style, drops the picture and insets the layout by the style's margins; size and tint go into
 * the cache key, so a change of either redraws.
 */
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
    // The bounds include the style's shadow overhang, so the scene is told before _panel changes
    // them.
    prepareGeometryChange();
    _panel = theme_style(ThemeKey::PANEL);
    _cache.invalidate();
    const QMarginsF m = _panel.margins;
    _layout->setContentsMargins(m.left(), m.top(), m.right(), m.bottom());
    Control::on_theme_changed();
}

QRectF PanelContainer::boundingRect() const {
    return rect().marginsAdded(_panel.paint_overhang());
}

void PanelContainer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QColor tint = effective_tint();
    const size_t state = qHashMulti(0, size().width(), size().height(), quint64(tint.rgba64()));
    _cache.paint(painter, boundingRect(), state,
                 [this, &tint](QPainter* p) { _panel.paint(p, rect(), tint); });
}
