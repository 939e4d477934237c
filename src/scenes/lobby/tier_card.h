#pragma once

#include "stage/control.h"

#include <QList>
#include <QtGlobal>

#include <array>

class BoxContainer;
class Button;
class Label;
class TileView;

// One stake tier of the game lobby: a raised key in the tier's colour with its tile fan, name,
// base, entry amount and room counts. A press asks for the tier's room list, also when the
// balance is short (the card is then only dimmed).
class TierCard : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::TIER_CARD };
    [[nodiscard]] int type() const override { return Type; }

    // 中 发 白 东 西, one more tile for each tier up to the fifth.
    static constexpr std::array<int, 5> FAN_CODES{45, 46, 47, 41, 43};
    static constexpr qreal FAN_SCALE = 1.25;
    static constexpr qreal SHORT_ALPHA = 0.6;
    static constexpr qreal LIFT_PX = 4;

    TierCard(int index, qint64 base_micro, QGraphicsItem* parent = nullptr);

    // Tiles in the fan of the tier at index.
    [[nodiscard]] static int fan_size(int index);
    // Turn in degrees of tile k of n, and how much neighbours overlap, in card pixels.
    [[nodiscard]] static qreal fan_angle(int k, int n);
    [[nodiscard]] static qreal fan_overlap(int n);

    // enough: the available balance covers the entry.
    void set_entry(qint64 entry_micro, bool enough);
    void set_counts(int rooms, int players);
    // Taller name, no fan.
    void set_portrait(bool on);
    // The least height that shows the whole content.
    [[nodiscard]] qreal content_height() const;

    [[nodiscard]] int index() const { return _index; }
    [[nodiscard]] qint64 base() const { return _base; }
    [[nodiscard]] bool enough() const { return _enough; }
    [[nodiscard]] Button* face() const { return _face; }
    [[nodiscard]] const QList<TileView*>& tiles() const { return _tiles; }

Q_SIGNALS:
    void chosen(int index);

private:
    void build_fan();
    void fit_content();

    int _index;
    qint64 _base;
    qint64 _entry_micro = -1;
    bool _enough = true;
    Button* _face = nullptr;
    BoxContainer* _content = nullptr;
    Control* _fan = nullptr;
    QList<TileView*> _tiles;
    Label* _name = nullptr;
    Label* _entry = nullptr;
    Label* _count = nullptr;
};
