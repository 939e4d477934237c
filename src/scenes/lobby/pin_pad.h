#pragma once

#include "core/room_brief.h"
#include "stage/control.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class BoxContainer;
class Button;
class Label;
class PanelContainer;

// The modal pad on which a room password of 4 to 8 digits is typed. Covers its host; keys
// on screen and on the keyboard; answers once, with the digits or "" when cancelled.
class PinPad : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::PIN_PAD };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr int MIN_LEN = RoomBrief::PWD_MIN;
    static constexpr int MAX_LEN = RoomBrief::PWD_MAX;
    static constexpr qreal CARD_WIDTH = 380;
    static inline const QColor WARN{0xff, 0x7a, 0x6b};
    static inline const QColor DIM = QColor::fromRgbF(0.01f, 0.05f, 0.03f, 0.78f);

    PinPad(const QString& title, const QString& sub, const QString& err, QGraphicsItem* parent = nullptr);

    // A new pad over host until it is answered; then it is gone. "" when cancelled.
    static QCoro::Task<QString> ask(Control* host, QString title, QString sub, QString err = {});

    // Slots shown for a code of len digits.
    [[nodiscard]] static int slots_for(int len);

    // The keys, as the buttons and the keyboard press them.
    void press_digit(int digit);
    void clear_code();
    void delete_digit();
    void submit();
    void cancel();

    [[nodiscard]] QString code() const { return _code; }
    [[nodiscard]] QString error_text() const;
    [[nodiscard]] int slot_count() const;
    [[nodiscard]] bool finished() const { return _finished; }
    [[nodiscard]] Button* confirm_button() const { return _confirm; }

Q_SIGNALS:
    void done(const QString& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void build(const QString& title, const QString& sub);
    void key_pressed();
    void show_error(const QString& text);
    void redraw();
    void finish(const QString& value);
    void fit_width();

    QString _code;
    bool _finished = false;
    PanelContainer* _card = nullptr;
    BoxContainer* _slot_row = nullptr;
    QList<PanelContainer*> _slots;
    QList<Label*> _slot_digits;
    Label* _error = nullptr;
    Button* _confirm = nullptr;
};
