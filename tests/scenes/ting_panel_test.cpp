// The waiting-tile panel over a felt board with a hand of tile views, on a stepped clock and
// clicked through the view: which form each selection gives and where it goes, the copies
// left and their colours, the expansion's timer and taps, taps through the anchored list,
// and the clamping of its place. Pictures of the three forms go to SHOT_DIR.
#include "scenes/table/views/ting_panel.h"
#include "core/table_state.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/layout/table_layout.h"
#include "stage/box_container.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/stage.h"
#include "stage/theme_keys.h"
#include "support/manual_clock.h"
#include "support/services_rig.h"
#include "ui/overlay/ui.h"
#include "ui/theme/palette.h"

#include <QDir>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// My seat's thirteen tiles, 15 and 22 being ready discards.
const QList<int> HAND{11, 12, 13, 14, 15, 17, 19, 22, 23, 24, 31, 31, 33};

// Waiting on 15 and 18 after a discard; the hints of the turn before are kept as the server sent
// them.
TableState standing(QList<int> waits = {15, 18}) {
    TableState st;
    st.reset(4);
    st.hands[0] = HAND;
    st.ting = {{15, {13, 16}}, {22, {11}}};
    st.waits = std::move(waits);
    return st;
}

QStringList texts_of(const QGraphicsItem* root, const QString& name) {
    QStringList out;
    QList<QGraphicsItem*> stack{const_cast<QGraphicsItem*>(root)};
    while (!stack.isEmpty()) {
        QGraphicsItem* item = stack.takeFirst();
        if (auto* l = qgraphicsitem_cast<Label*>(item); l && l->objectName() == name)
            out << l->text();
        stack = item->childItems() + stack;
    }
    return out;
}

QList<QColor> colors_of(const QGraphicsItem* root, const QString& name) {
    QList<QColor> out;
    QList<QGraphicsItem*> stack{const_cast<QGraphicsItem*>(root)};
    while (!stack.isEmpty()) {
        QGraphicsItem* item = stack.takeFirst();
        if (auto* l = qgraphicsitem_cast<Label*>(item); l && l->objectName() == name)
            out << l->theme_color(ThemeKey::FONT_COLOR);
        stack = item->childItems() + stack;
    }
    return out;
}

QList<TileView*> tiles_of(const QGraphicsItem* root) {
    QList<TileView*> out;
    QList<QGraphicsItem*> stack{const_cast<QGraphicsItem*>(root)};
    while (!stack.isEmpty()) {
        QGraphicsItem* item = stack.takeFirst();
        if (auto* t = qgraphicsitem_cast<TileView*>(item))
            out << t;
        else
            stack = item->childItems() + stack;
    }
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(TableState)

class TingPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;
    std::unique_ptr<ManualClock> _clock;
    Control* _board = nullptr;
    Control* _hand = nullptr;
    TingPanel* _panel = nullptr;

    void step(double dt) { frames().step(dt); }
    void settle() {
        for (int i = 0; i < 30; ++i) step(0.016);
    }
    void click(const QPointF& scene_point) {
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {},
                          _stage->mapFromScene(scene_point));
    }
    void click(QGraphicsWidget* w) { click(w->mapToScene(w->rect().center())); }

    // My hand laid out as the table lays it, left to right from HAND_LEFT.
    void deal(const QList<int>& codes, qreal left = TableLayout::HAND_LEFT) {
        qDeleteAll(_hand->childItems());
        const QSize size = TableLayout::hand_tile();
        for (qsizetype i = 0; i < codes.size(); ++i)
            (new TileView(codes[i], TableLayout::hand_preset(), _hand))
                ->setPos(left + i * (size.width() + TableLayout::hand_sep()),
                         TableLayout::hand_top());
    }
    TileView* view_of(int code) const {
        for (QGraphicsItem* c : _hand->childItems())
            if (auto* t = qgraphicsitem_cast<TileView*>(c); t && t->code() == code) return t;
        return nullptr;
    }
    // Selects code on the hand, as the board does, and refreshes the panel as the table does.
    void select(const TableState& st, int code) {
        for (QGraphicsItem* c : _hand->childItems())
            if (auto* t = qgraphicsitem_cast<TileView*>(c)) t->set_selected(t->code() == code);
        _panel->refresh(st, 0, code, _hand);
        settle();
    }
    // The hand's boxes, a selected tile reaching up by its lift, as the table hands them over.
    QList<QRectF> hand_boxes() const {
        QList<QRectF> out;
        for (QGraphicsItem* c : _hand->childItems()) {
            auto* t = qgraphicsitem_cast<TileView*>(c);
            QRectF r = _board->mapRectFromItem(t, t->rect());
            if (t->selected()) r.setTop(r.top() - t->lift_px());
            out << r;
        }
        return out;
    }
    QRectF panel_rect() const { return QRectF(_panel->pos(), _panel->size()); }

private Q_SLOTS:
    void initTestCase() {
        frames();
        SystemClock::set_frame_defer(
            [](std::function<void()> fn) { frames().defer(std::move(fn)); });
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void cleanupTestCase() {
        _stage.reset();
        SystemClock::set_frame_defer({});
    }
    void init() {
        _clock = std::make_unique<ManualClock>();
        _board = new ColorRect(Palette::FELT, _stage->root());
        _board->resize(QSizeF(Stage::BASE_LANDSCAPE));
        _hand = new Control(_board);
        _hand->set_mouse_filter(Control::MouseFilter::IGNORE);
        deal(HAND);
        _panel = new TingPanel(_board);
        _panel->setZValue(10);
    }
    void cleanup() {
        delete _board;
        step(0);
        _clock.reset();
    }

    // Chip, list over a ready discard, chip again; an expansion does not outlive an anchored list.
    void forms_follow_the_selection() {
        const TableState st = standing();
        _panel->refresh(st, 0, 0, _hand);
        QVERIFY(_panel->is_chip());
        QCOMPARE(_panel->pos(), TingPanel::CHIP_POS);
        QVERIFY(_panel->mouse_filter() == Control::MouseFilter::STOP);
        BoxContainer* row = _panel->row();
        // The table refreshes after every render: the same waits again change nothing on screen.
        settle();
        QCoreApplication::processEvents();
        QSignalSpy repainted(_stage->scene(), &QGraphicsScene::changed);
        _panel->refresh(st, 0, 0, _hand);
        QCoreApplication::processEvents();
        QCOMPARE(repainted.size(), 0);
        QCOMPARE(_panel->row(), row);

        // 19 is no ready discard: the chip stays as it was.
        select(st, 19);
        QVERIFY(_panel->is_chip());
        QCOMPARE(_panel->row(), row);
        QCOMPARE(_panel->pos(), TingPanel::CHIP_POS);

        _panel->set_expanded(true);
        QCOMPARE(_panel->form(), TingPanel::Form::EXPANDED);
        QCOMPARE(_panel->waits(), QList<int>({15, 18}));
        QCOMPARE(panel_rect().bottom(), TableLayout::hand_top() - 8);
        QCOMPARE(_panel->x(), TableLayout::TING_LEFT_X);

        // A ready discard: its waits, above the lifted tile and centred on it, taps passing.
        select(st, 15);
        QCOMPARE(_panel->form(), TingPanel::Form::ANCHORED);
        QVERIFY(!_panel->is_chip());
        QCOMPARE(_panel->waits(), QList<int>({13, 16}));
        const QRectF tile = _board->mapRectFromItem(view_of(15), view_of(15)->rect());
        QCOMPARE(panel_rect().center().x(), tile.center().x());
        QCOMPARE(panel_rect().bottom(), TableLayout::lift_top() - 26);
        QVERIFY(_panel->mouse_filter() == Control::MouseFilter::IGNORE);
        QVERIFY(!_panel->expanded());

        select(st, 22);
        QCOMPARE(_panel->waits(), QList<int>({11}));

        // Cancelled: the chip, not the list it was before.
        select(st, 0);
        QVERIFY(_panel->is_chip());
        QCOMPARE(_panel->pos(), TingPanel::CHIP_POS);
        QVERIFY(_panel->mouse_filter() == Control::MouseFilter::STOP);

        // A hint whose tile has no selected view on the hand shows in the chip's place.
        for (TileView* t : tiles_of(_hand)) t->set_selected(false);
        _panel->refresh(st, 0, 15, _hand);
        QVERIFY(_panel->is_chip());
        QCOMPARE(_panel->waits(), QList<int>({13, 16}));
    }

    void hides_without_waits_data() {
        QTest::addColumn<TableState>("state");
        QTest::addColumn<int>("selected");
        TableState none = standing({});
        none.ting.clear();
        QTest::newRow("no waits, no hints") << none << 0;
        QTest::newRow("no waits, a selection without a hint") << standing({}) << 19;
        TableState over = standing();
        over.ended = true;
        QTest::newRow("standing waits after the round ended") << over << 0;
    }
    void hides_without_waits() {
        QFETCH(TableState, state);
        QFETCH(int, selected);
        _panel->refresh(standing(), 0, 0, _hand);
        _panel->set_expanded(true);
        QVERIFY(_panel->isVisible());
        select(state, selected);
        QVERIFY(!_panel->isVisible());
        QVERIFY(!_panel->is_chip());
        QVERIFY(!_panel->expanded());
        // Standing waits again: the chip, not the list.
        _panel->refresh(standing(), 0, 0, _hand);
        QVERIFY(_panel->is_chip());
    }

    void shown_once_per_appearance() {
        QSignalSpy spy(_panel, &TingPanel::shown);
        const TableState st = standing();
        _panel->refresh(st, 0, 0, _hand);
        _panel->refresh(st, 0, 0, _hand);
        select(st, 15);
        _panel->set_expanded(true);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<QList<int>>(), QList<int>({15, 18}));
        QCOMPARE(spy.at(0).at(1).toBool(), false);

        TableState none = standing({});
        select(none, 0);
        QVERIFY(!_panel->isVisible());
        select(st, 22);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).value<QList<int>>(), QList<int>({11}));
        QCOMPARE(spy.at(1).at(1).toBool(), true);
    }

    // Copies left are counted from my hand, every river, every meld and the flipped tile.
    void copies_left_data() {
        QTest::addColumn<TableState>("state");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("chip_red");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<bool>>("red");
        QTest::addColumn<QString>("tooltip");

        TableState example = standing();
        example.discards[1] = {27};
        example.discards[2] = {18};
        example.flipped = 18;
        QTest::newRow("3 and 2 left")
            << example << "2种 5张" << false << QStringList{"3 张", "2 张"}
            << QList<bool>{false, false} << "共剩 5 张";

        TableState one_gone = standing();
        mahjong::Meld pong;
        pong.set_type(mahjong::MELD_PONG);
        for (int t : {18, 18, 18}) pong.add_tiles(t);
        one_gone.melds[3] = {pong};
        one_gone.discards[0] = {18};
        QTest::newRow("every 18 in sight")
            << one_gone << "2种 3张" << false << QStringList{"3 张", "0 张"}
            << QList<bool>{false, true} << "共剩 3 张";

        TableState all_gone = standing({18});
        all_gone.melds[3] = {pong};
        all_gone.discards[2] = {18};
        QTest::newRow("nothing left") << all_gone << "1种 0张" << true << QStringList{"0 张"}
                                      << QList<bool>{true} << "共剩 0 张";
    }
    void copies_left() {
        QFETCH(TableState, state);
        QFETCH(QString, chip);
        QFETCH(bool, chip_red);
        QFETCH(QStringList, labels);
        QFETCH(QList<bool>, red);
        QFETCH(QString, tooltip);

        _panel->refresh(state, 0, 0, _hand);
        QCOMPARE(texts_of(_panel, QStringLiteral("Count")), QStringList{chip});
        QCOMPARE(colors_of(_panel, QStringLiteral("Count")),
                 QList<QColor>{chip_red ? Palette::RED : Palette::IVORY});
        QCOMPARE(_panel->toolTip(), tooltip);

        _panel->set_expanded(true);
        QCOMPARE(texts_of(_panel, QStringLiteral("Left")), labels);
        QList<QColor> colors;
        for (bool r : red) colors << (r ? Palette::RED : Palette::IVORY_DIM);
        QCOMPARE(colors_of(_panel, QStringLiteral("Left")), colors);
        QCOMPARE(_panel->toolTip(), tooltip);
    }

    void list_marks_the_wild_tile() {
        TableState st = standing({15, 18, 19});
        st.laizi = 18;
        _panel->refresh(st, 0, 0, _hand);
        _panel->set_expanded(true);
        QList<int> codes;
        QList<bool> wild;
        for (TileView* t : tiles_of(_panel)) {
            codes << t->code();
            wild << t->is_laizi();
            QCOMPARE(t->size_preset(), QStringLiteral("meld"));
            QCOMPARE(t->acceptedMouseButtons(), Qt::NoButton);
        }
        QCOMPARE(codes, QList<int>({15, 18, 19}));
        QCOMPARE(wild, QList<bool>({false, true, false}));
    }

    // Open for four seconds after the tap that opened it; a tap on the list closes it at once.
    void expansion_times_out_and_taps_toggle() {
        _panel->refresh(standing(), 0, 0, _hand);
        click(_panel);
        QCOMPARE(_panel->form(), TingPanel::Form::EXPANDED);
        _clock->advance(3999);
        QCOMPARE(_panel->form(), TingPanel::Form::EXPANDED);
        _clock->advance(1);
        QVERIFY(_panel->is_chip());

        // Closed and opened again: the first timer no longer counts.
        click(_panel);
        _clock->advance(3000);
        click(_panel);
        QVERIFY(_panel->is_chip());
        click(_panel);
        QCOMPARE(_panel->form(), TingPanel::Form::EXPANDED);
        _clock->advance(1000);
        QCOMPARE(_panel->form(), TingPanel::Form::EXPANDED);
        _clock->advance(3000);
        QVERIFY(_panel->is_chip());
    }

    // The anchored list floats over the table without taking its taps; the chip takes them.
    void taps_through_the_anchored_list() {
        const TableState st = standing();
        select(st, 15);
        auto* beneath = new TileView(27, u"river", _board);
        beneath->setPos(panel_rect().center() - QPointF(20, 28));
        QSignalSpy pressed(beneath, &TileView::pressed);
        click(panel_rect().center());
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(_panel->form(), TingPanel::Form::ANCHORED);

        select(st, 0);
        beneath->setPos(panel_rect().center() - QPointF(20, 28));
        click(panel_rect().center());
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(_panel->form(), TingPanel::Form::EXPANDED);
    }

    // Whatever its form and anchor, the panel stays within the board's margins.
    void place_is_clamped_data() {
        QTest::addColumn<qreal>("hand_left");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("right_edge");
        QTest::newRow("ready discard at the left end") << qreal(-40) << 11 << false;
        QTest::newRow("ready discard at the right end") << qreal(260) << 33 << true;
    }
    void place_is_clamped() {
        QFETCH(qreal, hand_left);
        QFETCH(int, selected);
        QFETCH(bool, right_edge);
        deal(HAND, hand_left);
        TableState st = standing();
        st.ting = {{selected, {11, 12, 13, 14, 16, 17, 18, 19}}};
        select(st, selected);
        QCOMPARE(_panel->form(), TingPanel::Form::ANCHORED);
        QCOMPARE(_panel->x(), right_edge ? TingPanel::EDGE_RIGHT - _panel->size().width()
                                         : TingPanel::EDGE_LEFT);
    }

    void chip_on_phones() {
        ServicesRig rig({.device = {.native_mobile = true}});
        QVERIFY(rig.ui().is_phone());
        auto* panel = new TingPanel(rig.stage().root());
        panel->refresh(standing(), 0, 0, nullptr);
        QVERIFY(panel->is_chip());
        QCOMPARE(panel->pos(), TingPanel::CHIP_POS_PHONE);
        delete panel;
    }

    // With the table's space the list keeps off the hand and the HUD's rects.
    void searched_place_keeps_clear() {
        const QRectF hud(300, 380, 400, 100);
        _panel->set_space(
            [this](bool with_hand) { return with_hand ? hand_boxes() : QList<QRectF>{}; },
            [hud] { return QList<QRectF>{hud}; });
        const TableState st = standing();
        select(st, 15);
        QCOMPARE(_panel->form(), TingPanel::Form::ANCHORED);
        QVERIFY(!panel_rect().intersects(hud));
        for (const QRectF& r : hand_boxes()) QVERIFY(!panel_rect().intersects(r));
        QVERIFY(panel_rect().bottom() <= TableLayout::lift_top() - 8);

        select(st, 0);
        _panel->set_expanded(true);
        QCOMPARE(_panel->form(), TingPanel::Form::EXPANDED);
        QVERIFY(!panel_rect().intersects(hud));
        QVERIFY(panel_rect().bottom() <= TableLayout::hand_top() - 8);
    }

    void pictures() {
        QDir().mkpath(SHOT_DIR);
        TableState st = standing();
        st.discards[1] = {15, 27};
        st.discards[2] = {18};
        st.laizi = 16;
        _panel->refresh(st, 0, 0, _hand);
        settle();
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/ting-panel-chip.png")));
        _panel->set_expanded(true);
        settle();
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/ting-panel-expanded.png")));
        select(st, 15);
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/ting-panel-anchored.png")));
        // Close up, for the marks and the small labels.
        const QRect close =
            _stage->mapFromScene(panel_rect().adjusted(-8, -8, 8, 8)).boundingRect();
        QVERIFY(_stage->grab()
                    .copy(close)
                    .scaled(close.size() * 4)
                    .save(QStringLiteral(SHOT_DIR "/ting-panel-close.png")));
    }
};

QTEST_MAIN(TingPanelTest)
#include "ting_panel_test.moc"
