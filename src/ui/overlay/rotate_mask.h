#pragma once

#include "stage/control.h"

class BoxContainer;
class Label;
class RotateIcon;

// Asks for a landscape window while a landscape-only screen is shown in a portrait one: an
// opaque deep-felt cover with the turning phone and two lines. Stops every press.
class RotateMask : public Control {
    Q_OBJECT
public:
    explicit RotateMask(QGraphicsItem* parent = nullptr);
    ~RotateMask() override;

    [[nodiscard]] RotateIcon* icon() const { return _icon; }
    [[nodiscard]] Label* title() const { return _title; }
    [[nodiscard]] Label* line() const { return _line; }

    void advance(double dt);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void centre_column();

    BoxContainer* _column;
    RotateIcon* _icon;
    Label* _title;
    Label* _line;
};
