#pragma once

#include "stage/control.h"

class Backdrop;
class Button;
class Label;
class PanelContainer;

// The one modal confirm dialog: a dimmed backdrop over the whole window (a press on it answers
// false) and a centred card with a title, a body and the cancel and OK buttons.
class ConfirmCard : public Control {
    Q_OBJECT
public:
    static constexpr qreal MAX_WIDTH = 440;
    static constexpr qreal EDGE = 48;     // kept free of the window's sides, and the body's inset
    static constexpr double DIM = 0.55;
    static constexpr QSizeF MIN_BUTTON{112, 44};

    explicit ConfirmCard(QGraphicsItem* parent = nullptr);
    ~ConfirmCard() override;

    // Sets the texts, sizes the card for the visible width and pops it in.
    void open(const QString& title, const QString& body, const QString& ok_text, const QString& cancel_text,
              qreal visible_width);
    void close();

    [[nodiscard]] qreal card_width() const { return _width; }
    [[nodiscard]] qreal body_width() const;
    [[nodiscard]] PanelContainer* card() const { return _card; }
    [[nodiscard]] Backdrop* backdrop() const { return _backdrop; }
    [[nodiscard]] Label* title() const { return _title; }
    [[nodiscard]] Label* body() const { return _body; }
    [[nodiscard]] Button* ok_button() const { return _ok; }
    [[nodiscard]] Button* cancel_button() const { return _cancel; }

Q_SIGNALS:
    void answered(bool ok);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void centre_card();

    Backdrop* _backdrop;
    PanelContainer* _card;
    Label* _title;
    Label* _body;
    Button* _cancel;
    Button* _ok;
    qreal _width = MAX_WIDTH;
};
