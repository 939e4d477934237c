/*
 * Builds the board's pieces once and brings them in line with the table state at every render.
 * render gives seats their zones, fills the plates and the centre, then the hand, rivers, back
 * rows and melds, and ends by fitting the hand into the room my melds leave. Tile views are reused
 * from one render to the next, and melds are rebuilt only when their key changes. The selection is
 * a tile code plus the view that carries it, which mark_selection finds again after a change. tick
 * updates just the turn marks and the countdown, using the zones of the last render.
 */
#include "scenes/table/table_board.h"

#include "net/net.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/layout/table_space.h"
#include "scenes/table/views/center_info.h"
#include "scenes/table/views/meld_view.h"
#include "scenes/table/views/river_view.h"
#include "scenes/table/views/seat_view.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace mahjong;
using Nodes::named;

namespace {

// Takes left-button presses and reports them.
class PressPad : public Control {
public:
    PressPad(QGraphicsItem* parent, std::function<void()> on_press)
        : Control(parent), _on_press(std::move(on_press)) {}

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        // Presses of other buttons are accepted too, so the pad keeps them from the items beneath
        // it.
        event->accept();
        if (event->button() == Qt::LeftButton) _on_press();
    }

private:
    std::function<void()> _on_press;
};

// Where the plates stand, clear of the back rows, meld boxes and rivers of every seat count;
// each is anchored at the corner that stays put when phones zoom it.
constexpr qreal TOP_SEAT_RIGHT = 426;
constexpr qreal SIDE_SEAT_BOTTOM = 188;  // above the side melds and back rows
constexpr qreal MY_SEAT_BOTTOM = 578;    // above the hand's top on phones
constexpr qreal SEAT_MARGIN = 16;

// Seven tiles a line keeps the top and my rivers between the side rivers.
constexpr int RIVER_ROW = 7;
constexpr int RIVER_ROWS = 2;
constexpr int RIVER_COLS = 3;

constexpr QSize BACK_TILE{28, 40};

// Qt marks an item's area dirty on every transform call, even one that changes nothing.
void turn_to(QGraphicsItem* item, qreal degrees) {
    if (item->rotation() != degrees) item->setRotation(degrees);
}
void scale_to(QGraphicsItem* item, qreal k) {
    if (item->scale() != k) item->setScale(k);
}
void pivot_at(QGraphicsItem* item, const QPointF& p) {
    if (item->transformOriginPoint() != p) item->setTransformOriginPoint(p);
}

// The river relays itself out at every call; most renders leave its tiles as they were.
void show_tiles(RiverView* river, const QList<int>& codes) {
    const QList<TileView*>& shown = river->tiles();
    // Two empty lists count as the same, so clearing a river that is already clear costs no
    // layout.
    bool same = shown.size() == codes.size();
    for (int i = 0; same && i < codes.size(); ++i) same = shown[i]->code() == codes[i];
    if (!same) river->set_tiles(codes);
}

// A bare holder for rows of tiles and melds: it paints nothing of its own, and its mouse filter
// leaves presses to others.
Control* plain(const QString& name, QGraphicsItem* parent) {
    auto* c = named(new Control(parent), name);
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    c->setFlag(QGraphicsItem::ItemHasNoContents);
    return c;
}

// The key by which render_melds tells whether a box must be rebuilt. Anything new that changes how
// a box looks has to go in, or the old views would stay. Hex keeps the serialized bytes clear of
// the separator.
QString meld_sig(int laizi, int my_seat, const QString& kind, const QList<Meld>& melds) {
    QString sig = QStringLiteral("%1|%2|%3").arg(laizi).arg(my_seat).arg(kind);
    for (const Meld& m : melds)
        sig += QLatin1Char('|') +
               QString::fromLatin1(QByteArray::fromStdString(m.SerializeAsString()).toHex());
    return sig;
}

}  // namespace

TableBoard::TableBoard(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("Board"));
    set_mouse_filter(Control::MouseFilter::IGNORE);
    setFlag(ItemHasNoContents);
    resize(1280, 720);
    build();
}

TableBoard::~TableBoard() = default;

void TableBoard::build() {
    // Read once: the centre placed with it here is not moved later, so use_phone must be called
    // before the board is made.
    const bool phone = TableLayout::phone();
    auto seat = [this](const QString& name, QPointF at, QPointF anchor) {
        auto* v = named(new SeatView, name);
        v->set_zoom_anchor(anchor);
        v->setParentItem(this);
        v->setPos(at);
        return v;
    };
    // grow is 1 for a river that adds its lines downward or to the right, 0 for one that adds them
    // upward or to the left.
    auto river = [this](const QString& name, bool vertical, int grow, qreal turn) {
        auto* r = named(new RiverView(this), name);
        r->set_vertical(vertical);
        r->set_per_row(RIVER_ROW);
        r->set_grow_cross(grow);
        r->set_fit_rows(RIVER_ROWS);
        r->set_fit_cols(RIVER_COLS);
        r->set_tile_turn(turn);
        return r;
    };

    _center = named(new CenterInfo(this), QStringLiteral("Center"));
    _center->setPos(640 - CenterInfo::SIZE.width() / 2, TableLayout::center_top(phone));

    // Rivers grow away from the plates: the top one down, mine up, the side ones inward.
    RiverView* top_river = river(QStringLiteral("TopRiver"), false, 1, 90);
    RiverView* left_river = river(QStringLiteral("LeftRiver"), true, 1, 90);
    RiverView* right_river = river(QStringLiteral("RightRiver"), true, 0, -90);
    RiverView* my_river = river(QStringLiteral("MyRiver"), false, 0, 90);

    // Anchors are given in parts of the width and height: {1, 0} is the top right corner, {0, 1}
    // the bottom left. The places are left at the origin until the sizes can be read.
    _top_seat = seat(QStringLiteral("TopSeat"), {}, {1, 0});
    _left_seat = seat(QStringLiteral("LeftSeat"), {}, {0, 1});
    _right_seat = seat(QStringLiteral("RightSeat"), {}, {1, 1});
    _my_seat = seat(QStringLiteral("MySeat"), {}, {0, 1});
    for (SeatView* v : {_left_seat, _right_seat, _my_seat}) v->set_compact(true);
    // Read after set_compact, so that a size changed by it is the one used. The left plate's size
    // stands for all three compact plates.
    const QSizeF top = _top_seat->size(), side = _left_seat->size();
    _top_seat->setPos(TOP_SEAT_RIGHT - top.width(), 6);
    // Plates are placed by the edge that must hold: a side plate 60 px high gets y 128, so that
    // its bottom lies at 188.
    _left_seat->setPos(SEAT_MARGIN, SIDE_SEAT_BOTTOM - side.height());
    _right_seat->setPos(1280 - SEAT_MARGIN - side.width(), SIDE_SEAT_BOTTOM - side.height());
    _my_seat->setPos(76, MY_SEAT_BOTTOM - side.height());

    // My zone has no back row, so code that walks the zones must test backs before using it.
    _by_kind[QStringLiteral("my")] = {QStringLiteral("my"), _my_seat, nullptr,
                                      plain(QStringLiteral("MyMelds"), this), my_river};
    _by_kind[QStringLiteral("top")] = {QStringLiteral("top"), _top_seat,
                                       plain(QStringLiteral("TopBacks"), this),
                                       plain(QStringLiteral("TopMelds"), this), top_river};
    _by_kind[QStringLiteral("left")] = {QStringLiteral("left"), _left_seat,
                                        plain(QStringLiteral("LeftBacks"), this),
                                        plain(QStringLiteral("LeftMelds"), this), left_river};
    _by_kind[QStringLiteral("right")] = {QStringLiteral("right"), _right_seat,
                                         plain(QStringLiteral("RightBacks"), this),
                                         plain(QStringLiteral("RightMelds"), this), right_river};
    for (SeatView* v : seat_views()) v->hide();

    _hand_holder = plain(QStringLiteral("HandHolder"), this);
    _hand = plain(QStringLiteral("Hand"), _hand_holder);

    // Made after the hand, so it lies above it and takes the presses meant for the tiles while it
    // is shown.
    _auto_overlay = named(new PressPad(this, [this] { Q_EMIT auto_overlay_pressed(); }),
                          QStringLiteral("AutoOverlay"));
    auto* overlay_label =
        named(new Label(QStringLiteral("托管中"), _auto_overlay), QStringLiteral("OverlayLabel"));
    UIStyle::font(overlay_label, Palette::FONT_TITLE, 30);
    UIStyle::font_color(overlay_label, Palette::GOLD);
    overlay_label->set_alignment(Qt::AlignCenter);
    // fit_hand stretches the label over the whole overlay, so a press on it has to reach the pad.
    overlay_label->set_mouse_filter(Control::MouseFilter::PASS);
    _auto_overlay->hide();

    _room_tag = named(new Label(QString(), this), QStringLiteral("RoomTag"));
    UIStyle::font(_room_tag, Palette::FONT_BOLD, 13);
    UIStyle::font_color(_room_tag, Palette::IVORY);
    _room_tag->setPos(8, 8);

    for (auto [btn, name, text] :
         {std::tuple{&_exit_btn, QStringLiteral("ExitBtn"), QStringLiteral("退出")},
          std::tuple{&_dismiss_btn, QStringLiteral("DismissBtn"), QStringLiteral("解散")},
          std::tuple{&_auto_btn, QStringLiteral("AutoBtn"), QStringLiteral("托管")}}) {
        *btn = named(new Button(text, this), name);
        UIStyle::font(*btn, Palette::FONT_BOLD, 13);
        (*btn)->set_focusable(false);
        (*btn)->hide();
    }
    place_buttons();
}

// Works from the right edge leftward with the exit button outermost. With a gap of 10 and widths
// of 50 and 60 the first two would stand at x 1220 and 1150. Hidden buttons keep their place.
void TableBoard::place_buttons() {
    qreal right = 1280 - BUTTON_GAP;
    for (Button* b : {_exit_btn, _dismiss_btn, _auto_btn}) {
        const QSizeF size = b->effectiveSizeHint(Qt::PreferredSize);
        b->resize(size);
        right -= size.width();
        b->setPos(right, BUTTON_GAP);
        right -= BUTTON_GAP;
    }
}

// rel is the seat counted on from mine, which is 0. Two players face each other, three leave the
// top free, and four fill right, top and left in turn. Any other count, such as 5, gives an empty
// kind for the seats besides mine, and assign_zones leaves those off the board.
QString TableBoard::zone_kind(int rel, int count) {
    if (rel == 0) return QStringLiteral("my");
    if (count == 2 && rel == 1) return QStringLiteral("top");
    if (count == 3)
        return rel == 1 ? QStringLiteral("right") : rel == 2 ? QStringLiteral("left") : QString();
    if (count == 4) {
        static const QStringList kinds = {
            {}, QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("left")};
        return rel < 4 ? kinds[rel] : QString();
    }
    return {};
}

QList<SeatView*> TableBoard::seat_views() const {
    return {_top_seat, _left_seat, _right_seat, _my_seat};
}

// Read from the row each time, so no second list can fall out of step. The order is that of
// childItems, the same in which render_hand deals out codes from left to right.
QList<TileView*> TableBoard::hand_tiles() const {
    QList<TileView*> out;
    for (QGraphicsItem* child : _hand->childItems())
        if (auto* t = qgraphicsitem_cast<TileView*>(child)) out.append(t);
    return out;
}

// render takes names from this map, so it must be read again when the players change. Without a
// room the map is left empty and nick_of falls back to the seat names.
void TableBoard::read_players(const RoomInfo* room) {
    _nick.clear();
    if (!room) return;
    for (const PlayerBrief& p : room->players())
        _nick.insert(p.seat(), QString::fromStdString(p.nickname()));
}

// A seat without a player gets its seat name, and one outside SEAT_NAMES gets a question mark.
QString TableBoard::nick_of(int seat) const {
    if (auto it = _nick.find(seat); it != _nick.end()) return *it;
    if (seat >= 0 && seat < SEAT_NAMES.size()) return SEAT_NAMES[seat];
    return QStringLiteral("?");
}

const PlayerBrief* TableBoard::player_at(const RoomInfo* room, int seat) const {
    if (!room) return nullptr;
    for (const PlayerBrief& p : room->players())
        if (p.seat() == seat) return &p;
    return nullptr;
}

// _zones holds copies of the zone records, but their pointers lead to the same views as _by_kind,
// so a change through either shows in both.
void TableBoard::assign_zones(int seat_count, int my_seat) {
    _seat_count = seat_count;
    _zones.clear();
    for (int seat = 0; seat < seat_count; ++seat) {
        const QString kind = zone_kind(TableState::rel_seat(seat, my_seat, seat_count), seat_count);
        if (!kind.isEmpty()) _zones.insert(seat, _by_kind.value(kind));
    }
}

// Without a room nothing changes, and a pending refill stays pending.
void TableBoard::render(const TableState& state, const RoomInfo* room, const BoardView& view) {
    if (!room) return;
    // The state's own count wins, then the room's option, then 4, so the plates can be laid before
    // a round has begun.
    const int n = state.seat_count() > 0               ? state.seat_count()
                  : room->options().player_count() > 0 ? room->options().player_count()
                                                       : 4;
    assign_zones(n, view.my_seat);
    // Takes off any tint left on a river; the test spares a repaint where there is none.
    for (const TableZone& z : _by_kind)
        if (z.river->modulate() != QColor(Qt::white)) z.river->set_modulate(QColor(Qt::white));
    const bool in_play = state.round > 0;

    for (SeatView* v : seat_views()) {
        bool used = false;
        for (const TableZone& z : _zones) used = used || z.view == v;
        v->setVisible(used);
    }
    for (auto it = _zones.cbegin(); it != _zones.cend(); ++it) {
        const int seat = it.key();
        SeatView* v = it->view;
        const PlayerBrief* p = player_at(room, seat);
        // The zone stays assigned to a seat without a player, and its plate is shown empty.
        if (!p) {
            v->set_empty();
            continue;
        }
        v->set_player(nick_of(seat), seat, p->score());
        v->set_vip(p->vip());
        SeatView::Badges b;
        b.dealer = in_play && seat == state.dealer;
        // A seat past the end of its list counts as online and as not on auto-play, so a short
        // list puts no false mark on a plate.
        b.online = seat < state.online.size() ? state.online[seat] : true;
        b.auto_play = seat < state.auto_play.size() ? state.auto_play[seat] : false;
        b.escaped = p->escaped();
        v->set_badges(b);
    }
    // The top plate may have come or gone under the tag.
    fit_room_tag();

    _center->set_info(state.round, room->options().rounds(), state.dealer, state.laizi,
                      state.wall_left, SEAT_NAMES);
    _center->set_compass(n, view.my_seat, TableState::shown_turn(state, n));

    // Before the first round the rivers and the hand are cleared in any case, but the back rows
    // and melds only when forget_views asked for it.
    if (!in_play) {
        for (const TableZone& z : _by_kind) show_tiles(z.river, {});
        UIStyle::clear_children(_hand);
        select(0);
        // A seek to before the first round shows no rows the table had before it.
        if (_refill) empty_rows();
        _refill = false;
        return;
    }
    _refill = false;

    render_hand(state, view);
    for (auto it = _zones.cbegin(); it != _zones.cend(); ++it) {
        const int seat = it.key();
        show_tiles(it->river, seat < state.discards.size() ? state.discards[seat] : QList<int>());
        it->river->highlight_last(seat == view.hl_seat);
        // Placed after its tiles are set, because place_river aligns by the river's size.
        place_river(*it);
        if (it->backs) render_backs(*it, seat, state, view.live);
        render_melds(*it, seat, state, view.my_seat);
    }
    // A zone that no seat uses would otherwise keep tiles from a render with more seats.
    for (const TableZone& z : _by_kind) {
        bool used = false;
        for (const TableZone& u : _zones) used = used || u.river == z.river;
        if (!used) show_tiles(z.river, {});
    }
    // Comes last, since it reads the hand's width from render_hand and the places of my melds from
    // render_melds.
    fit_hand(int(hand_tiles().size()), view.drawn_tile > 0);

    const bool my_auto =
        view.my_seat >= 0 && view.my_seat < state.auto_play.size() && state.auto_play[view.my_seat];
    // A replay or an ended round leaves the hand uncovered even with auto-play on; the button's
    // text follows auto-play alone.
    _auto_overlay->setVisible(my_auto && !state.ended && view.live);
    _auto_btn->set_text(my_auto ? QStringLiteral("取消托管") : QStringLiteral("托管"));
}

void TableBoard::render_hand(const TableState& state, const BoardView& view) {
    const bool my_auto =
        view.my_seat >= 0 && view.my_seat < state.auto_play.size() && state.auto_play[view.my_seat];
    const bool may_discard = state.can(ACTION_DISCARD) && !my_auto;
    QList<int> tiles = state.my_hand(view.my_seat);
    // Moves one copy of the drawn tile to the end: 11, 12, 12, 13 with 12 drawn becomes 11, 12,
    // 13, 12. A drawn tile that is not in the hand changes nothing.
    if (view.drawn_tile > 0 && tiles.contains(view.drawn_tile)) {
        tiles.removeAt(tiles.indexOf(view.drawn_tile));
        tiles.append(view.drawn_tile);
    }
    // A selection lives only while a discard is allowed and the hand still holds that code.
    if (_selected_tile && (!may_discard || !tiles.contains(_selected_tile))) _selected_tile = 0;

    const bool phone = TableLayout::phone();
    const QString preset = TableLayout::hand_preset(phone);
    // Returns as many views as there are tiles, which keeps tiles[i] below in range.
    const QList<TileView*> views = sync_tile_count(_hand, int(tiles.size()), preset);
    for (int i = 0; i < views.size(); ++i) {
        TileView* t = views[i];
        const int code = tiles[i];
        // A view may have shown another tile before, so every property is set each time; one set
        // only in some cases would keep its old value.
        t->set_size_preset(preset);
        t->set_code(code);
        t->set_face_up(true);
        t->set_is_laizi(code == state.laizi && code > 0);
        t->set_dimmed(!may_discard && view.live);
        t->set_hover_lift(may_discard && view.live && !phone);
        t->set_ting_mark(may_discard && view.live && state.ting_for(code));
        // The gap sets the drawn tile apart from the others, so a hand of one tile gets none.
        const bool gap = view.drawn_tile > 0 && views.size() >= 2 && i == views.size() - 1 &&
                         code == view.drawn_tile;
        t->set_gap_left(gap ? int(TableLayout::DRAWN_GAP) : 0);
    }
    // Runs after the codes are set, because the selected view is matched by its code.
    mark_selection();

    // The row itself: the tiles side by side at the hand's spacing.
    const qreal sep = TableLayout::hand_sep(phone);
    qreal x = 0;
    for (TileView* t : views) {
        t->setPos(x, 0);
        x += t->preset_size().width() + t->gap_left() + sep;
    }
    // Takes off the spacing after the last tile. Three 78 px tiles with 4 px between them and a
    // drawn gap of 14 make 256, the width fit_hand also works out. An empty hand would give -4,
    // hence the floor of 0.
    _hand->resize(std::max<qreal>(0, x - sep), TableLayout::hand_tile(phone).height());
}

// Adds and drops at the end of the row, so the views that stay keep their places. The press is
// connected when a hand tile is made, so reusing the view does not connect it twice. New views
// hold code 0 until the caller sets one.
QList<TileView*> TableBoard::sync_tile_count(Control* row, int count, const QString& preset) {
    QList<TileView*> views;
    for (QGraphicsItem* child : row->childItems())
        if (auto* t = qgraphicsitem_cast<TileView*>(child)) views.append(t);
    while (views.size() > count) UIStyle::drop(views.takeLast());
    while (views.size() < count) {
        auto* t = new TileView(0, preset, row);
        if (row == _hand)
            connect(t, &TileView::pressed, this, [this, t] { Q_EMIT hand_tile_pressed(t); });
        views.append(t);
    }
    return views;
}

// The order top, left, right, mine carries through to the result, and hits returns the first
// overlap, so a change of order can change which blocker a search jumps past.
QList<QRectF> TableBoard::obstacles(bool with_hand) const {
    TableSpace::Sources src;
    for (const QString& kind : {QStringLiteral("top"), QStringLiteral("left"), QStringLiteral("right"),
                                QStringLiteral("my")}) {
        const TableZone& z = _by_kind[kind];
        for (TileView* t : z.river->tiles()) src.river_tiles << t;
        for (Control* box : {z.melds, z.backs})
            if (box && box->isVisible())
                for (QGraphicsItem* c : box->childItems()) src.melds_and_backs << c;
    }
    for (SeatView* v : {_top_seat, _left_seat, _right_seat, _my_seat}) src.seats << v;
    // A selected tile counts with its lift, so a control placed by these rectangles also stays
    // clear of the raised part.
    for (TileView* t : hand_tiles()) src.hand.append({t, t->selected() ? qreal(t->lift_px()) : 0.0});
    // The inverse takes scene positions back to the board's, so the result does not depend on how
    // the board is scaled or moved in the scene.
    return TableSpace::obstacles(sceneTransform().inverted(), src, with_hand);
}

TileView* TableBoard::selected_view() const {
    return _selected_tile ? _sel_view.data() : nullptr;
}

// A code of 0 or less clears the selection. The view is only a preference: mark_selection keeps it
// if it is in the hand and shows this code, and otherwise picks one itself.
void TableBoard::select(int code, TileView* view) {
    _selected_tile = std::max(code, 0);
    _sel_view = _selected_tile ? view : nullptr;
    mark_selection();
}

// Settles which view stands for the selected code and raises that one alone. With 11, 12, 12 in
// hand, 12 selected by code lifts the last tile; a pressed middle 12 stays the one lifted for as
// long as its view still shows 12.
void TableBoard::mark_selection() {
    const QList<TileView*> views = hand_tiles();
    if (!_selected_tile) {
        _sel_view = nullptr;
    } else if (!_sel_view || !views.contains(_sel_view.data()) ||
               _sel_view->code() != _selected_tile) {
        _sel_view = nullptr;
        // Searched from the end, so a drawn copy is preferred to one already held.
        for (auto it = views.crbegin(); it != views.crend(); ++it)
            if ((*it)->code() == _selected_tile) {
                _sel_view = *it;
                break;
            }
    }
    for (TileView* t : views) t->set_selected(_selected_tile && t == _sel_view);
}

// Gives the hand the room between my melds and HAND_RIGHT and shrinks it when that is too little.
// Without melds 1240 px are free. Fourteen tiles, one just drawn, need 1092 + 52 + 14 = 1158 on
// the desktop and stay at full size; on phones they need 1204 + 39 + 14 = 1257 and shrink to about
// 0.99.
void TableBoard::fit_hand(int count, bool drawn) {
    const bool phone = TableLayout::phone();
    const QSize tile = TableLayout::hand_tile(phone);
    const qreal sep = TableLayout::hand_sep(phone);
    qreal left = TableLayout::HAND_LEFT;
    for (QGraphicsItem* m : _by_kind[QStringLiteral("my")].melds->childItems()) {
        const auto* w = static_cast<QGraphicsWidget*>(m);
        // size() is the width before scaling, and my melds are drawn enlarged, so the scale has to
        // be counted. The meld box is never moved from the board's origin, so the child's x is
        // already a board x.
        left = std::max(left, m->x() + w->size().width() * m->scale() + HAND_MELD_GAP);
    }
    const qreal available = TableLayout::HAND_RIGHT - left;
    const qreal needed =
        count * tile.width() + std::max(count - 1, 0) * sep + (drawn ? TableLayout::DRAWN_GAP : 0);
    // The floor of 1 on needed avoids dividing by zero for an empty hand.
    const qreal k = std::min<qreal>(1, available / std::max<qreal>(needed, 1));
    _hand_holder->setPos(left, TableLayout::hand_top(phone));
    _hand_holder->resize(available, tile.height());
    // The pivot lies at the middle of the bottom edge, so a shrunken hand still stands on the line
    // y 700.
    pivot_at(_hand_holder, QPointF(available / 2, tile.height()));
    scale_to(_hand_holder, k);
    // Centred in its span; one that does not fit shrinks about the same centre.
    _hand->setPos((available - _hand->size().width()) / 2, 0);

    _auto_overlay->setPos(TableLayout::HAND_LEFT, TableLayout::hand_top(phone));
    _auto_overlay->resize(TableLayout::HAND_RIGHT - TableLayout::HAND_LEFT, tile.height());
    if (auto* label = Nodes::find<Label>(_auto_overlay, QStringLiteral("OverlayLabel")))
        label->resize(_auto_overlay->size());
}

// Each river holds the edge nearest its plate while it grows. For mine that is the bottom: on the
// desktop the hand's top at 594 less 4, 30 for the hint and 4 more gives 556, and on phones the
// same sum gives 532.
void TableBoard::place_river(const TableZone& zone) {
    RiverView* r = zone.river;
    const QSizeF s = r->size();
    if (zone.kind == QLatin1String("my"))
        r->setPos(TableLayout::RIVER_MY_CENTER_X - s.width() / 2,
                  TableLayout::river_my_bottom() - s.height());
    else if (zone.kind == QLatin1String("top"))
        r->setPos(TableLayout::RIVER_TOP_CENTER_X - s.width() / 2, TableLayout::RIVER_TOP_Y);
    else if (zone.kind == QLatin1String("left"))
        r->setPos(TableLayout::RIVER_LEFT_POS);
    else
        r->setPos(TableLayout::RIVER_RIGHT_EDGE - s.width(), TableLayout::RIVER_LEFT_POS.y());
}

// In live play the row shows only how many tiles a seat holds, all face down. In a replay the
// seat's hand gives the faces, and a tile without a code above 0 stays face down.
void TableBoard::render_backs(const TableZone& zone, int seat, const TableState& state, bool live) {
    const int count = seat >= 0 && seat < state.hands.size() ? int(state.hands[seat].size()) : 0;
    const QList<int> faces = live ? QList<int>() : state.my_hand(seat);
    const QList<TileView*> views = sync_tile_count(zone.backs, count, QStringLiteral("back_s"));
    const bool top = zone.kind == QLatin1String("top");
    // Centres the top row: 13 tiles span 12 * 30 + 28 = 388, so the first stands at x 446.
    const qreal span = (count - 1) * TableLayout::TOP_BACK_STEP + BACK_TILE.width();
    for (int i = 0; i < views.size(); ++i) {
        TileView* t = views[i];
        const int face = i < faces.size() ? faces[i] : 0;
        t->set_mouse_filter(Control::MouseFilter::IGNORE);
        t->set_face_up(face > 0);
        t->set_code(face);
        t->set_is_laizi(face > 0 && face == state.laizi);
        if (top) {
            turn_to(t, 0);
            t->setPos(TableLayout::TOP_BACK_CENTER_X - span / 2 + TableLayout::TOP_BACK_STEP * i,
                      TableLayout::TOP_BACK_Y);
            continue;
        }
        const bool left = zone.kind == QLatin1String("left");
        const QPointF half(BACK_TILE.width() / 2.0, BACK_TILE.height() / 2.0);
        const QPointF centre(
            left ? TableLayout::LEFT_BACK_CENTER_X : TableLayout::RIGHT_BACK_CENTER_X,
            TableLayout::SIDE_BACK_TOP + 14 + TableLayout::SIDE_BACK_STEP * i);
        // Turning about the middle keeps the tile's centre where it is put. The first tile on the
        // left has its centre at (36, 204) and is set at (22, 184); once turned it is 40 wide and
        // 28 high, so its top lies at 190. The step of 26 lets neighbours overlap by 2 px.
        pivot_at(t, half);
        turn_to(t, left ? 90 : -90);
        t->setPos(centre - half);
    }
}

void TableBoard::render_melds(const TableZone& zone, int seat, const TableState& state,
                              int my_seat) {
    const QList<Meld> melds =
        seat >= 0 && seat < state.melds.size() ? state.melds[seat] : QList<Meld>();
    const QString sig = meld_sig(state.laizi, my_seat, zone.kind, melds);
    // The same key means the same melds, so the views and whatever was set on them stay untouched.
    if (_meld_sig.value(zone.melds) == sig) return;
    _meld_sig[zone.melds] = sig;
    UIStyle::clear_children(zone.melds);
    QList<MeldView*> views;
    for (const Meld& m : melds) {
        auto* v = new MeldView(zone.melds);
        v->set_meld(m);
        views.append(v);
    }
    if (zone.kind == QLatin1String("top")) {
        qreal right = TableLayout::TOP_MELD_RIGHT;
        // Placed from the last meld leftward, so they read in order and end at 1140. Widths of 100
        // and 120 put the second at 1020 and the first at 912.
        for (int i = int(views.size()) - 1; i >= 0; --i) {
            views[i]->setPos(right - views[i]->size().width(), TableLayout::TOP_MELD_Y);
            right -= views[i]->size().width() + TableLayout::TOP_MELD_STEP;
        }
    } else if (zone.kind == QLatin1String("left") || zone.kind == QLatin1String("right")) {
        for (int i = 0; i < views.size(); ++i) {
            const qreal y = TableLayout::SIDE_MELD_TOP + TableLayout::SIDE_MELD_ROW * i;
            const qreal x = zone.kind == QLatin1String("left")
                                ? TableLayout::LEFT_MELD_X
                                : TableLayout::RIGHT_MELD_RIGHT - views[i]->size().width();
            views[i]->setPos(x, y);
        }
    } else {
        const qreal k = TableLayout::my_meld_scale();
        qreal x = TableLayout::MY_MELD_X;
        for (MeldView* v : views) {
            v->setScale(k);
            // A scaled view grows from its top left corner, so place and step both use the scaled
            // size: a meld 60 px high at 1.15 takes 69 and stands at y 631.
            v->setPos(x, TableLayout::MY_MELD_BOTTOM - v->size().height() * k);
            x += v->size().width() * k + MELD_GAP;
        }
    }
}

void TableBoard::forget_views() {
    // The rows keep their views for the render that follows, which sets all they show, so a
    // seek makes and frees no tile view it can reuse; a box whose melds are the same stays as
    // it is. Only what a cue may have left on them goes.
    for (const TableZone& z : _by_kind)
        for (Control* row : {z.backs, z.melds})
            if (row)
                for (QGraphicsItem* child : row->childItems()) {
                    child->setOpacity(1);
                    // Melds are left at their scale, because mine are drawn enlarged and a box
                    // with an unchanged key is not laid out again.
                    if (row == z.backs) scale_to(child, 1);
                }
    // Holds until the next render that has a room, which empties the rows if no round has begun.
    _refill = true;
}

void TableBoard::empty_rows() {
    for (const TableZone& z : _by_kind) {
        if (z.backs) UIStyle::clear_children(z.backs);
        UIStyle::clear_children(z.melds);
    }
    // Must go together with the boxes: with an old key left behind, a render of the same melds
    // would find nothing to do and leave the box empty.
    _meld_sig.clear();
}

// Runs between renders and touches no tiles. The zones and the seat count are those of the last
// render, so a new state has to be rendered first.
void TableBoard::tick(const TableState& state, const BoardView& view, qint64 now_ms,
                      int turn_total_ms) {
    const int n = _seat_count;
    const int shown = TableState::shown_turn(state, n);
    // Within a day either way: the deadline comes off the wire and may lie anywhere.
    constexpr qint64 DAY_MS = 24 * 3600 * 1000;
    const qint64 left = std::clamp<qint64>(Net::pinned_difference(state.deadline_ms, now_ms), -DAY_MS, DAY_MS);
    for (auto it = _zones.cbegin(); it != _zones.cend(); ++it) {
        const bool active = it.key() == shown && !state.ended;
        // A ratio of -1 means no time to show, as while claims are open, without a deadline or in
        // a replay.
        double ratio = -1;
        bool urgent = false;
        if (active && !state.claiming && state.deadline_ms > 0 && view.live) {
            urgent = left < URGENT_MS;
            // 5000 ms left of 20000 gives 0.25, and more time than the total gives 1. The floor of
            // 1 guards against a total of 0.
            ratio = std::clamp(double(left) / std::max(turn_total_ms, 1), 0.0, 1.0);
        }
        it->view->set_turn(active, ratio, urgent);
    }
    // The centre goes on counting while claims are open, unlike the plates. Seconds are rounded
    // up, so 2001 ms shows 3 and 0 appears only when the time is up.
    if (view.live && !state.ended && state.turn_seat >= 0 && state.deadline_ms > 0)
        _center->set_countdown(int(std::ceil(std::max<qint64>(left, 0) / 1000.0)),
                               left < URGENT_MS);
    else
        _center->set_countdown(-1, false);
}

void TableBoard::set_room_tag(const QString& text) {
    _room_tag->set_text(text);
    // Sized to the new text first, because fit_room_tag tests the tag's rectangle against the
    // plate.
    _room_tag->resize(_room_tag->effectiveSizeHint(Qt::PreferredSize));
    fit_room_tag();
}

// Starts from the home corner each time, so the tag goes back once the top plate is hidden or no
// longer in the way.
void TableBoard::fit_room_tag() {
    _room_tag->setPos(8, 8);
    if (!_top_seat->isVisible()) return;
    const QRectF tag = _room_tag->sceneBoundingRect();
    const QRectF seat = _top_seat->sceneBoundingRect();
    // The test compares scene rectangles, but the move is in board coordinates. size() leaves out
    // the plate's zoom, so the scale is multiplied in to put the tag 4 px under the plate as
    // drawn.
    if (tag.intersects(seat))
        _room_tag->setY(_top_seat->y() + _top_seat->size().height() * _top_seat->scale() + 4);
}
