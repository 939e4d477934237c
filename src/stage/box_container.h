#pragma once

#include "stage/control.h"

#include <QGraphicsLinearLayout>

// A row or a column of controls with a fixed spacing. Presses on its empty parts
// pass through to what lies below.
class BoxContainer : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::BOX_CONTAINER };
    [[nodiscard]] int type() const override { return Type; }

    explicit BoxContainer(Qt::Orientation orientation, QGraphicsItem* parent = nullptr);

    // Takes the control as a child and places it after the others.
    void add(QGraphicsWidget* item, int stretch = 0, Qt::Alignment align = Qt::AlignCenter);
    void add_stretch(int stretch = 1);
    void set_spacing(qreal spacing) { _layout->setSpacing(spacing); }
    void set_margins(qreal left, qreal top, qreal right, qreal bottom) {
        _layout->setContentsMargins(left, top, right, bottom);
    }
    [[nodiscard]] QGraphicsLinearLayout* box_layout() const { return _layout; }

    [[nodiscard]] QString theme_kind() const override { return QStringLiteral("BoxContainer"); }
    void updateGeometry() override;

Q_SIGNALS:
    void layout_changed();

private:
    QGraphicsLinearLayout* _layout;
};
