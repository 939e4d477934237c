#pragma once

#include "stage/panel_container.h"

class BoxContainer;
class Button;
class Label;

// The game lobby's way to friend rooms: a title, a sub line and the keys to create a room or
// to type a room number. Docked below the tier grid, or in the grid's free last cell, where it
// stacks its keys and centres its texts.
class FriendBar : public PanelContainer {
    Q_OBJECT
public:
    enum { Type = ItemType::FRIEND_BAR };
    [[nodiscard]] int type() const override { return Type; }

    static inline const QString SUB_WIDE = QStringLiteral("约朋友一起打：开房后把房号发给他");
    static inline const QString SUB_CELL = QStringLiteral("约朋友一起打");

    explicit FriendBar(QGraphicsItem* parent = nullptr);

    void set_title(const QString& text);
    // in_cell: in the grid's last cell rather than below it.
    void set_docked_in_cell(bool in_cell);
    [[nodiscard]] bool docked_in_cell() const { return _in_cell; }
    // The texts above the keys rather than beside them.
    void set_portrait(bool on);

    [[nodiscard]] Button* create_button() const { return _create; }
    [[nodiscard]] Button* room_code_button() const { return _room_code; }

private:
    BoxContainer* _row = nullptr;
    BoxContainer* _text = nullptr;
    BoxContainer* _buttons = nullptr;
    Label* _title = nullptr;
    Label* _sub = nullptr;
    Button* _create = nullptr;
    Button* _room_code = nullptr;
    bool _in_cell = false;
    bool _portrait = false;
};
