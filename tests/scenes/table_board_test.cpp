// The table's board drawn from the model: zones and plates by seat count, my hand with its
// drawn tile, meld boxes kept until they change, the hand's fit beside my melds, the turn
// timers, and pictures of a mid-round board for every seat count and for phones.
#include "scenes/table/table_board.h"

#include "scenes/common/tile_view.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/views/center_info.h"
#include "scenes/table/views/meld_view.h"
#include "scenes/table/views/river_view.h"
#include "scenes/table/views/seat_view.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "support/services_rig.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"

#include <QDir>
#include <QTest>

#include <limits>
#include <memory>

using namespace mahjong;

namespace {

// Sets only the type and the tiles, in the order given; a caller that needs other meld fields must
// add them itself.
Meld meld_of(MeldType type, const QList<int>& codes) {
    Meld m;
    m.set_type(type);
    for (int c : codes) m.add_tiles(c);
    return m;
}

// Works for one to four seats, because the nickname list has four entries and is indexed by seat.
RoomInfo room_of(int seats) {
    RoomInfo room;
    room.set_room_id("384721");
    room.set_state(RS_PLAYING);
    room.set_current_round(2);
    room.mutable_options()->set_player_count(seats);
    room.mutable_options()->set_rounds(4);
    const QStringList nicks = {QStringLiteral("青山"), QStringLiteral("白云飞"),
                               QStringLiteral("小明"), QStringLiteral("龙井茶")};
    for (int s = 0; s < seats; ++s) {
        PlayerBrief* p = room.add_players();
        p->set_seat(s);
        p->set_nickname(nicks[s].toStdString());
        // Gives -500, 500, 1500 and 2500 for seats 0 to 3, so the plates are drawn with a negative
        // score as well as positive ones.
        p->set_score(1000 * (s + 1) - 1500);
        p->set_vip(s == 1);
    }
    return room;
}

// A round well under way: rivers, melds and hidden hands at every seat, my turn to discard.
TableState mid_round(int seats, int me) {
    // Callers change single fields of this state afterwards. Several tests count on its numbers:
    // the deadline of 12 s, wild tile 25, and hands of 7 or 10 hidden tiles.
    TableState st;
    st.reset(seats);
    st.round = 2;
    // With two to four seats this is seat 1. The remainder matters only for a single seat, where
    // it gives 0.
    st.dealer = 1 % seats;
    st.laizi = 25;
    st.wall_left = 41;
    st.turn_seat = me;
    st.deadline_ms = 12'000;
    st.allowed.append(AllowedAction());
    st.allowed.last().set_action(ACTION_DISCARD);
    const QList<int> river = {11, 23, 35, 41, 45, 19, 27, 33, 46, 12, 38, 44, 16, 29, 47};
    for (int s = 0; s < seats; ++s) {
        // The start slides by one tile per seat and the length grows by two, so rivers differ in
        // content and size. Seats 0, 1 and 2 get 9, 11 and 13 tiles; seat 3 asks for 15 from index
        // 3, but only 12 are left and mid() stops there.
        st.discards[s] = river.mid(s, 9 + 2 * s);
        // Code 0 is a hidden tile. Seat 1 has two melds and seven tiles, the even seats one kong
        // and ten, so each comes to 13 when a kong counts as three.
        st.hands[s] = QList<int>(s == 1 ? 7 : 10, 0);
        if (s % 2 == 1)
            st.melds[s] = {meld_of(MELD_PONG, {45, 45, 45}), meld_of(MELD_CHOW, {21, 22, 23})};
        else
            st.melds[s] = {meld_of(MELD_KONG_OPEN, {17, 17, 17, 17})};
    }
    // Replaces what the loop gave my seat, so this must come after it; my river stays as the loop
    // made it. Eleven tiles and a pong make 14, a hand that is due to discard, and the two 25s are
    // wild.
    st.hands[me] = {11, 12, 13, 24, 26, 32, 33, 34, 39, 25, 25};
    st.melds[me] = {meld_of(MELD_PONG, {43, 43, 43})};
    return st;
}

// The tile's face as drawn, without its shadow.
QRectF tile_box(const TileView* t) {
    // The box starts after gap_left, so the space in front of a drawn tile is not counted as part
    // of the tile.
    return t->mapRectToScene(QRectF(QPointF(t->gap_left(), 0), QSizeF(t->preset_size())));
}

// Turns the codes into strings so that a failed comparison can be set against a plain QStringList,
// in view order.
QStringList codes(const QList<TileView*>& views) {
    QStringList out;
    for (TileView* t : views) out << QString::number(t->code());
    return out;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, and each QFETCH must name a column exactly as it was added there.
class TableBoardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServicesRig> _rig;
    // Child of the stage's root and parent of the board, so deleting it deletes the board too.
    Control* _felt = nullptr;
    // Not owned here. It points to a new object after each make_board, so views taken from the
    // board before that call must not be used after it.
    TableBoard* _board = nullptr;

    // Also called in the middle of a test to get a board built under another layout. Deleting the
    // old felt first keeps two boards from standing on one stage; on the first call the pointer is
    // null and the delete does nothing.
    void make_board() {
        delete _felt;
        _felt = new ColorRect(Palette::FELT, _rig->stage().root());
        _felt->set_theme(Themes::dark());
        _felt->resize(1280, 720);
        _board = new TableBoard(_felt);
    }
    // Callers may pass temporaries for the state and the room. They live until the calling
    // statement ends, which covers the tick here but no later one.
    void render(const TableState& st, const RoomInfo& room, BoardView view) {
        _board->render(st, &room, view);
        _rig->tick();
    }
    // Returns the views themselves, so two results are equal only if the box holds the same
    // objects in the same order. The named box must exist, as its children are read at once.
    [[nodiscard]] QList<MeldView*> melds_in(const QString& box) const {
        QList<MeldView*> out;
        for (QGraphicsItem* c : Nodes::find<Control>(_board, box)->childItems())
            if (auto* m = qgraphicsitem_cast<MeldView*>(c)) out << m;
        return out;
    }
    // Every box the board shows, on the board: hand tiles, melds, backs, rivers and plates.
    [[nodiscard]] QList<QPair<QString, QRectF>> occupied() const {
        // Boxes of one group share a name, which lets the overlap check skip neighbours within a
        // hand, river or row. Other names start with the zone's kind, so different zones never
        // share one.
        QList<QPair<QString, QRectF>> out;
        for (TileView* t : _board->hand_tiles()) out.append({"hand", tile_box(t)});
        for (const TableZone& z : _board->zones()) {
            out.append({z.kind + " plate", z.view->sceneBoundingRect()});
            if (!z.river->tiles().isEmpty())
                out.append({z.kind + " river", z.river->sceneBoundingRect()});
            for (QGraphicsItem* m : z.melds->childItems())
                out.append({z.kind + " meld", m->sceneBoundingRect()});
            // A zone without a back row, such as my own, has a null pointer here. The cast below
            // relies on a back row having no children but tile views.
            if (z.backs)
                for (QGraphicsItem* t : z.backs->childItems())
                    out.append({z.kind + " backs", tile_box(static_cast<TileView*>(t))});
        }
        out.append({"center", _board->center()->sceneBoundingRect()});
        return out;
    }

private Q_SLOTS:
    void init() {
        _rig = std::make_unique<ServicesRig>();
        // The layout switch is shared by the whole program, so it is set before the board is built
        // and does not depend on the test that ran before.
        TableLayout::use_phone(false);
        make_board();
    }
    void cleanup() {
        // The felt goes before the rig. The rig's stage holds it as a child and would delete it
        // too, leaving this pointer to be deleted a second time; clearing it also makes the next
        // make_board start from null.
        delete _felt;
        _felt = nullptr;
        _rig.reset();
        TableLayout::use_phone(false);
    }

    void zones_and_plates_data() {
        QTest::addColumn<int>("seats");
        QTest::addColumn<int>("me");
        // The kind follows from the distance to my seat, going round: the next seat is right, the
        // previous one left, and the opposite one top. With three seats and me at 2, seat 0 is one
        // step on, so right, and seat 1 is two steps on, so left.
        QTest::addColumn<QStringList>("kinds");   // by absolute seat
        QTest::addColumn<QStringList>("plates");  // shown: top, left, right, mine
        QTest::newRow("2 seats") << 2 << 1 << QStringList{"top", "my"}
                                 << QStringList{"1", "0", "0", "1"};
        QTest::newRow("3 seats") << 3 << 0 << QStringList{"my", "right", "left"}
                                 << QStringList{"0", "1", "1", "1"};
        QTest::newRow("3 seats, me last")
            << 3 << 2 << QStringList{"right", "left", "my"} << QStringList{"0", "1", "1", "1"};
        QTest::newRow("4 seats") << 4 << 1 << QStringList{"left", "my", "right", "top"}
                                 << QStringList{"1", "1", "1", "1"};
    }
    void zones_and_plates() {
        QFETCH(int, seats);
        QFETCH(int, me);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, plates);
        RoomInfo room = room_of(seats);
        // The room still says how many seats there are, but has one player fewer. In the rows "2
        // seats" and "3 seats, me last" the seat without a player is my own; its plate must still
        // be visible, only empty.
        room.mutable_players()->RemoveLast();  // the last seat is not taken yet
        render(mid_round(seats, me), room, {.my_seat = me});

        QStringList got;
        // value() gives a default zone for a seat that is not there, so a lost zone shows up as an
        // empty kind in the comparison instead of ending the run.
        for (int s = 0; s < seats; ++s) got << _board->zones().value(s).kind;
        QCOMPARE(got, kinds);
        QStringList shown;
        for (SeatView* v : _board->seat_views()) shown << QString::number(v->isVisible());
        QCOMPARE(shown, plates);
        for (int s = 0; s < seats; ++s) {
            SeatView* v = _board->zones().value(s).view;
            QCOMPARE(v->is_empty(), s == seats - 1);
            // An empty plate is not asked for its seat or dealer mark. With two seats the dealer
            // is seat 1, the empty one, so only the absence of a mark at seat 0 is checked.
            if (s == seats - 1) continue;
            QCOMPARE(v->seat(), s);
            QCOMPARE(v->shows_dealer(), s == 1 % seats);
        }
        // Each river stands where its kind puts it.
        for (const TableZone& z : _board->zones()) {
            const QRectF r = z.river->sceneBoundingRect();
            if (z.kind == "my") QCOMPARE(r.bottom(), TableLayout::river_my_bottom());
            if (z.kind == "top") QCOMPARE(r.top(), TableLayout::RIVER_TOP_Y);
            if (z.kind == "left") QCOMPARE(r.topLeft(), TableLayout::RIVER_LEFT_POS);
            if (z.kind == "right") QCOMPARE(r.right(), TableLayout::RIVER_RIGHT_EDGE);
        }
        // Back rows hold one hidden tile per tile of the seat's hand; mine has none.
        for (auto it = _board->zones().cbegin(); it != _board->zones().cend(); ++it) {
            if (!it->backs) continue;
            // The key is the absolute seat, and mid_round gives seat 1 seven tiles and the others
            // ten.
            QCOMPARE(it->backs->childItems().size(), it.key() == 1 ? 7 : 10);
        }
        QCOMPARE(_board->center()->round_text().isEmpty(), false);
    }

    void room_tag_data() {
        QTest::addColumn<int>("seats");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("y");
        const QString tag = QStringLiteral("房号 384721 · 第 2/4 局");
        const QString long_tag = tag + QStringLiteral(" · 好友房 · 文山翻鸡");
        QTest::newRow("short") << 4 << tag << 8.0;
        // With a plate at the top, the long text moves down to 74, while the short one stays at 8.
        // Three seats show no top plate, so there the same long text stays at 8 too.
        QTest::newRow("over the top plate") << 4 << long_tag << 6.0 + 64 + 4;
        QTest::newRow("no top plate") << 3 << long_tag << 8.0;
    }
    void room_tag() {
        QFETCH(int, seats);
        QFETCH(QString, text);
        QFETCH(qreal, y);
        // The tag is set before the plates are shown, as the room render does.
        _board->set_room_tag(text);
        render(mid_round(seats, 0), room_of(seats), {.my_seat = 0});
        QCOMPARE(_board->room_tag()->pos(), QPointF(8, y));
        QCOMPARE(_board->room_tag()->text(), text);
    }

    // The hand is given unsorted. For a drawn 13 in 13, 11, 13, 25, 12, one 13 is taken out, the
    // rest sorted to 11, 12, 13, 25, and the drawn one set last with a gap of 14. A lone tile gets
    // no gap, and a drawn tile of 0 means no draw.
    void drawn_tile_data() {
        QTest::addColumn<QList<int>>("hand");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("gap");  // gap_left of the last view
        QTest::newRow("copy already held") << QList<int>{13, 11, 13, 25, 12} << 13
                                           << QStringList{"11", "12", "13", "25", "13"} << 14;
        QTest::newRow("single tile") << QList<int>{16} << 16 << QStringList{"16"} << 0;
        QTest::newRow("no draw") << QList<int>{25, 11, 13} << 0 << QStringList{"11", "13", "25"}
                                 << 0;
    }
    void drawn_tile() {
        QFETCH(QList<int>, hand);
        QFETCH(int, drawn);
        QFETCH(QStringList, shown);
        QFETCH(int, gap);
        TableState st = mid_round(4, 0);
        st.hands[0] = hand;
        render(st, room_of(4), {.my_seat = 0, .drawn_tile = drawn});
        const QList<TileView*> views = _board->hand_tiles();
        QCOMPARE(codes(views), shown);
        QCOMPARE(views.last()->gap_left(), gap);
        for (int i = 0; i + 1 < views.size(); ++i) QCOMPARE(views[i]->gap_left(), 0);
        // Wild tiles carry their mark; a live hand on my turn may be discarded from.
        for (TileView* t : views) {
            QCOMPARE(t->is_laizi(), t->code() == 25);
            // Undimmed needs the state mid_round sets up: the turn is mine and discarding is among
            // the allowed actions.
            QVERIFY(!t->dimmed());
        }
        // The next render without the hint reuses the views and closes the gap.
        render(st, room_of(4), {.my_seat = 0});
        // Compares pointers, not codes. In the first row the order becomes 11, 12, 13, 13, 25, so
        // a view is reused by its place in the row and may now show another tile.
        QCOMPARE(_board->hand_tiles(), views);
        QCOMPARE(views.last()->gap_left(), 0);
    }

    void melds_keep_identity() {
        TableState st = mid_round(4, 0);
        const RoomInfo room = room_of(4);
        render(st, room, {.my_seat = 0});
        // After a rebuild these pointers may point to deleted views. They are kept only to be
        // compared and must not be dereferenced from then on.
        const QList<MeldView*> top = melds_in("TopMelds"), right = melds_in("RightMelds");
        QCOMPARE(top.size(), 1);
        QCOMPARE(right.size(), 2);

        // A new meld of the right seat rebuilds its box only.
        st.melds[1].append(meld_of(MELD_KONG_CLOSED, {0, 0, 0, 0}));
        render(st, room, {.my_seat = 0});
        QCOMPARE(melds_in("TopMelds"), top);
        QCOMPARE(melds_in("RightMelds").size(), 3);
        QVERIFY(!melds_in("RightMelds").contains(right.first()));
        const QList<MeldView*> right3 = melds_in("RightMelds"), mine = melds_in("MyMelds");

        // Renders without a change keep every view.
        render(st, room, {.my_seat = 0, .hl_seat = 2});
        QCOMPARE(melds_in("RightMelds"), right3);
        QCOMPARE(melds_in("MyMelds"), mine);

        // A new wild tile rebuilds every box.
        st.laizi = 43;
        render(st, room, {.my_seat = 0});
        for (MeldView* m : melds_in("TopMelds") + melds_in("RightMelds") + melds_in("MyMelds"))
            QVERIFY(!(top + right3 + mine).contains(m));
        QCOMPARE(melds_in("MyMelds").size(), 1);

        // Round 0 empties rivers and hand but leaves melds and back rows.
        const QList<MeldView*> kept = melds_in("TopMelds");
        // The state still holds the hands and discards, so it is the round number alone that
        // empties the rivers and my hand.
        st.round = 0;
        render(st, room, {.my_seat = 0});
        QCOMPARE(melds_in("TopMelds"), kept);
        QVERIFY(_board->hand_tiles().isEmpty());
        for (const TableZone& z : _board->zones()) QVERIFY(z.river->tiles().isEmpty());
        QVERIFY(!Nodes::find<Control>(_board, "TopBacks")->childItems().isEmpty());
    }

    // A replay seek refills the back rows and meld boxes from the model: the rows show what the
    // new state holds (faces open, as a replay shows them), what a cue left on a back tile is
    // gone, and a seek to before the first round leaves no row of the old board.
    void seek_refills_rows_data() {
        QTest::addColumn<int>("round");
        QTest::addColumn<int>("backs");  // top row after the seek
        // A 1 swaps the right seat's melds for a single pong; any other value leaves the two from
        // mid_round in the state. The 0 in the last row is therefore purely a result: the model
        // still has melds, and the box must be empty all the same.
        QTest::addColumn<int>("melds");  // right box after the seek
        QTest::newRow("same round, fewer tiles") << 2 << 4 << 2;
        QTest::newRow("another round, more tiles") << 3 << 13 << 1;
        QTest::newRow("before the first round") << 0 << 0 << 0;
    }
    void seek_refills_rows() {
        QFETCH(int, round);
        QFETCH(int, backs);
        QFETCH(int, melds);
        const RoomInfo room = room_of(4);
        const BoardView replay{.my_seat = 0, .live = false};
        render(mid_round(4, 0), room, replay);
        auto* top = Nodes::find<Control>(_board, "TopBacks");
        QCOMPARE(top->childItems().size(), 10);
        top->childItems().first()->setOpacity(0);  // a deal cue's fade, cut short

        TableState st = mid_round(4, 0);
        st.round = round;
        st.hands[2] = QList<int>(backs, 0);
        // Runs through 11 to 19 and starts again, so thirteen tiles end with 11 to 14. No code is
        // 0, so each tile has a face to show.
        for (int i = 0; i < backs; ++i) st.hands[2][i] = 11 + i % 9;
        st.melds[1] = melds == 1 ? QList<Meld>{meld_of(MELD_PONG, {19, 19, 19})} : st.melds[1];
        // Has to come before the render. Without it a render keeps meld views that did not change,
        // and round 0 leaves melds and back rows standing, as melds_keep_identity checks.
        _board->forget_views();
        render(st, room, replay);

        QList<TileView*> shown;
        // The row's container was found before the seek and is read again here, so the seek may
        // change its children but must not replace the container.
        for (QGraphicsItem* c : top->childItems()) shown << static_cast<TileView*>(c);
        QCOMPARE(shown.size(), backs);
        for (int i = 0; i < backs; ++i) {
            QCOMPARE(shown[i]->code(), st.my_hand(2)[i]);
            QVERIFY(shown[i]->shows_face());
            QCOMPARE(shown[i]->opacity(), 1.0);
        }
        const QList<MeldView*> right = melds_in("RightMelds");
        QCOMPARE(right.size(), melds);
        if (melds == 1) QCOMPARE(right.first()->tiles().first()->code(), 19);
        if (round == 0) QVERIFY(melds_in("MyMelds").isEmpty() && melds_in("TopMelds").isEmpty());
    }

    void hand_fit_with_three_melds_data() {
        QTest::addColumn<bool>("phone");
        QTest::newRow("desktop") << false;
        QTest::newRow("phone") << true;
    }
    void hand_fit_with_three_melds() {
        QFETCH(bool, phone);
        TableLayout::use_phone(phone);
        // The board made in init was built for the desktop layout, so it is built again once the
        // switch is set.
        make_board();
        TableState st = mid_round(4, 0);
        st.melds[0] = {meld_of(MELD_PONG, {43, 43, 43}), meld_of(MELD_CHOW, {31, 32, 33}),
                       meld_of(MELD_KONG_OPEN, {19, 19, 19, 19})};
        // Five tiles go with three melds, a kong counting as three: 9 + 5 = 14, a full hand with
        // its drawn tile.
        st.hands[0] = {11, 12, 13, 14, 15};
        render(st, room_of(4), {.my_seat = 0, .drawn_tile = 15});

        const QList<MeldView*> mine = melds_in("MyMelds");
        QCOMPARE(mine.size(), 3);
        const qreal k = TableLayout::my_meld_scale(phone);
        for (MeldView* m : mine) {
            QCOMPARE(m->scale(), k);
            QCOMPARE(m->sceneBoundingRect().bottom(), TableLayout::MY_MELD_BOTTOM);
        }
        const qreal melds_right = mine.last()->sceneBoundingRect().right();
        Control* holder = _board->hand_holder();
        QCOMPARE(holder->x(), melds_right + 14);
        QCOMPARE(holder->y(), TableLayout::hand_top(phone));
        QCOMPARE(holder->scale(), 1.0);
        // The hand fits and stays clear of the melds.
        for (TileView* t : _board->hand_tiles())
            QVERIFY(t->sceneBoundingRect().left() >= melds_right + 14);

        // Fourteen tiles after three melds do not fit: the row shrinks about its bottom centre.
        st.hands[0] = {11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 26, 27};
        render(st, room_of(4), {.my_seat = 0, .drawn_tile = 27});
        const qreal available = TableLayout::HAND_RIGHT - holder->x();
        const QSize tile = TableLayout::hand_tile(phone);
        // Fourteen widths, the 13 spaces between them, and one extra gap, since only the drawn 27
        // stands apart. The melds have not changed, so the holder keeps its x and the width up to
        // HAND_RIGHT is what the row must shrink to.
        const qreal needed =
            14 * tile.width() + 13 * TableLayout::hand_sep(phone) + TableLayout::DRAWN_GAP;
        QVERIFY(holder->scale() < 1);
        QCOMPARE(holder->scale(), available / needed);
        // The pivot is the middle of the free width, not of the unscaled row. A row centred there
        // sticks out equally at both ends and, once scaled by available / needed, just fills the
        // space; with the pivot at tile height, its bottom edge does not move.
        QCOMPARE(holder->pivot(), QPointF(available / 2, tile.height()));
        const QList<TileView*> views = _board->hand_tiles();
        QVERIFY(views.first()->sceneBoundingRect().left() >= melds_right + 14 - 0.5);
        QVERIFY(views.last()->sceneBoundingRect().right() <= TableLayout::HAND_RIGHT + 0.5);
        QCOMPARE(views.first()->sceneBoundingRect().bottom(), TableLayout::HAND_BOTTOM);
    }

    void turn_timers() {
        TableState st = mid_round(4, 0);
        const RoomInfo room = room_of(4);
        render(st, room, {.my_seat = 0});
        // Time is passed in, so no real clock is involved: 12'000 - 9'000 leaves 3 s of a 15 s
        // turn, a ratio of 0.2, which counts as urgent.
        _board->tick(st, {.my_seat = 0}, 9'000, 15'000);
        SeatView* mine = _board->zones().value(0).view;
        QVERIFY(mine->active());
        QCOMPARE(mine->ratio(), 3000.0 / 15000);
        QVERIFY(mine->urgent());
        QCOMPARE(_board->center()->seconds(), 3);

        // My discard opens a claim window: the next seat is lit without an arc, and the centre
        // counts down the deadline of the latest turn.
        st.discards[0].append(39);
        st.hands[0].removeOne(39);
        st.last_discard = 39;
        st.last_discard_seat = 0;
        // The turn seat is still mine in this state, so the open claim must take precedence over
        // it when the lit plate is chosen.
        st.claiming = true;
        st.claim_from = 0;
        st.allowed.clear();
        st.deadline_ms = 20'000;
        render(st, room, {.my_seat = 0, .hl_seat = 0});
        _board->tick(st, {.my_seat = 0}, 9'000, 15'000);
        SeatView* next = _board->zones().value(1).view;
        QVERIFY(!mine->active());
        QVERIFY(next->active());
        // A ratio of -1 means a lit ring without an arc, and so never urgent, while the centre
        // still counts 20 - 9 = 11 s.
        QCOMPARE(next->ratio(), -1.0);
        QVERIFY(!next->urgent());
        QCOMPARE(_board->center()->seconds(), 11);
        QVERIFY(!_board->center()->urgent());
        // The mark comes from hl_seat = 0 in the render above, which lights the newest tile in my
        // river, the 39 just added.
        QVERIFY(_board->zones().value(0).river->last_tile_view()->highlight());
        // Not my turn: the hand is dimmed.
        for (TileView* t : _board->hand_tiles()) QVERIFY(t->dimmed());

        // A replay shows rings without arcs and no countdown.
        st.claiming = false;
        st.turn_seat = 2;
        // Only tick runs here, with no render before it, so tick alone must move the ring to seat
        // 2 and clear the count, although a deadline is still set.
        _board->tick(st, {.my_seat = 0, .live = false}, 9'000, 15'000);
        QCOMPARE(_board->zones().value(2).view->ratio(), -1.0);
        QCOMPARE(_board->center()->seconds(), -1);
    }

    // The deadline comes off the wire: one far in the past shows no count, one at the end of the range counts a day.
    void turn_timers_past_the_range_data() {
        QTest::addColumn<qint64>("deadline_ms");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("urgent");
        // Subtracting the current time from the smallest value would overflow, so the board must
        // bound the deadline without relying on that difference.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << -1 << -1.0 << false;
        // The time left in seconds is about 9.2e15, far more than an int holds, so the count stops
        // at 86400 and the ratio at 1.
        QTest::newRow("highest") << std::numeric_limits<qint64>::max() << 24 * 3600 << 1.0 << false;
    }
    void turn_timers_past_the_range() {
        QFETCH(qint64, deadline_ms);
        QFETCH(int, seconds);
        QFETCH(double, ratio);
        QFETCH(bool, urgent);
        TableState st = mid_round(4, 0);
        st.deadline_ms = deadline_ms;
        render(st, room_of(4), {.my_seat = 0});
        _board->tick(st, {.my_seat = 0}, 9'000, 15'000);
        SeatView* mine = _board->zones().value(0).view;
        QCOMPARE(_board->center()->seconds(), seconds);
        QCOMPARE(mine->ratio(), ratio);
        QCOMPARE(mine->urgent(), urgent);
    }

    void shots_data() {
        QTest::addColumn<int>("seats");
        QTest::addColumn<bool>("phone");
        // The row's tag becomes part of the picture's file name, so tags must be unique and fit
        // for a file name.
        QTest::newRow("4") << 4 << false;
        QTest::newRow("3") << 3 << false;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("4-phone") << 4 << true;
    }
    void shots() {
        QFETCH(int, seats);
        QFETCH(bool, phone);
        // The rig's flag and the layout switch are separate, and both are set before the board is
        // built. The rig is new for each row, and cleanup resets the switch.
        _rig->shell->native_mobile = phone;
        TableLayout::use_phone(phone);
        make_board();
        _rig->stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&_rig->stage()));
        TableState st = mid_round(seats, 0);
        st.melds[0].append(meld_of(MELD_CHOW, {36, 37, 38}));
        // The added chow takes three tiles, so 25, 25 and 39 leave the end of the hand. Eight
        // tiles and two melds again make 14, and the last one left, 34, is the drawn tile passed
        // to render.
        st.hands[0].removeLast();
        st.hands[0].removeLast();
        st.hands[0].removeLast();
        const RoomInfo room = room_of(seats);
        _board->read_players(&room);
        _board->set_room_tag(QStringLiteral("房号 384721 · 第 2/4 局"));
        render(st, room, {.my_seat = 0, .drawn_tile = 34, .hl_seat = seats - 1});
        _board->tick(st, {.my_seat = 0}, 4'000, 15'000);
        // Anything that moves over several frames gets 30 of them before the picture is taken and
        // the boxes are measured.
        for (int i = 0; i < 30; ++i) _rig->tick();
        QCoreApplication::processEvents();

        const QString name = QStringLiteral("table-board-%1").arg(QTest::currentDataTag());
        // Saving does not create directories, so the path is made first. SHOT_DIR must be a string
        // literal, as it is joined to the file name pattern at compile time.
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_rig->stage().grab().save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));

        // Nothing overlaps anything else.
        const auto boxes = occupied();
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j) {
                if (boxes[i].first == boxes[j].first) continue;
                const QRectF both = boxes[i].second.intersected(boxes[j].second);
                // Boxes apart give an empty intersection and pass, and so do boxes that touch or
                // overlap by less than one unit in one direction: 40 by 0.5 passes, 40 by 2 fails.
                QVERIFY2(both.width() < 1 || both.height() < 1,
                         qPrintable(QStringLiteral("%1 %2 / %3 %4")
                                        .arg(boxes[i].first, QDebug::toString(boxes[i].second),
                                             boxes[j].first, QDebug::toString(boxes[j].second))));
            }
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// here, after the class.
QTEST_MAIN(TableBoardTest)
#include "table_board_test.moc"
