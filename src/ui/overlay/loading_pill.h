#pragma once

#include "stage/control.h"

class Label;
class Spinner;

// The small pill at the top centre with a spinner and "加载中…"; presses pass through it.
class LoadingPill : public Control {
    Q_OBJECT
public:
    static constexpr qreal TOP = 18;

    explicit LoadingPill(QGraphicsItem* parent = nullptr);

    // Sets the text and fades in from transparent, unless already shown.
    void pop();
    void set_text(const QString& text);
    [[nodiscard]] QString text() const;
    // Centres the pill across a window of this width.
    void fit(qreal window_width);

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    Spinner* _spinner;
    Label* _label;
};
