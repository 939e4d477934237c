#pragma once

#include "stage/panel_container.h"

#include <QList>
#include <QPointF>

#include <functional>

class Button;
class Control;
class EmoteCell;

// The emote picker: two tabs, the everyday emotes and the VIP props, over a grid of four
// columns. It reports a pressed emote that the player may use, and a press on a locked one.
class EmotePanel : public PanelContainer {
    Q_OBJECT
public:
    enum { Type = ItemType::EMOTE_PANEL };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr QSizeF MIN_SIZE{264, 300};
    static constexpr qreal GAP = 8;
    static constexpr qreal TAB_HEIGHT = 34;
    static constexpr int COLUMNS = 4;
    static constexpr qreal X_MIN = 8, X_MAX = 1008, Y_MIN = 8, Y_MAX = 412;
    static constexpr double POP_FROM = 0.9;

    // member tells whether the player is a VIP now; asked when a tab is shown and at each press.
    explicit EmotePanel(std::function<bool()> member, QGraphicsItem* parent = nullptr);

    // Puts the bottom-right corner on the anchor, kept inside the board, and pops in.
    void open_at(const QPointF& anchor);
    // Shows tab i afresh, as a press on its tab does.
    void switch_tab(int i);

    [[nodiscard]] int tab() const { return _tab; }
    [[nodiscard]] Button* tab_button(int i) const { return _tabs.value(i); }
    [[nodiscard]] QList<EmoteCell*> cells() const { return _cells; }

Q_SIGNALS:
    void picked(int id);
    // A VIP emote pressed by a player who is not a member.
    void locked_pressed(int id);

private:
    void press_cell(int id);

    std::function<bool()> _member;
    int _tab = 0;
    QList<Button*> _tabs;
    Control* _grid;
    QList<EmoteCell*> _cells;
};
