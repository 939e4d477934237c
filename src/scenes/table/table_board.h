#pragma once

#include "core/table_state.h"
#include "mahjong.pb.h"
#include "stage/control.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class Button;
class CenterInfo;
class Label;
class RiverView;
class SeatView;
class TileView;

// One seat's place on the board.
struct TableZone {
    QString kind;  // "my", "top", "left" or "right"
    SeatView* view = nullptr;
    Control* backs = nullptr;  // none for "my"
    Control* melds = nullptr;
    RiverView* river = nullptr;
};

// What a render reads besides the model: who I am, the mode, and the cue layer's hints.
struct BoardView {
    int my_seat = -1;
    bool live = true;
    int drawn_tile = 0;  // my newly drawn tile, shown last with a gap
    int hl_seat = -1;    // the seat whose newest discard is lit
};

// The board layer of the table screen: plates, back rows, rivers, melds, the centre and my
// hand, drawn from the table model at once (no motion of its own), for 2 to 4 seats. Views
// are reused across renders; a meld box is rebuilt only when what it shows changes.
class TableBoard : public Control {
    Q_OBJECT
public:
    static inline const QStringList SEAT_NAMES = {QStringLiteral("东"), QStringLiteral("南"),
                                                  QStringLiteral("西"), QStringLiteral("北")};
    static constexpr qreal MELD_GAP = 8;        // between the melds of a row
    static constexpr qreal HAND_MELD_GAP = 14;  // between my last meld and my hand
    static constexpr int URGENT_MS = 5000;
    static constexpr qreal BUTTON_GAP = 8;

    explicit TableBoard(QGraphicsItem* parent = nullptr);
    ~TableBoard() override;

    // The kind of the seat `rel` places after mine at a table of `count` seats; empty when none.
    [[nodiscard]] static QString zone_kind(int rel, int count);

    // Nicknames from the room's players.
    void read_players(const mahjong::RoomInfo* room);
    [[nodiscard]] QString nick_of(int seat) const;
    [[nodiscard]] const QHash<int, QString>& nicks() const { return _nick; }

    void assign_zones(int seat_count, int my_seat);
    // The table render: everything the model shows, at once.
    void render(const TableState& state, const mahjong::RoomInfo* room, const BoardView& view);
    // The per-frame timers: turn rings and the centre countdown; only setters, so a board that
    // does not change repaints nothing.
    void tick(const TableState& state, const BoardView& view, qint64 now_ms, int turn_total_ms);

    // A replay seek: the next render refills the back rows and meld boxes from the model alone,
    // and empties them when no round is in play.
    void forget_views();

    [[nodiscard]] const QMap<int, TableZone>& zones() const { return _zones; }
    [[nodiscard]] int seat_count() const { return _seat_count; }
    // The selection: a code of my hand and the view that shows it.
    [[nodiscard]] int selected_tile() const { return _selected_tile; }
    [[nodiscard]] TileView* selected_view() const;
    // Selects `code` on `view` (0 drops the selection) and marks it on the hand.
    void select(int code, TileView* view = nullptr);
    // The selected view stays while it is in the hand and shows the code; else the last view
    // that shows it takes the mark. Exactly that view is marked.
    void mark_selection();

    [[nodiscard]] Control* hand() const { return _hand; }
    [[nodiscard]] Control* hand_holder() const { return _hand_holder; }
    [[nodiscard]] QList<TileView*> hand_tiles() const;
    [[nodiscard]] CenterInfo* center() const { return _center; }
    [[nodiscard]] Label* room_tag() const { return _room_tag; }
    [[nodiscard]] Button* auto_button() const { return _auto_btn; }
    [[nodiscard]] Button* dismiss_button() const { return _dismiss_btn; }
    [[nodiscard]] Button* exit_button() const { return _exit_btn; }
    [[nodiscard]] Control* auto_overlay() const { return _auto_overlay; }
    // What the board occupies, in board coordinates, for floating controls to keep out of;
    // with the hand, the selected tile reaches up by its lift.
    [[nodiscard]] QList<QRectF> obstacles(bool with_hand) const;
    // The four seat views: top, left, right, mine.
    [[nodiscard]] QList<SeatView*> seat_views() const;

    // The room tag's text; the tag keeps clear of the top plate.
    void set_room_tag(const QString& text);
    // The three buttons in a row at the top right, each at its own width (texts grow on phones).
    void place_buttons();
    void fit_room_tag();

Q_SIGNALS:
    // A press on one of my hand's tile views.
    void hand_tile_pressed(TileView* view);
    // A left-button press on the auto-play overlay.
    void auto_overlay_pressed();

private:
    void build();
    void empty_rows();
    void render_hand(const TableState& state, const BoardView& view);
    void fit_hand(int count, bool drawn);
    void place_river(const TableZone& zone);
    void render_backs(const TableZone& zone, int seat, const TableState& state, bool live);
    void render_melds(const TableZone& zone, int seat, const TableState& state, int my_seat);
    // Makes `row` hold exactly `count` tile views of `preset`: the first ones stay, surplus
    // ones leave from the end, new ones join at the end.
    QList<TileView*> sync_tile_count(Control* row, int count, const QString& preset);
    [[nodiscard]] const mahjong::PlayerBrief* player_at(const mahjong::RoomInfo* room,
                                                        int seat) const;

    QMap<int, TableZone> _zones;
    QHash<int, QString> _nick;
    QHash<Control*, QString> _meld_sig;
    int _seat_count = 0;
    int _selected_tile = 0;
    QPointer<TileView> _sel_view;
    int _drawn_gap_count = 0;
    bool _refill = false;  // a seek's render is due

    SeatView* _top_seat = nullptr;
    SeatView* _left_seat = nullptr;
    SeatView* _right_seat = nullptr;
    SeatView* _my_seat = nullptr;
    QMap<QString, TableZone> _by_kind;
    CenterInfo* _center = nullptr;
    Control* _hand_holder = nullptr;
    Control* _hand = nullptr;
    Control* _auto_overlay = nullptr;
    Label* _room_tag = nullptr;
    Button* _auto_btn = nullptr;
    Button* _dismiss_btn = nullptr;
    Button* _exit_btn = nullptr;
};
