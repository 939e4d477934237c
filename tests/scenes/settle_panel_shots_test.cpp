// Pictures of the settlement card over a table of tiles, once popped in and counted: a round
// with open hands, melds, patterns and money, a drawn round, and a match with an escaped player.
// Each is checked for a card inside the picture and parts that do not overlap in their row.
#include "scenes/common/tile_view.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/box_container.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/panel_container.h"
#include "stage/stage.h"
#include "support/services_rig.h"
#include "support/table_events.h"
#include "ui/theme/palette.h"

#include <QDir>
#include <QTest>

#include <memory>

using MatchSeat = SettlePanel::MatchSeat;
using table_events::hand_of;
using table_events::meld_of;

namespace {

mahjong::SeatSettle seat_settle(int seat, qint64 delta, qint64 kong, qint64 total,
                                qint64 delta_micro, qint64 rake_micro, qint64 balance = 0,
                                bool escaped = false) {
    mahjong::SeatSettle s;
    s.set_seat(seat);
    s.set_delta(delta);
    s.set_kong_score(kong);
    s.set_total(total);
    s.set_delta_micro(delta_micro);
    s.set_rake_micro(rake_micro);
    s.set_balance_after_micro(balance);
    s.set_escaped(escaped);
    return s;
}

// Seat 3 has a name too long for its column, so the pictures include a shortened one.
const QHash<int, QString> NICKS{{0, QStringLiteral("东风吹战鼓擂")},
                                {1, QStringLiteral("玩家1234")},
                                {2, QStringLiteral("小红")},
                                {3, QStringLiteral("一个名字特别特别长的玩家")}};

}  // namespace

// One Stage serves every slot, while the table and its panel are made anew for each. A slot fills
// a card and ends with shoot(), which lets it settle, checks its geometry and saves the picture.
class SettlePanelShotsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;
    // The table is owned by the stage's root and the panel by the table, so both pointers are
    // valid from init() to cleanup().
    Control* _table = nullptr;
    SettlePanel* _panel = nullptr;

    // A failed check returns from this helper alone, not from the slot that called it, so slots
    // call it last.
    void shoot(const QString& name) {
        QCoreApplication::processEvents();
        // 70 steps of 16 ms make 1.12 s, long enough for the pop-in and the rolling numbers to
        // end.
        for (int i = 0; i < 70; ++i) frames().step(0.016);
        QCoreApplication::processEvents();
        PanelContainer* card = _panel->card();
        // Mapping to the scene includes the card's scale, so a card shrunk to fit is measured as
        // it appears.
        const QRectF shown = card->mapRectToScene(card->rect());
        QVERIFY2(QRectF(QPointF(), QSizeF(Stage::BASE_LANDSCAPE)).contains(shown),
                 qPrintable(name));
        QCOMPARE(card->opacity(), 1.0);
        // The parts of every row follow each other without overlapping, inside the card.
        const QList<QGraphicsItem*> rows =
            _panel->rows()->childItems() + _panel->hands()->childItems();
        for (QGraphicsItem* row : rows) {
            QGraphicsItem* line = row->childItems().value(0);
            // A row that is itself a BoxContainer holds its parts directly. Any other row wraps a
            // single line, and the parts are that line's children.
            const QList<QGraphicsItem*> parts =
                qgraphicsitem_cast<BoxContainer*>(row) ? row->childItems() : line->childItems();
            // The start value lies far to the left, so the first part passes whatever its
            // position.
            qreal right = -1e9;
            for (QGraphicsItem* p : parts) {
                // Hidden parts take no visible room, and items that are not widgets have no layout
                // rect, so neither is compared.
                if (!p->isVisible()) continue;
                auto* w = dynamic_cast<QGraphicsWidget*>(p);
                if (!w) continue;
                const QRectF r = w->mapRectToScene(w->rect());
                // Half a pixel of overlap is allowed for rounding. The comparison relies on
                // childItems() listing the parts from left to right.
                QVERIFY2(r.left() >= right - 0.5, qPrintable(name + " " + w->objectName()));
                QVERIFY2(shown.contains(r), qPrintable(name + " " + w->objectName()));
                right = r.right();
            }
        }
        // mkpath() also succeeds when the directory is already there, so repeated runs write over
        // their earlier pictures.
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_stage->grab().save(QStringLiteral(SHOT_DIR "/settle-%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase() {
        frames();
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        // The slots wait until the window is really shown before anything is drawn or grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void init() {
        _table = new ColorRect(Palette::FELT, _stage->root());
        _table->resize(QSizeF(Stage::BASE_LANDSCAPE));
        // Something under the dimmed backdrop to dim.
        for (int i = 0; i < 14; ++i)
            (new TileView(11 + i % 9, u"hand_my", _table))->setPos(90 + i * 80, 590);
        // Made after the tiles, the panel is stacked above them.
        _panel = new SettlePanel(_table);
    }
    void cleanup() {
        // Deleting the table takes the tiles and the panel with it. The step of zero seconds then
        // closes the frame, so deletions put off to its end happen before the next slot.
        delete _table;
        frames().step(0);
    }
    void cleanupTestCase() { _stage.reset(); }

    void round_card() {
        mahjong::RoundSettlement r;
        r.set_multiplier(16);
        r.add_patterns("pure_suit");
        r.add_patterns("self_drawn");
        r.add_patterns("kong_flower");
        *r.add_seats() = seat_settle(0, -16, 0, -24, -1'600'000, 0);
        *r.add_seats() = seat_settle(1, 48, 6, 72, 4'800'000, 480'000);
        *r.add_seats() = seat_settle(2, -16, 0, 8, -1'600'000, 0);
        *r.add_seats() = seat_settle(3, -16, -6, -56, -1'600'000, 0);
        // Seat 1 shows 11 tiles and a meld of three, a full winning hand of 14. The other seats
        // have hands of different lengths.
        const QList<mahjong::SeatHand> revealed{
            hand_of(0, {11, 12, 13, 25, 26, 27, 33, 33, 41, 42, 43, 45, 45}),
            hand_of(1, {21, 22, 23, 24, 25, 26, 27, 28, 29, 29, 29}), hand_of(2, {14, 15, 16, 17}),
            hand_of(3, {31, 31, 32, 33, 34, 35, 36})};
        // Melds are indexed by seat, not by position in the revealed list. Seat 0 keeps an empty
        // entry.
        QList<QList<mahjong::Meld>> melds(4);
        melds[1] = {meld_of({22, 22, 22})};
        // The meld of four zeros is drawn face down, since code 0 stands for a tile whose face is
        // not known.
        melds[2] = {meld_of({47, 47, 47}), meld_of({0, 0, 0, 0}), meld_of({37, 38, 39})};
        melds[3] = {meld_of({18, 18, 18, 18})};
        // The last argument is the wild tile. Seat 1 holds three of code 29, so its mark shows up
        // in the picture.
        _panel->show_round(3, r, false, revealed, NICKS, melds, 29);
        shoot(QStringLiteral("round"));
    }

    void drawn_round() {
        mahjong::RoundSettlement r;
        r.set_multiplier(1);
        // The totals run -6, -2, 2, 6 and seat 2 alone has a kong score, so a drawn round still
        // shows some numbers other than zero.
        for (int i = 0; i < 4; ++i)
            *r.add_seats() = seat_settle(i, 0, i == 2 ? 3 : 0, i * 4 - 6, 0, 0);
        // Two of the four hands are open and no melds are passed, which leaves the optional
        // arguments at their defaults.
        _panel->show_round(4, r, true, {hand_of(0, {11, 11, 12, 13}), hand_of(2, {41, 41})}, NICKS);
        shoot(QStringLiteral("drawn"));
    }

    void match_card() {
        // Seat 2 escaped with a gain of 3.00 and a fee of the same size, which brings out the long
        // fee text beside the escape pill. Its balance of 0 is shown too.
        QList<MatchSeat> seats{
            MatchSeat::from(seat_settle(0, 0, 0, 86, 8'600'000, 860'000, 120'340'000)),
            MatchSeat::from(seat_settle(1, 0, 0, -12, -1'200'000, 0, 3'500'000)),
            MatchSeat::from(seat_settle(2, 0, 0, 20, 3'000'000, 3'000'000, 0, true)),
            MatchSeat::from(seat_settle(3, 0, 0, -94, -9'400'000, 0, 600'000))};
        _panel->show_match(seats, NICKS);
        shoot(QStringLiteral("match"));
    }

    void replay_match_card() {
        QList<MatchSeat> seats;
        for (int i = 0; i < 4; ++i) {
            mahjong::MatchSeatSummary s;
            s.set_seat(i);
            // Scores run 30, 10, -10, -30 and the money follows at 0.10 per point, from 3.00 down
            // to -3.00. A summary carries no balance, so these rows are narrower than those of the
            // live match card.
            s.set_score(30 - i * 20);
            s.set_delta_micro((30 - i * 20) * 100'000);
            seats << MatchSeat::from(s);
        }
        _panel->show_match(seats, NICKS, QStringLiteral("返回战绩"));
        shoot(QStringLiteral("replay-match"));
    }
};

QTEST_MAIN(SettlePanelShotsTest)
#include "settle_panel_shots_test.moc"
