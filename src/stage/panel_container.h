#pragma once

#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QGraphicsLinearLayout>

// A themed panel (style "panel", e.g. the variant Card) around a column of content
// inset by the panel's inner margins.
class PanelContainer : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::PANEL_CONTAINER };
    [[nodiscard]] int type() const override { return Type; }

    explicit PanelContainer(QGraphicsItem* parent = nullptr);

    void add(QGraphicsWidget* item, int stretch = 0, Qt::Alignment align = Qt::AlignCenter);
    void set_spacing(qreal spacing) { _layout->setSpacing(spacing); }

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("PanelContainer"); }
    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void on_theme_changed() override;

private:
    QGraphicsLinearLayout* _layout;
    // The panel's look, looked up once per theme change: the scene asks for the bounds often.
    StyleBox _panel;
    PaintCache _cache;
};
