// Meld boxes by kind and the river's layout, fit and newest-tile marker.
#include "scenes/common/tile_view.h"
#include "scenes/table/views/meld_view.h"
#include "scenes/table/views/river_view.h"
#include "stage/stage.h"
#include "support/services_rig.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// With an empty list the meld has a type and no tiles, the case of the "without codes" rows.
mahjong::Meld meld_of(mahjong::MeldType type, const QList<int>& codes) {
    mahjong::Meld m;
    m.set_type(type);
    for (int c : codes) m.add_tiles(c);
    return m;
}

// Codes run from 11 to 19 and start over, so discards(20) ends in 12. A shorter list is always the
// start of a longer one: going from n to n + 1 looks like one new discard, and from n to n - 1
// like the newest being claimed.
QList<int> discards(int n) {
    QList<int> codes;
    for (int i = 0; i < n; ++i) codes.append(11 + i % 9);
    return codes;
}

}  // namespace

// Lets the enum be the type of a test data column.
Q_DECLARE_METATYPE(mahjong::MeldType)

class MeldRiverTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;

    // Time moves only as far as a test steps it, so the blink can be checked at chosen moments.
    void step(double dt) { frames().step(dt); }
    // The stage's root owns the river and cleanup() deletes it; a test must not delete it itself.
    RiverView* river() {
        auto* r = new RiverView(_stage->root());
        r->setPos(100, 100);
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        frames();
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
    }
    void cleanupTestCase() { _stage.reset(); }
    // Runs after each test and each data row, so rivers do not pile up on the shared stage.
    // childItems() returns a list of its own, which deleting the items does not disturb.
    void cleanup() {
        const auto children = _stage->root()->childItems();
        for (QGraphicsItem* c : children) delete c;
    }

    // A box is 4 plus 46 for each tile of its width: 4 + 3 * 46 = 142 and 4 + 4 * 46 = 188. An
    // added kong is 24 higher, 84 against 60, to make room for the turned tile.
    void meld_kinds_data() {
        QTest::addColumn<mahjong::MeldType>("type");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QList<int>>("shown");  // flat tiles: code when face up, else -1
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<int>("stacked");  // code of the turned fourth tile; -2 for none
        QTest::newRow("chow") << mahjong::MELD_CHOW << QList<int>{11, 12, 13} << QSizeF(142, 60)
                              << QList<int>{11, 12, 13} << false << -2;
        QTest::newRow("pong") << mahjong::MELD_PONG << QList<int>{45, 45, 45} << QSizeF(142, 60)
                              << QList<int>{45, 45, 45} << false << -2;
        QTest::newRow("open kong") << mahjong::MELD_KONG_OPEN << QList<int>{21, 21, 21, 21}
                                   << QSizeF(188, 60) << QList<int>{21, 21, 21, 21} << false << -2;
        // The fourth code goes to the turned tile, so three lie flat, yet the box keeps the width
        // of four.
        QTest::newRow("added kong") << mahjong::MELD_KONG_ADD << QList<int>{33, 33, 33, 33}
                                    << QSizeF(188, 84) << QList<int>{33, 33, 33} << false << 33;
        // With no fourth code nothing is turned, but the box stays that of an added kong.
        QTest::newRow("added kong of three codes")
            << mahjong::MELD_KONG_ADD << QList<int>{33, 33, 33} << QSizeF(188, 84)
            << QList<int>{33, 33, 33} << false << -2;
        // Known codes show their faces dimmed, which tells this kong from an open one.
        QTest::newRow("my concealed kong")
            << mahjong::MELD_KONG_CLOSED << QList<int>{47, 47, 47, 47} << QSizeF(188, 60)
            << QList<int>{47, 47, 47, 47} << true << -2;
        // Code 0 stands for a tile that is not known: it shows its back and is not dimmed.
        QTest::newRow("their concealed kong")
            << mahjong::MELD_KONG_CLOSED << QList<int>{0, 0, 0, 0} << QSizeF(188, 60)
            << QList<int>{-1, -1, -1, -1} << false << -2;
        // Without codes the number of backs comes from the type, three for a pong and four for a
        // kong.
        QTest::newRow("pong without codes") << mahjong::MELD_PONG << QList<int>{} << QSizeF(142, 60)
                                            << QList<int>{-1, -1, -1} << false << -2;
        QTest::newRow("kong without codes")
            << mahjong::MELD_KONG_OPEN << QList<int>{} << QSizeF(188, 60)
            << QList<int>{-1, -1, -1, -1} << false << -2;
    }
    void meld_kinds() {
        QFETCH(mahjong::MeldType, type);
        QFETCH(QList<int>, codes);
        QFETCH(QSizeF, box);
        QFETCH(QList<int>, shown);
        QFETCH(bool, dimmed);
        QFETCH(int, stacked);
        MeldView view;
        view.set_meld(meld_of(mahjong::MELD_CHOW, {11, 12, 13}));  // redrawn whole
        view.set_meld(meld_of(type, codes));
        QCOMPARE(view.size(), box);
        QCOMPARE(view.minimumSize(), box);
        QCOMPARE(view.tiles().size(), shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            const TileView* t = view.tiles().at(i);
            // A tile showing its back counts as -1 whatever code it holds.
            QCOMPARE(t->shows_face() ? t->code() : -1, shown.at(i));
            QCOMPARE(t->dimmed(), dimmed);
            QCOMPARE(t->pos(), QPointF(4 + 46 * i, 4));
            QCOMPARE(t->size_preset(), QStringLiteral("meld"));
        }
        // -2 means there is no turned tile, kept apart from the -1 of a tile showing its back.
        QCOMPARE(view.stacked() ? view.stacked()->code() : -2, stacked);
        // Counting the visible children catches tiles left over from the chow set first: an added
        // kong of four codes must have 3 + 1 = 4 and a pong just 3.
        int children = 0;
        for (QGraphicsItem* c : view.childItems())
            children += c->parentItem() == &view && c->isVisible();
        QCOMPARE(children, int(shown.size()) + (stacked == -2 ? 0 : 1));
    }

    // The fourth tile lies turned across the upper part of the first, its centre 4 right, 18 up.
    void stacked_tile_bounding_box() {
        MeldView view;
        view.set_meld(meld_of(mahjong::MELD_KONG_ADD, {33, 33, 33, 33}));
        const TileView* s = view.stacked();
        QVERIFY(s);
        QVERIFY(!s->dimmed());
        QCOMPARE(s->rotation(), 90.0);
        // Turned, the tile is 60 wide and 44 high round the centre (30, 16), so its rect starts at
        // (0, -6), 6 above the view's own top edge.
        QCOMPARE(s->mapRectToParent(s->rect()), QRectF(30 - 30, 16 - 22, 60, 44));
    }

    void river_extents_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("empty") << false << 0 << QSizeF(0, 0) << 1.0;
        QTest::newRow("one") << false << 1 << QSizeF(40, 56) << 1.0;
        QTest::newRow("6 in a row") << false << 6 << QSizeF(255, 56) << 1.0;
        // Rows hold six, so the seventh tile adds 59 to the height, 59 + 56 = 115, and leaves the
        // width alone.
        QTest::newRow("7 open a second row") << false << 7 << QSizeF(255, 115) << 1.0;
        QTest::newRow("column of 8") << true << 8 << QSizeF(56, 341) << 1.0;
        QTest::newRow("24 in three columns") << true << 24 << QSizeF(174, 341) << 1.0;
        // The 25th tile opens a fourth column, 3 * 59 + 56 = 233 wide. The river is scaled back to
        // the 174 of three columns, and its length of 341 shrinks by the same factor.
        QTest::newRow("25 shrink to three columns")
            << true << 25 << QSizeF(174, 341 * 174.0 / 233) << 174.0 / 233;
    }
    void river_extents() {
        QFETCH(bool, vertical);
        QFETCH(int, count);
        QFETCH(QSizeF, size);
        QFETCH(qreal, scale);
        RiverView* r = river();
        r->set_vertical(vertical);
        r->set_tiles(discards(count));
        QCOMPARE(r->size(), size);
        // The minimum follows the size, so an enclosing layout has no room to squeeze the river.
        QCOMPARE(r->minimumSize(), size);
        QCOMPARE(r->fit_scale(), scale);
        // Every tile, turned or not, lies inside the drawn extent.
        const QRectF extent = r->mapRectToScene(r->rect()).adjusted(-0.01, -0.01, 0.01, 0.01);
        for (TileView* t : r->tiles()) QVERIFY(extent.contains(t->mapRectToScene(t->rect())));
    }

    // The 25th tile keeps the river three columns wide in every later frame, marker included.
    void column_fit_holds_and_scales_the_marker() {
        RiverView* r = river();
        r->set_vertical(true);
        // 25 to 32 tiles all need four columns of eight, so the width must not move within this
        // range.
        for (int n = 25; n <= 32; ++n) {
            r->set_tiles(discards(n));
            step(0.016);
            QCOMPARE(r->size().width(), 174.0);
            const QRectF last = r->last_tile_view()->mapRectToScene(r->last_tile_view()->rect());
            // The marker's origin is its tip, which belongs at the middle of the newest tile's top
            // edge. Both are compared in scene coordinates, where the river's scale has been
            // applied to each.
            const QPointF tip = r->marker()->mapToScene(QPointF());
            QVERIFY(std::abs(tip.x() - last.center().x()) < 0.01);
            QVERIFY(std::abs(tip.y() - last.top()) < 0.01);
        }
    }

    // Twelve tiles fill the two rows allowed, 115 high. The thirteenth opens a third, 2 * 59 + 56
    // = 174, which is scaled down to 115.
    void row_fit() {
        RiverView* r = river();
        r->set_fit_rows(2);
        r->set_tiles(discards(12));
        QCOMPARE(r->size(), QSizeF(255, 115));
        r->set_tiles(discards(13));
        QCOMPARE(r->size().height(), 115.0);
        QCOMPARE(r->fit_scale(), 115.0 / 174);
    }

    void turned_tiles_fill_their_cells() {
        RiverView* r = river();
        r->set_vertical(true);
        r->set_tile_turn(-90);
        r->set_tiles(discards(9));
        const TileView* t = r->tiles().at(8);
        QCOMPARE(t->rotation(), -90.0);
        // Index 8 is the ninth tile, the first of the second column, hence x = 59 and y = 0. A
        // quarter turn makes the 40 by 56 tile 56 wide and 40 high.
        QCOMPARE(t->mapRectToParent(t->rect()), QRectF(59, 0, 56, 40));
        QCOMPARE(r->tiles().at(3)->mapRectToParent(r->tiles().at(3)->rect()),
                 QRectF(0, 3 * 43, 56, 40));
    }

    void grow_cross_zero_puts_the_first_line_last_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QPointF>("first");
        QTest::addColumn<QPointF>("seventh");
        // Seven tiles make two rows. The first row moves down to y = 59 and the seventh tile,
        // alone in the second row, takes the top.
        QTest::newRow("rows: first row below") << false << QPointF(0, 59) << QPointF(0, 0);
        QTest::newRow("columns: first column right")
            << true << QPointF(59, 0) << QPointF(59, 6 * 43);
    }
    void grow_cross_zero_puts_the_first_line_last() {
        QFETCH(bool, vertical);
        QFETCH(QPointF, first);
        QFETCH(QPointF, seventh);
        RiverView* r = river();
        r->set_vertical(vertical);
        r->set_grow_cross(0);
        // One more than a full line, eight in a column or six in a row, so there are exactly two
        // lines.
        r->set_tiles(discards(vertical ? 9 : 7));
        const auto at = [r](int i) {
            // The corner is taken from the mapped rect because the pos() of a rotated item need
            // not be the top left of what it covers.
            return r->tiles().at(i)->mapRectToParent(r->tiles().at(i)->rect()).topLeft();
        };
        QCOMPARE(at(0), first);
        QCOMPARE(at(6), vertical ? seventh : QPointF(0, 0));
    }

    void marker_blinks_on_growth_only() {
        RiverView* r = river();
        RiverMarker* m = r->marker();
        QVERIFY(!m->isVisible());
        r->set_tiles(discards(3));
        QVERIFY(m->isVisible());
        // One step of 0.08 s brings the marker close to its faintest; the steps below add up to
        // 0.34 s, by when the blink has ended at full opacity.
        step(0.08);
        QVERIFY(m->opacity() < 0.05);
        step(0.08);
        step(0.08);
        step(0.08);
        step(0.02);
        QCOMPARE(m->opacity(), 1.0);
        QVERIFY(m->isVisible());
        // The third tile starts at 2 * 43 and is 40 wide, so the middle of its top edge is at x =
        // 106.
        QCOMPARE(m->pos(), QPointF(2 * 43 + 20, 0));

        // The same list again: no blink, nothing moves.
        r->set_tiles(discards(3));
        step(0.08);
        // The same step faded the marker after growth, so full opacity here shows that no blink
        // began.
        QCOMPARE(m->opacity(), 1.0);

        // A claim takes the newest away: the marker moves and keeps its visibility.
        r->set_tiles(discards(2));
        QVERIFY(m->isVisible());
        QCOMPARE(m->pos(), QPointF(43 + 20, 0));
        r->clear_marker();
        // A shrinking list does not bring back a marker that was cleared; the growth to two below
        // does.
        r->set_tiles(discards(1));
        QVERIFY(!m->isVisible());

        r->set_tiles(discards(2));
        QVERIFY(m->isVisible());
        r->set_tiles({});
        QVERIFY(!m->isVisible());
        QCOMPARE(r->last_tile_view(), nullptr);
        QCOMPARE(r->size(), QSizeF(0, 0));
    }

    void highlight_last() {
        RiverView* r = river();
        r->set_tiles(discards(4));
        r->highlight_last(true);
        for (int i = 0; i < 4; ++i) QCOMPARE(r->tiles().at(i)->highlight(), i == 3);
        r->set_tiles(discards(5));
        // Asked for again after the new discard, the highlight must sit on index 4 alone and have
        // left index 3.
        r->highlight_last(true);
        for (int i = 0; i < 5; ++i) QCOMPARE(r->tiles().at(i)->highlight(), i == 4);
        QVERIFY(r->marker()->isVisible());
        r->highlight_last(false);
        for (TileView* t : r->tiles()) QVERIFY(!t->highlight());
        // Turning the highlight off hides the marker too.
        QVERIFY(!r->marker()->isVisible());
    }

    void river_keeps_its_tile_views() {
        RiverView* r = river();
        r->set_tiles(discards(5));
        const QList<TileView*> before = r->tiles();
        r->set_tiles(discards(6));
        // Pointers are compared, not codes: a longer list keeps the tile items already there and
        // adds to them.
        QCOMPARE(r->tiles().mid(0, 5), before);
        r->set_tiles({21, 22});
        // Only the first two old pointers are compared, as the views of a shortened list may be
        // gone. The two that stay take the new codes in place.
        QCOMPARE(r->tiles().mid(0, 2), before.mid(0, 2));
        QCOMPARE(r->tiles().at(0)->code(), 21);
    }

    // The board sets every river at every render: one that did not change, fitted or not,
    // must give the scene nothing to repaint.
    void an_unchanged_river_repaints_nothing_data() {
        QTest::addColumn<bool>("fitted");
        QTest::newRow("rows") << false;
        QTest::newRow("fitted to 2 rows") << true;
    }
    void an_unchanged_river_repaints_nothing() {
        QFETCH(bool, fitted);
        // A scene without a view reports what it would repaint.
        QGraphicsScene scene;
        auto* r = new RiverView;
        // The scene owns the river from here and deletes it at the end of the test; it is not on
        // the stage, so cleanup() does not see it.
        scene.addItem(r);
        // Twenty tiles make four rows, 3 * 59 + 56 = 233 high, so a limit of two rows really does
        // scale the river.
        if (fitted) r->set_fit_rows(2);
        r->set_tiles(discards(20));
        for (int i = 0; i < 60; ++i) step(1.0 / 60);  // the newest tile's blink is over
        // The scene emits changed() from the event loop, so the changes of the setup must be
        // delivered before the spy starts counting.
        QCoreApplication::processEvents();
        QSignalSpy changed(&scene, &QGraphicsScene::changed);
        r->set_tiles(discards(20));
        // Without this pass a repaint would still be queued and the count of 0 would prove
        // nothing.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        // A real change is reported, so the check above can fail.
        r->set_tiles(discards(19));
        QCoreApplication::processEvents();
        QVERIFY(changed.count() > 0);
    }
};

// The stage and its graphics widgets need a full application, not just a core one.
QTEST_MAIN(MeldRiverTest)
#include "meld_river_test.moc"
