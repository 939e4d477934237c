#pragma once

#include "stage/control.h"
#include "ui/theme/variants.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class Button;

// A row of toggle buttons of which one is selected, each standing for a value; it
// wraps its buttons onto further lines when it is too narrow.
class Segmented : public Control {
    Q_OBJECT
public:
    static constexpr qreal BUTTON_HEIGHT = 44;
    static constexpr qreal SPACING = 8;

    explicit Segmented(QGraphicsItem* parent = nullptr);

    // The style variant of the buttons made by the next setup.
    void set_variation(const QString& v) { _variation = v; }
    [[nodiscard]] QString variation() const { return _variation; }
    void set_min_button_width(int w) { _min_button_width = w; }
    [[nodiscard]] int min_button_width() const { return _min_button_width; }

    // One button per label (labels and values of the same length); selects `selected`,
    // or the first value when it is not given or not among the values.
    void setup(const QStringList& labels, const QVariantList& values, const QVariant& selected = {});
    // The selected button's value; invalid when no button is pressed.
    [[nodiscard]] QVariant value() const;
    // Selects v's button (the first when v is not among the values) without emitting changed.
    void select_value(const QVariant& v);
    [[nodiscard]] const QList<Button*>& buttons() const { return _buttons; }
    // Sizes the buttons there are now: at least size.width() wide, size.height() high.
    void set_button_size(const QSizeF& size);

Q_SIGNALS:
    // The player pressed a button, also the one already selected.
    void changed(const QVariant& value);

protected:
    [[nodiscard]] QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = {}) const override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void select_index(int i);
    // Places the buttons in lines no wider than width; gives the height they take.
    qreal flow(qreal width, bool place) const;
    void relayout();

    QString _variation = Variant::SEGMENT_BUTTON;
    int _min_button_width = 88;
    QList<Button*> _buttons;
    QVariantList _values;
};
