#pragma once

#include "stage/control.h"

#include <QString>

class Button;
class Label;
class PanelContainer;

// The game lobby's pad for a six-digit room number, over a dim layer. It keeps the number
// while hidden and starts empty at each opening; it takes no keyboard input.
class Keypad : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::KEYPAD };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr QSizeF KEY{96, 56};
    // The key that takes the last digit off, as RoomCode names it.
    static inline const QString DEL = QStringLiteral("del");

    explicit Keypad(QGraphicsItem* parent = nullptr);

    // Empty and shown.
    void open();
    void close();
    // Shown again with the number it holds, the display shaken (a join that did not go in).
    void reopen();
    // A digit "0" to "9", or DEL.
    void press(const QString& key);

    [[nodiscard]] QString code() const { return _code; }
    [[nodiscard]] QString display_text() const;
    [[nodiscard]] Button* join_button() const { return _join; }

Q_SIGNALS:
    // JoinNow with six digits.
    void join_requested(const QString& code);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void build();
    void redraw();

    QString _code;
    PanelContainer* _card = nullptr;
    Label* _display = nullptr;
    Button* _join = nullptr;
};
