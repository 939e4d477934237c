#pragma once

#include "core/table_state.h"
#include "stage/control.h"
#include "stage/paint_cache.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class BoxContainer;
class QGraphicsLinearLayout;

// The tiles my hand would wait for and the copies of each still unseen. Over a selected ready
// discard it lists that discard's waits above the lifted tile and lets the pointer through to
// the hand; after such a discard the standing waits stay as a small chip that a tap opens into
// the full list for a few seconds. A child of the board, placed in board coordinates; the
// waits are the server's, only the copies left are counted here. It sends nothing.
class TingPanel : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::TING_PANEL };
    [[nodiscard]] int type() const override { return Type; }

    enum class Form { ANCHORED, CHIP, EXPANDED };

    static constexpr QPointF CHIP_POS{262, 528};
    static constexpr QPointF CHIP_POS_PHONE{318, 512};
    static constexpr double EXPAND_SEC = 4.0;
    // The board's usable span for x.
    static constexpr qreal EDGE_LEFT = 8;
    static constexpr qreal EDGE_RIGHT = 1272;

    using Obstacles = std::function<QList<QRectF>(bool with_hand)>;
    using Reserved = std::function<QList<QRectF>()>;

    explicit TingPanel(QGraphicsItem* parent = nullptr);

    // What the table occupies, in board coordinates: the board's tiles, melds and plates (with
    // the hand, a selected tile reaching up by its lift, when asked) and the HUD's own rects.
    // Without them the panel keeps its default places.
    void set_space(Obstacles obstacles, Reserved reserved);

    // Shows the waits of the selected tile's discard, else the standing waits while the round
    // is on, else hides. hand holds my hand's tile views; the selected one anchors the list.
    void refresh(const TableState& state, int my_seat, int selected_tile, Control* hand);
    // Opens the chip into the list for EXPAND_SEC, or closes it.
    void set_expanded(bool on);

    [[nodiscard]] bool is_chip() const { return isVisible() && _form == Form::CHIP; }
    [[nodiscard]] Form form() const { return _form; }
    [[nodiscard]] bool expanded() const { return _expanded; }
    // The waits shown and the copies left of each, in the same order.
    [[nodiscard]] QList<int> waits() const { return _shown.waits; }
    [[nodiscard]] QList<int> copies_left() const { return _shown.left; }
    [[nodiscard]] BoxContainer* row() const { return _row; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // The panel came up from hidden, with the waits it shows and whether a selected tile anchors
    // it.
    void shown(QList<int> waits, bool selected);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // What the row shows; the same again builds nothing.
    struct Content {
        Form form = Form::CHIP;
        QList<int> waits;
        QList<int> left;
        int laizi = 0;
        bool operator==(const Content&) const = default;
    };
    struct Kept {
        TableState state;
        int my_seat = -1;
        int selected_tile = 0;
        QPointer<Control> hand;
    };

    void fill(const Content& content);
    [[nodiscard]] QPointF place(const QRectF& anchor) const;
    [[nodiscard]] QList<QRectF> occupied() const;

    Form _form = Form::CHIP;
    bool _expanded = false;
    std::optional<Kept> _kept;
    int _timer = 0;  // the newest collapse timer's number
    Content _shown;
    bool _built = false;
    Obstacles _obstacles;
    Reserved _reserved;
    QGraphicsLinearLayout* _layout;
    BoxContainer* _row = nullptr;
    StyleBox _box;
    PaintCache _cache;
};
