// The board's shared geometry and the free-place search among its tiles, melds and plates.
#include "scenes/table/layout/table_space.h"
#include "scenes/table/layout/table_layout.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QTest>

using Rects = QList<QRectF>;
using Spot = std::optional<QPointF>;
// Data tables hold their cells by meta type, so addColumn<Spot> and QFETCH(Spot, ...) need the
// optional declared here. An empty Spot in a row means that no place is expected.
Q_DECLARE_METATYPE(Spot)

class TableSpaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The phone switch is shared static state, and the layout test ends with it on. Qt Test runs
    // this after each test function and data row, even when a failed QCOMPARE has returned early,
    // so the next test starts on the desktop layout.
    void cleanup() { TableLayout::use_phone(false); }

    void layout_rules_for_desktop_and_phone() {
        QCOMPARE(TableLayout::hand_preset(false), QStringLiteral("hand_my"));
        QCOMPARE(TableLayout::hand_preset(true), QStringLiteral("hand_my_m"));
        struct Row {
            bool phone;
            QSize tile;
            qreal hand_top, lift_top, hint_bottom, river_my_bottom, meld_scale, center_top, badge;
        };
        // The numbers hang together. The hand ends at 700 in both layouts (594 + 106, 582 + 118),
        // the lifted top is 27 or 30 above the hand's top, and the hint's bottom is 4 above it.
        // Change one and its partners need checking.
        for (const Row& r : {Row{false, {78, 106}, 594, 567, 590, 556, 1.15, 288, 106},
                             Row{true, {86, 118}, 582, 552, 578, 532, 1.25, 262, 118}}) {
            TableLayout::use_phone(r.phone);
            QCOMPARE(TableLayout::hand_tile(), r.tile);
            QCOMPARE(TableLayout::hand_top(), r.hand_top);
            QCOMPARE(TableLayout::lift_top(), r.lift_top);
            QCOMPARE(TableLayout::hint_bottom(), r.hint_bottom);
            QCOMPARE(TableLayout::river_my_bottom(), r.river_my_bottom);
            QCOMPARE(TableLayout::my_meld_scale(), r.meld_scale);
            QCOMPARE(TableLayout::center_top(), r.center_top);
            QCOMPARE(TableLayout::badge_base(), r.badge);
        }
    }

    void hits_only_interiors() {
        const Rects obs{{100, 100, 50, 50}, {120, 120, 50, 50}};
        // This probe spans 140 to 160 both ways and overlaps both obstacles, so list order decides
        // the answer.
        QCOMPARE(TableSpace::hits({140, 140, 20, 20}, obs), obs[0]);  // first in list order
        QCOMPARE(TableSpace::hits({160, 160, 20, 20}, obs), obs[1]);
        // The probe's left edge lies on x 150, the first obstacle's right, and its bottom on y
        // 120, the second one's top. Sharing an edge counts as free for both.
        QVERIFY(TableSpace::hits({150, 100, 20, 20}, obs).isEmpty());  // touching an edge
        QVERIFY(TableSpace::hits({50, 100, 50, 50}, obs).isEmpty());
        // A miss is pinned to a size of exactly 0 by 0, because isEmpty() would also accept a
        // negative size.
        QCOMPARE(TableSpace::hits({0, 0, 10, 10}, obs).size(), QSizeF(0, 0));
    }

    void find_slot_data() {
        QTest::addColumn<Rects>("obstacles");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<qreal>("rise");
        QTest::addColumn<Spot>("expected");
        // A 100 x 40 control in the area bottom 700, right 1000.
        QTest::newRow("empty board: the bottom-right corner")
            << Rects{} << 0.0 << 60.0 << Spot(QPointF(900, 660));
        // The search starts at x 1000 - 100 = 900, y 700 - 40 = 660. The obstacle begins at 950,
        // so the next place tried is 950 - 100 - 1 = 849.
        QTest::newRow("a jump past an obstacle, 1 px clear")
            << Rects{{950, 650, 100, 100}} << 0.0 << 60.0 << Spot(QPointF(849, 660));
        // From 849 the control still covers the small obstacle at 800 to 860, so a second jump
        // leads to 800 - 101 = 699.
        QTest::newRow("two jumps") << Rects{{950, 650, 100, 100}, {800, 680, 60, 10}} << 0.0 << 60.0
                                   << Spot(QPointF(699, 660));
        QTest::newRow("touching the obstacle's left edge is free")
            << Rects{{1000, 600, 50, 200}} << 0.0 << 0.0 << Spot(QPointF(900, 660));
        QTest::newRow("touching from above is free")
            << Rects{{900, 700, 100, 20}} << 0.0 << 0.0 << Spot(QPointF(900, 660));
        // At y 600 the corner place x 900 would be free and within the rise, but the row at 660
        // already has a place at 850 - 101 = 749, so the search ends there.
        QTest::newRow("a lower row beats a higher, righter one")
            << Rects{{850, 640, 150, 60}} << 700.0 << 60.0 << Spot(QPointF(749, 660));
        // The control must end at 650 or higher. The row at 612 ends at 652 and is blocked; the
        // next, 606, is free. A place at 610 would fit too but is not on a step.
        QTest::newRow("blocked low rows: the first free row up, in steps of 6")
            << Rects{{0, 650, 1000, 50}} << 0.0 << 60.0 << Spot(QPointF(900, 606));
        QTest::newRow("rise 0 tests one row only")
            << Rects{{0, 650, 1000, 50}} << 0.0 << 0.0 << Spot();
        QTest::newRow("rise shorter than one step")
            << Rects{{0, 650, 1000, 50}} << 0.0 << 5.0 << Spot();
        // The leftmost allowed x, 901, is already past the starting x of 900, so even an empty
        // board gives no place. The next row shows that 900 itself is still allowed.
        QTest::newRow("left beyond right - w tests nothing") << Rects{} << 901.0 << 60.0 << Spot();
        QTest::newRow("left at right - w tests one place")
            << Rects{} << 900.0 << 0.0 << Spot(QPointF(900, 660));
        // The jump lands on 749, left of the limit 760, and rise 0 leaves no other row to try.
        QTest::newRow("a jump past left ends the row")
            << Rects{{850, 600, 150, 100}} << 760.0 << 0.0 << Spot();
    }
    void find_slot() {
        QFETCH(Rects, obstacles);
        QFETCH(qreal, left);
        QFETCH(qreal, rise);
        QFETCH(Spot, expected);
        QCOMPARE(TableSpace::find_slot({100, 40}, obstacles, 700, 1000, left, rise), expected);
    }

    void find_in_band_data() {
        QTest::addColumn<Rects>("obstacles");
        QTest::addColumn<qreal>("center_x");
        QTest::addColumn<qreal>("right");
        QTest::addColumn<Spot>("expected");
        // A 100 x 30 control on the line y 500, from x 0.
        QTest::newRow("empty board: the place centred")
            << Rects{} << 642.0 << 1280.0 << Spot(QPointF(592, 500));
        // Centred would be x 590, but places lie 4 apart from the left end: 588 and 592 are both 2
        // away, and the left one is taken.
        QTest::newRow("empty board, a tie: the leftmost of two")
            << Rects{} << 640.0 << 1280.0 << Spot(QPointF(588, 500));
        // Left of the obstacle x can be at most 460, 130 from the ideal 590. On the right, 660 + 1
        // = 661 is only 71 away.
        QTest::newRow("obstacle at the centre: the nearer side")
            << Rects{{560, 480, 100, 100}} << 640.0 << 1280.0 << Spot(QPointF(661, 500));
        // 488 on the left and 692 on the right are both 102 away from 590.
        QTest::newRow("equal sides: the left one wins")
            << Rects{{590, 480, 101, 100}} << 640.0 << 1280.0 << Spot(QPointF(488, 500));
        QTest::newRow("touching is free")
            << Rects{{688, 480, 100, 100}} << 640.0 << 1280.0 << Spot(QPointF(588, 500));
        QTest::newRow("nothing fits") << Rects{{0, 400, 1280, 200}} << 640.0 << 1280.0 << Spot();
        QTest::newRow("band narrower than the control") << Rects{} << 40.0 << 99.0 << Spot();
        // Centring on 40 would ask for x -10; the only place inside the band is 0.
        QTest::newRow("band exactly as wide") << Rects{} << 40.0 << 100.0 << Spot(QPointF(0, 500));
    }
    void find_in_band() {
        QFETCH(Rects, obstacles);
        QFETCH(qreal, center_x);
        QFETCH(qreal, right);
        QFETCH(Spot, expected);
        QCOMPARE(TableSpace::find_in_band({100, 30}, obstacles, 500, center_x, 0, right), expected);
    }

    void obstacles_in_board_coordinates() {
        QGraphicsScene scene;
        // The board drawn at half size, moved by (40, 20) on screen.
        auto* board = new QGraphicsWidget;
        scene.addItem(board);
        board->setPos(40, 20);
        board->setScale(0.5);
        // Item rectangles are taken on screen and brought back through this inverse. The river
        // tile at (300, 190) is drawn at (190, 115), half size, and must come out as (300, 190)
        // again.
        const QTransform inverse = board->sceneTransform().inverted();

        auto make = [board](QRectF r) {
            auto* w = new QGraphicsWidget(board);
            w->setGeometry(r);
            return w;
        };
        auto* river_tile = make({300, 190, 40, 56});
        // A hidden river tile still blocks its place, while the hidden back below drops out. That
        // leaves 5 rectangles: river, side tile, seat and two hand tiles.
        river_tile->hide();  // under a flying discard
        auto* hidden_back = make({10, 10, 28, 40});
        hidden_back->hide();
        auto* side_tile = make({100, 200, 40, 56});
        // The pivot is the middle of the 40 x 56 tile, (120, 228) on the board. A quarter turn
        // about it gives a 56 x 40 box from (92, 208).
        side_tile->setTransformOriginPoint(20, 28);
        side_tile->setRotation(90);
        auto* seat = make({500, 20, 196, 64});
        auto* tile = make({600, 594, 78, 106});
        auto* lifted = make({682, 594, 78, 106});

        TableSpace::Sources src;
        src.river_tiles = {river_tile};
        src.melds_and_backs = {hidden_back, side_tile};
        src.seats = {seat};
        // The second value is how far the tile is lifted. The widget's own geometry stays at 594,
        // so 27 has to stretch the obstacle up to 567 while its bottom stays at 700.
        src.hand = {{tile, 0}, {lifted, 27}};

        const Rects all = TableSpace::obstacles(inverse, src);
        QCOMPARE(all.size(), 5);
        auto near = [](QRectF a, QRectF b) {
            return std::abs(a.left() - b.left()) < 1e-6 && std::abs(a.top() - b.top()) < 1e-6 &&
                   std::abs(a.right() - b.right()) < 1e-6 &&
                   std::abs(a.bottom() - b.bottom()) < 1e-6;
        };
        QVERIFY(near(all[0], {300, 190, 40, 56}));
        QVERIFY2(near(all[1], {92, 208, 56, 40}),
                 "a turned tile gives the box round its turned shape");
        QVERIFY(near(all[2], {500, 20, 196, 64}));
        QVERIFY(near(all[4], {682, 567, 78, 133}));
        QCOMPARE(all[4].top(), TableLayout::lift_top(false));
        // With false the two hand tiles are left out: 5 - 2 = 3.
        QCOMPARE(TableSpace::obstacles(inverse, src, false).size(), 3);

        // A control right above the hand keeps clear of the lifted tile.
        const auto spot =
            TableSpace::find_slot({100, 40}, all, TableLayout::hint_bottom(false), 800, 0, 60);
        // This check must come before the dereferences below: QVERIFY returns from the test when
        // the optional is empty.
        QVERIFY(spot);
        QVERIFY(TableSpace::hits({*spot, QSizeF(100, 40)}, all).isEmpty());
        QVERIFY(spot->y() + 40 <= 567 || spot->x() + 100 <= 682);
    }
};

QTEST_MAIN(TableSpaceTest)
#include "table_space_test.moc"
