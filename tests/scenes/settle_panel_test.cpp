// The settlement card: titles, the best seat, the money column, the match ranking, the open
// hands, the fit into the table's height, the pop-in and the rolling numbers, and its buttons.
#include "scenes/table/views/settle_panel.h"
#include "scenes/common/tile_view.h"
#include "stage/backdrop.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/stage.h"
#include "stage/theme_keys.h"
#include "support/services_rig.h"
#include "support/table_events.h"
#include "ui/theme/palette.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

using MatchSeat = SettlePanel::MatchSeat;
using table_events::hand_of;
using table_events::meld_of;

namespace {

// The defaults let a test name just the values it is about. Money is in millionths, so 100'000
// reads as 0.10.
mahjong::SeatSettle seat_settle(int seat, qint64 delta, qint64 total = 0, qint64 delta_micro = 0,
                                qint64 rake_micro = 0, bool escaped = false, qint64 kong = 0) {
    mahjong::SeatSettle s;
    s.set_seat(seat);
    s.set_delta(delta);
    s.set_total(total);
    s.set_delta_micro(delta_micro);
    s.set_rake_micro(rake_micro);
    s.set_escaped(escaped);
    s.set_kong_score(kong);
    return s;
}

// Seat numbers equal list positions, so an index into the deltas is also a seat. Totals and money
// stay 0, which means these rows have no money column unless a test adds amounts.
mahjong::RoundSettlement settlement_of(const QList<qint64>& deltas) {
    mahjong::RoundSettlement r;
    r.set_multiplier(2);
    for (int i = 0; i < deltas.size(); ++i) *r.add_seats() = seat_settle(i, deltas[i]);
    return r;
}

// Seats above 3 are left out on purpose: seat 7 is used to test a player without a nickname.
const QHash<int, QString> NICKS{{0, QStringLiteral("东风")},
                                {1, QStringLiteral("玩家1234")},
                                {2, QStringLiteral("小红")},
                                {3, QStringLiteral("阿北")}};

// The list comes from the layout, in layout order, rather than from childItems(), so a child taken
// out of the layout is not counted. A box without a layout gives an empty list, and layout entries
// that are not widgets are passed over.
QList<QGraphicsWidget*> children_of(const QGraphicsWidget* box) {
    QList<QGraphicsWidget*> out;
    const QGraphicsLayout* l = box->layout();
    for (int i = 0; l && i < l->count(); ++i)
        if (auto* w = dynamic_cast<QGraphicsWidget*>(l->itemAt(i))) out << w;
    return out;
}

// Parts are looked up by object name, and a missing part comes back as null. Many checks below
// rely on that to tell that a crown, pill or money column is absent.
template <class T = QGraphicsWidget>
T* part(const QGraphicsItem* row, const QString& name) {
    return Nodes::find<T>(row, name);
}

// A label without a colour override yields an invalid QColor. That equals no palette colour, so a
// missing override fails the comparison instead of passing unnoticed.
QColor text_color(const Label* l) {
    return l->color_override(ThemeKey::FONT_COLOR).value_or(QColor());
}

// Nicknames and the gaps between melds sit in the same row and are skipped. What remains is the
// hand from left to right, followed by the melds.
QList<TileView*> tiles_in(const QGraphicsWidget* row) {
    QList<TileView*> out;
    for (QGraphicsWidget* w : children_of(row))
        if (auto* t = qgraphicsitem_cast<TileView*>(w)) out << t;
    return out;
}

// Placed beneath the panel, it tells whether a press got through.
struct CountingRect : QGraphicsRectItem {
    int presses = 0;
    using QGraphicsRectItem::QGraphicsRectItem;
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        ++presses;
        e->accept();
    }
};

// Press and release go to the same scene point, which makes a full click. The release also frees
// the mouse grab, so the next click is looked up by position again.
void click(QGraphicsScene* scene, QPointF at) {
    QGraphicsSceneMouseEvent down(QEvent::GraphicsSceneMousePress);
    down.setScenePos(at);
    down.setButton(Qt::LeftButton);
    down.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &down);
    QGraphicsSceneMouseEvent up(QEvent::GraphicsSceneMouseRelease);
    up.setScenePos(at);
    up.setButton(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &up);
}

// The result is in scene coordinates with the card's scale included, so it can be handed to
// click() as it is.
QPointF centre_of(const QGraphicsWidget* w) {
    return w->mapToScene(w->rect().center());
}


// Round cards that differ in every part a card has: seats, the best seat, money and fee lines,
// open hands, their melds and the wild tile.
struct RoundCard {
    // The fields match the arguments of show_round(), so one value describes a whole card and can
    // be shown on two panels for comparison.
    mahjong::RoundSettlement settlement;
    bool drawn = false;
    QList<mahjong::SeatHand> revealed;
    // Indexed by seat. The list may be shorter than the number of seats, or empty.
    QList<QList<mahjong::Meld>> melds;
    // 0 means the round has no wild tile.
    int laizi = 0;
};

// The names are "rich", "plain", "tie" and "drawn". The last branch has no test of its own, so a
// misspelt name gives the drawn card without any error.
RoundCard round_card(const QString& name) {
    RoundCard c;
    if (name == QLatin1String("rich")) {
        c.settlement.set_multiplier(16);
        c.settlement.add_patterns("pure_suit");
        *c.settlement.add_seats() = seat_settle(0, -16, -24, -1'600'000);
        *c.settlement.add_seats() = seat_settle(1, 48, 72, 4'800'000, 480'000, false, 6);
        *c.settlement.add_seats() = seat_settle(2, -16, 8, -1'600'000);
        *c.settlement.add_seats() = seat_settle(3, -16, -56, -1'600'000, 0, false, -6);
        // Seat 1 holds two of the wild tile 29, so the mark has to appear here and be gone again
        // after a card without a wild tile.
        c.revealed = {hand_of(0, {11, 12, 13, 25, 26, 27, 33, 33, 41, 42}),
                      hand_of(1, {21, 22, 23, 29, 29}), hand_of(2, {14, 15, 16, 17}),
                      hand_of(3, {31, 31, 32, 33})};
        c.melds = {{}, {meld_of({22, 22, 22}), meld_of({0, 0, 0, 0})},
                   {meld_of({47, 47, 47}), meld_of({37, 38, 39})}, {meld_of({18, 18, 18, 18})}};
        c.laizi = 29;
    } else if (name == QLatin1String("plain")) {
        // Two seats and one hand with a face-down tile, no melds and no money. Shown after "rich",
        // nearly every part has to be dropped or emptied.
        c.settlement = settlement_of({5, -5});
        c.revealed = {hand_of(1, {35, 36, 37, 0})};
    } else if (name == QLatin1String("tie")) {
        // Seats 2 and 3 gain the same: the crown goes to 2; seat 0 pays only a fee.
        c.settlement = settlement_of({-1, -7, 4, 4});
        // The fee alone is enough for a money column: seat 0 shows 0.00 with a fee line of 0.10
        // under it, while seat 2 has a gain and no fee line.
        c.settlement.mutable_seats(0)->set_rake_micro(100'000);
        c.settlement.mutable_seats(2)->set_delta_micro(900'000);
        // The hands come in the order 3, 0, 1, unlike the seats, so hand rows cannot be matched to
        // seats by position.
        c.revealed = {hand_of(3, {11, 11, 11, 12, 13, 14, 15}), hand_of(0, {21, 22}),
                      hand_of(1, {41, 41, 41, 42, 43, 44, 45, 46, 47, 47, 47, 31, 32})};
        // Seat 3 has an empty meld before a real one, the edge case of a meld that draws no tiles.
        c.melds = {{meld_of({33, 33, 33})}, {}, {}, {meld_of({}), meld_of({19, 19, 19})}};
        c.laizi = 11;
    } else {
        c.drawn = true;
        // All deltas are 0, so there is no best seat.
        c.settlement = settlement_of({0, 0, 0, 0});
        c.revealed = {hand_of(2, {16, 17, 18}), hand_of(3, {26, 27, 28, 28})};
    }
    return c;
}
}  // namespace

// One Stage lives for the whole run, while each slot gets a new screen with a new panel on it.
// Panel time moves by step(), run() and settle(), and layouts and painting happen when events are
// processed. A test therefore chooses both how far an animation has come and whether the layout
// has caught up.
class SettlePanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;
    Control* _screen = nullptr;  // the table screen the panel covers
    // A child of the screen, deleted along with it in cleanup().
    SettlePanel* _panel = nullptr;

    void step(double dt) { frames().step(dt); }
    // Time advances in whole frames of 16 ms, rounded up: run(0.1) makes 7 steps, or 0.112 s.
    // Events are handled once after the last step, so nothing posted during the run is handled in
    // between. run(0) takes no step and just processes events.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.016) step(0.016);
        QCoreApplication::processEvents();
    }
    // Layouts settle, the pop-in and the numbers end.
    void settle() {
        // Events come first, so the card has its final size before the clock starts to move it.
        QCoreApplication::processEvents();
        run(1.0);
    }
    // The rows are read anew on each call, because a new card may replace the container they sit
    // in. A list kept from before a show call may point at old rows.
    QList<QGraphicsWidget*> rows() const { return children_of(_panel->rows()); }

    // A card with a single row, for tests that look at one seat's money.
    void show_one_round_seat(const mahjong::SeatSettle& s) {
        mahjong::RoundSettlement r;
        *r.add_seats() = s;
        _panel->show_round(1, r, false, {}, NICKS);
    }

private Q_SLOTS:
    void initTestCase() {
        frames();
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        // The window has to be exposed before snapshots and grabbed pictures can be trusted to
        // show something.
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void init() {
        _screen = new Control(_stage->root());
        _screen->resize(QSizeF(Stage::BASE_LANDSCAPE));
        _panel = new SettlePanel(_screen);
    }
    void cleanup() {
        // The panel goes with its screen. The zero-length step ends the frame, so nothing waiting
        // to be freed reaches the next slot.
        delete _screen;
        step(0);
    }
    void cleanupTestCase() { _stage.reset(); }

    void hidden_until_the_first_card_and_fills_the_screen() {
        QVERIFY(!_panel->isVisible());
        QCOMPARE(_panel->objectName(), QStringLiteral("SettlePanel"));
        QCOMPARE(_panel->size(), QSizeF(Stage::BASE_LANDSCAPE));
        // The panel follows the screen's size even while it is hidden, so the first card finds the
        // right area.
        _screen->resize(1000, 600);
        QCOMPARE(_panel->size(), QSizeF(1000, 600));
        QSignalSpy visible(_panel, &QGraphicsObject::visibleChanged);
        _panel->show_round(1, settlement_of({4, -4}), false, {}, NICKS);
        QVERIFY(_panel->isVisible());
        // One signal means the panel was shown once and not switched off and on while the card was
        // being filled.
        QCOMPARE(visible.count(), 1);
    }

    void titles_data() {
        QTest::addColumn<QString>("escapee");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        const QStringList two{QStringLiteral("pure_suit"), QStringLiteral("self_drawn")};
        // The escapee's name outranks both the drawn flag and the patterns. The subtitle then
        // explains the forfeit and leaves the multiplier out.
        QTest::newRow("escape wins over a drawn round")
            << QStringLiteral("阿北") << true << two << QStringLiteral("阿北 逃跑 · 判负")
            << QStringLiteral("第 3 局打不下去了 · 没打完的局每局按封顶算他输，见总成绩");
        // A drawn round ignores the patterns, and its subtitle has no multiplier either.
        QTest::newRow("drawn") << QString() << true << two << QStringLiteral("流局")
                               << QStringLiteral("第 3 局");
        QTest::newRow("patterns joined")
            << QString() << false << two << QStringLiteral("清一色、自摸")
            << QStringLiteral("第 3 局 · 倍数 ×8");
        // Known pattern ids are translated. An id the panel does not know is shown raw, so a new
        // pattern stays visible instead of vanishing from the title.
        QTest::newRow("an unknown pattern as it is")
            << QString() << false << QStringList{QStringLiteral("ping_hu"), QStringLiteral("x_new")}
            << QStringLiteral("平胡、x_new") << QStringLiteral("第 3 局 · 倍数 ×8");
        QTest::newRow("no patterns, not drawn: empty title")
            << QString() << false << QStringList{} << QString()
            << QStringLiteral("第 3 局 · 倍数 ×8");
    }
    void titles() {
        QFETCH(QString, escapee);
        QFETCH(bool, drawn);
        QFETCH(QStringList, patterns);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        mahjong::RoundSettlement r = settlement_of({6, -2, -2, -2});
        // This replaces the multiplier of 2 that settlement_of() put in, so the expected ×8 has to
        // come from the record.
        r.set_multiplier(8);
        for (const QString& p : patterns) r.add_patterns(p.toStdString());
        _panel->show_round(3, r, drawn, {}, NICKS, {}, 0, escapee);
        QCOMPARE(_panel->title()->text(), title);
        QCOMPARE(_panel->subtitle()->text(), subtitle);
        // The heading does not affect the rows: each of these cases still lists four seats.
        QCOMPARE(rows().size(), 4);
    }

    // A round notice without its settlement record: the title and subtitle over no rows.
    void a_round_without_a_record_has_no_rows() {
        // An empty record reads as multiplier 0 with no seats, which is where the ×0 in the
        // subtitle comes from.
        _panel->show_round(2, mahjong::RoundSettlement(), false, {}, NICKS);
        settle();
        QCOMPARE(_panel->subtitle()->text(), QStringLiteral("第 2 局 · 倍数 ×0"));
        QVERIFY(rows().isEmpty());
        // Even without rows the card counts as a round.
        QVERIFY(_panel->showing_round());
    }

    void best_seat_data() {
        QTest::addColumn<QList<qint64>>("deltas");
        // The expected value is a position in the settlement, with -1 for no best seat.
        QTest::addColumn<int>("best");
        QTest::newRow("one winner") << QList<qint64>{-4, 12, -4, -4} << 1;
        QTest::newRow("nobody gained") << QList<qint64>{0, 0, 0, 0} << -1;
        // A best seat needs a gain above 0. The greatest delta here is 0, so there is none.
        QTest::newRow("only losses and zero") << QList<qint64>{0, -3, 0, 3 - 3} << -1;
        // On equal gains the earlier entry wins, so 5 at position 1 beats 5 at position 2.
        QTest::newRow("a tie: the first in the settlement") << QList<qint64>{-10, 5, 5, 0} << 1;
        QTest::newRow("the greatest, not the first gain") << QList<qint64>{2, 9, -11, 0} << 1;
    }
    void best_seat() {
        QFETCH(QList<qint64>, deltas);
        QFETCH(int, best);
        mahjong::RoundSettlement r = settlement_of(deltas);
        // The choice is checked on its own first and then through the card, so a failure tells
        // whether the choice or the drawing is off.
        QCOMPARE(SettlePanel::best_index(r), best);
        _panel->show_round(1, r, false, {}, NICKS);
        const auto all = rows();
        QCOMPARE(all.size(), deltas.size());
        for (int i = 0; i < all.size(); ++i) {
            const bool is_best = i == best;
            auto* band = qgraphicsitem_cast<PanelContainer*>(all[i]);
            QVERIFY(band);
            const StyleBox look = band->theme_style(ThemeKey::PANEL);
            // A band that is filled and not fully transparent marks the best row. The other rows
            // may have an empty style or a transparent fill.
            QCOMPARE(look.kind != StyleBox::Kind::EMPTY && look.bg.alpha() > 0, is_best);
            // The margins are the same with and without the highlight, so the texts of all rows
            // line up.
            QCOMPARE(look.margins, QMarginsF(10, 3, 12, 3));
            // Crown, band and gold nickname go together: a row has all three or none.
            QCOMPARE(part(band, QStringLiteral("Crown")) != nullptr, is_best);
            QCOMPARE(text_color(part<Label>(band, QStringLiteral("Nick"))),
                     is_best ? Palette::GOLD : Palette::IVORY);
        }
    }

    void round_row_texts() {
        mahjong::RoundSettlement r;
        *r.add_seats() = seat_settle(0, 12, 40, 0, 0, false, 4);
        *r.add_seats() = seat_settle(1, 0, 0);
        *r.add_seats() = seat_settle(7, -12, -40);
        QHash<int, QString> nicks = NICKS;
        // The nickname is far too long for its column, which forces it to be shortened.
        nicks[0] = QStringLiteral("一个名字特别特别特别特别长的玩家");
        _panel->show_round(1, r, false, {}, nicks);
        // The points and totals count up from 0, so their final texts and widths are there only
        // after settling.
        settle();
        const auto all = rows();
        auto* nick = part<Label>(all[0], QStringLiteral("Nick"));
        // 0x2026 is the ellipsis character. The label keeps its width of 150 however long the name
        // was.
        QVERIFY(nick->text().endsWith(QChar(0x2026)));
        QVERIFY(nick->text().size() < nicks[0].size());
        QCOMPARE(nick->size().width(), 150.0);
        QCOMPARE(part<Label>(all[0], QStringLiteral("Kong"))->text(), QStringLiteral("杠 4"));
        // Without a kong score the label stays in the row with an empty text rather than being
        // left out.
        QCOMPARE(part<Label>(all[1], QStringLiteral("Kong"))->text(), QString());
        // Points carry a plus sign for 0 as well, while totals have no plus at all.
        const QStringList points{"+12", "+0", "-12"}, totals{"累计 40", "累计 0", "累计 -40"};
        // The two columns differ at zero: points are dimmed, totals keep the plain ivory.
        const QList<QColor> point_colors{Palette::GREEN, Palette::IVORY_DIM, Palette::RED};
        const QList<QColor> total_colors{Palette::GREEN, Palette::IVORY, Palette::RED};
        for (int i = 0; i < 3; ++i) {
            auto* p = part<Label>(all[i], QStringLiteral("Points"));
            auto* t = part<Label>(all[i], QStringLiteral("Total"));
            QCOMPARE(p->text(), points[i]);
            QCOMPARE(text_color(p), point_colors[i]);
            QCOMPARE(t->text(), totals[i]);
            QCOMPARE(text_color(t), total_colors[i]);
        }
        // A seat missing from the nicknames is "?"; its avatar is seat 7's colours.
        QCOMPARE(part<Label>(all[2], QStringLiteral("Nick"))->text(), QStringLiteral("?"));
        // Seat 7 takes the colours of seat 3, since 7 % 4 is 3, and their text colour is ink.
        QCOMPARE(text_color(part<Label>(all[2], QStringLiteral("Avatar"))), Palette::INK);
        // The totals end at the same right edge.
        const qreal right0 = part(all[0], QStringLiteral("Total"))
                                 ->mapRectToScene(part(all[0], QStringLiteral("Total"))->rect())
                                 .right();
        const qreal right1 = part(all[1], QStringLiteral("Total"))
                                 ->mapRectToScene(part(all[1], QStringLiteral("Total"))->rect())
                                 .right();
        // The texts for 40 and 0 have different widths, so equal right edges show that the column
        // is aligned and not equal by chance.
        QCOMPARE(right0, right1);
    }

    void money_column_data() {
        QTest::addColumn<bool>("match");
        QTest::addColumn<bool>("escaped");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<qint64>("rake");
        QTest::addColumn<bool>("column");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("fee");  // "" for no fee line
        // The whole column is left out when both the amount and the fee are 0, instead of showing
        // 0.00.
        QTest::newRow("nothing moved, no fee: no column")
            << false << false << qint64(0) << qint64(0) << false << "" << QColor() << "";
        QTest::newRow("fee 0: only the money line")
            << false << false << qint64(1'500'000) << qint64(0) << true << "+1.50 U"
            << Palette::GREEN << "";
        QTest::newRow("a loss") << false << false << qint64(-2'000'000) << qint64(0) << true
                                << "-2.00 U" << Palette::RED << "";
        // A zero amount is written without a plus, unlike the points column, and is dimmed.
        QTest::newRow("only a fee") << false << false << qint64(0) << qint64(100'000) << true
                                    << "0.00 U" << Palette::IVORY_DIM << "平台 0.10 U";
        // The settlement marks the seat as escaped, but a round row ignores the flag. The gain
        // stays green and the fee line keeps its short form.
        QTest::newRow("round rows are never escaped")
            << false << true << qint64(3'000'000) << qint64(3'000'000) << true << "+3.00 U"
            << Palette::GREEN << "平台 3.00 U";
        // For an escaped seat, a fee as large as the gain means nothing is left to the player. The
        // gain is dimmed and the fee line says it all went to the platform.
        QTest::newRow("match: escaped gain dimmed, all to the platform")
            << true << true << qint64(3'000'000) << qint64(3'000'000) << true << "+3.00 U"
            << Palette::IVORY_DIM << "逃跑 · 归平台 3.00 U";
        // A fee of 0.10 on a gain of 3.00 does not take everything, so the short fee text is used.
        // The gain is still dimmed because of the escape.
        QTest::newRow("match: escaped, a small fee")
            << true << true << qint64(3'000'000) << qint64(100'000) << true << "+3.00 U"
            << Palette::IVORY_DIM << "平台 0.10 U";
        // The fee is compared with the signed amount: 0.10 is not below -3.00, so the long text
        // appears for a loss too. Its red is kept, as dimming is for gains.
        QTest::newRow("match: escaped loss stays red")
            << true << true << qint64(-3'000'000) << qint64(100'000) << true << "-3.00 U"
            << Palette::RED << "逃跑 · 归平台 0.10 U";
        // Without the escape flag the same amounts give the ordinary colour and text, so the size
        // of the fee alone does not decide.
        QTest::newRow("match: not escaped, fee as large as the gain")
            << true << false << qint64(3'000'000) << qint64(3'000'000) << true << "+3.00 U"
            << Palette::GREEN << "平台 3.00 U";
    }
    void money_column() {
        QFETCH(bool, match);
        QFETCH(bool, escaped);
        QFETCH(qint64, delta);
        QFETCH(qint64, rake);
        QFETCH(bool, column);
        QFETCH(QString, moved);
        QFETCH(QColor, color);
        QFETCH(QString, fee);
        // Points and total are fixed at 5, so the cases differ only in money, fee, escape and the
        // kind of card.
        const mahjong::SeatSettle s = seat_settle(2, 5, 5, delta, rake, escaped);
        if (match)
            _panel->show_match({MatchSeat::from(s)}, NICKS);
        else
            show_one_round_seat(s);
        QGraphicsWidget* row = rows().value(0);
        // This guards the lookups below, which need a real row to search in.
        QVERIFY(row);
        auto* money = part(row, QStringLiteral("Money"));
        QCOMPARE(money != nullptr, column);
        // With no column expected there are no lines in it to check.
        if (!column) return;
        // The least width keeps the column steady from row to row, whatever the length of the
        // amounts.
        QVERIFY(money->minimumWidth() >= 140);
        auto* line = part<Label>(money, QStringLiteral("Moved"));
        QCOMPARE(line->text(), moved);
        QCOMPARE(text_color(line), color);
        auto* fee_line = part<Label>(money, QStringLiteral("Fee"));
        // A missing fee line is read as an empty string, which is how the table of cases writes
        // it.
        QCOMPARE(fee_line ? fee_line->text() : QString(), fee);
    }

    void match_ranking_data() {
        QTest::addColumn<QList<qint64>>("totals");  // of seats 0, 1, 2, ...
        QTest::addColumn<QList<bool>>("escaped");
        QTest::addColumn<QList<int>>("order");  // seats top to bottom
        QTest::addColumn<bool>("crown");
        // Totals -20, 50, 5, -35 sort to seats 1, 2, 0, 3.
        QTest::newRow("highest first, crowned")
            << QList<qint64>{-20, 50, 5, -35} << QList<bool>{false, false, false, false}
            << QList<int>{1, 2, 0, 3} << true;
        // Seat 2 leads with 20 and stays on top despite the escape. The crown is then left out and
        // does not pass to seat 0 in second place.
        QTest::newRow("an escaped leader gets no crown")
            << QList<qint64>{10, -30, 20} << QList<bool>{false, false, true} << QList<int>{2, 0, 1}
            << false;
        // The same totals with the escape on the last seat: the order is unchanged and the leader
        // keeps the crown.
        QTest::newRow("an escaped seat lower down leaves the crown")
            << QList<qint64>{10, -30, 20} << QList<bool>{false, true, false} << QList<int>{2, 0, 1}
            << true;
    }
    void match_ranking() {
        QFETCH(QList<qint64>, totals);
        QFETCH(QList<bool>, escaped);
        QFETCH(QList<int>, order);
        QFETCH(bool, crown);
        QList<MatchSeat> seats;
        // The delta is 0 throughout, so the order and the numbers on the card have to come from
        // the total.
        for (int i = 0; i < totals.size(); ++i)
            seats << MatchSeat::from(seat_settle(i, 0, totals[i], 0, 0, escaped[i]));
        _panel->show_match(seats, NICKS);
        // The totals are rolling numbers here, so they can be compared with their final values
        // only after settling.
        settle();
        QCOMPARE(_panel->title()->text(), QStringLiteral("整场结束"));
        QCOMPARE(_panel->subtitle()->text(), QStringLiteral("总分排行"));
        QCOMPARE(_panel->back_button()->text(), QStringLiteral("回大厅"));
        const auto all = rows();
        QCOMPARE(all.size(), order.size());
        for (int i = 0; i < all.size(); ++i) {
            const int seat = order[i];
            QCOMPARE(part<Label>(all[i], QStringLiteral("Nick"))->text(), NICKS[seat]);
            QCOMPARE(part<Label>(all[i], QStringLiteral("Total"))->text(),
                     QString::number(totals[seat]));
            // The crown belongs to the first row or to none, and the gold nickname below follows
            // the same condition.
            QCOMPARE(part(all[i], QStringLiteral("Crown")) != nullptr, i == 0 && crown);
            QCOMPARE(text_color(part<Label>(all[i], QStringLiteral("Nick"))),
                     i == 0 && crown ? Palette::GOLD : Palette::IVORY);
            auto* pill = part<Label>(all[i], QStringLiteral("EscapePill"));
            QCOMPARE(pill != nullptr, bool(escaped[seat]));
            if (pill) QCOMPARE(pill->text(), QStringLiteral("逃跑"));
            auto* balance = part<Label>(all[i], QStringLiteral("Balance"));
            // Seats made from a settlement have a balance line even when the balance is 0, as it
            // is here.
            QVERIFY(balance);
            QCOMPARE(balance->variant(), QStringLiteral("SubtleLabel"));
        }
    }

    void replay_match_card() {
        QList<MatchSeat> seats;
        for (int i = 0; i < 4; ++i) {
            mahjong::MatchSeatSummary s;
            s.set_seat(i);
            // Scores run -15, -5, 5, 15, so the rows come out as seats 3, 2, 1, 0.
            s.set_score(i * 10 - 15);
            // Seats 0 to 3 move -2.00, -1.00, 0 and +1.00. The top row is seat 3 with +1.00, and
            // the second row, seat 2, has no money column.
            s.set_delta_micro((i - 2) * 1'000'000);
            seats << MatchSeat::from(s);
        }
        _panel->show_match(seats, NICKS, QStringLiteral("返回战绩"));
        QCOMPARE(_panel->back_button()->text(), QStringLiteral("返回战绩"));
        const auto all = rows();
        QCOMPARE(all.size(), 4);
        QVERIFY(part(all[0], QStringLiteral("Crown")));
        for (QGraphicsWidget* row : all) {
            QVERIFY(!part(row, QStringLiteral("EscapePill")));
            // A summary has no balance to show, so the line is absent, whereas a live settlement
            // shows even a 0.
            QVERIFY(!part(row, QStringLiteral("Balance")));
        }
        QCOMPARE(part<Label>(all[0], QStringLiteral("Moved"))->text(), QStringLiteral("+1.00 U"));
        QVERIFY(!part(all[1], QStringLiteral("Money")));  // seat 2 moved nothing
        QVERIFY(!_panel->showing_round());
        // A match card has no open hands, so their container is hidden.
        QVERIFY(!_panel->hands()->isVisible());
    }

    void open_hands() {
        // The hands come in the order 2, 0, 1, 3, and seat 0 has no tiles.
        const QList<mahjong::SeatHand> revealed{hand_of(2, {11, 12, 13, 0}), hand_of(0, {}),
                                                hand_of(1, {21, 21}), hand_of(3, {35, 36, 37})};
        QList<QList<mahjong::Meld>> melds(4);
        melds[2] = {meld_of({45, 45, 45}), meld_of({0, 0, 0, 0})};
        // An entry that is there but empty, next to the missing entry for seat 3: both have to
        // read as no melds.
        melds[1] = {};
        // seat 3 has no entry at all
        melds.resize(3);
        // Wild tile 12 is in seat 2's hand once, so exactly one of its tiles carries the mark.
        _panel->show_round(1, settlement_of({1, -1}), false, revealed, NICKS, melds, 12);
        settle();
        const auto hands = children_of(_panel->hands());
        QCOMPARE(hands.size(), 3);  // seat 0's empty hand is left out, the order kept
        QCOMPARE(part<Label>(hands[0], QStringLiteral("HandNick"))->text(), NICKS[2]);
        QCOMPARE(part<Label>(hands[1], QStringLiteral("HandNick"))->text(), NICKS[1]);
        QCOMPARE(part<Label>(hands[2], QStringLiteral("HandNick"))->text(), NICKS[3]);

        const QList<TileView*> first = tiles_in(hands[0]);
        // Four tiles in the hand, a meld of three and a meld of four. Indexes 0 to 3 are the hand,
        // 4 to 6 the first meld, 7 to 10 the second.
        QCOMPARE(first.size(), 4 + 3 + 4);
        for (TileView* t : first) {
            QCOMPARE(t->size_preset(), QStringLiteral("river"));
            // Code 0 is a tile lying face down, both in the hand and in the meld.
            QCOMPARE(t->face_up(), t->code() > 0);
            QCOMPARE(t->is_laizi(), t->code() == 12);
        }
        // A meld stands apart from the hand and from the meld before it.
        const auto left_of = [](const TileView* t) { return t->mapRectToScene(t->rect()).left(); };
        const auto right_of = [](const TileView* t) {
            return t->mapRectToScene(t->rect()).right();
        };
        // Tiles next to each other are 2 px apart. These distances are in scene units, so they
        // hold while the card is at scale 1.
        QCOMPARE(left_of(first[1]) - right_of(first[0]), 2.0);
        // Between hand and meld lies a gap 12 px wide with the usual 2 px on either side, 16 px in
        // all.
        QCOMPARE(left_of(first[4]) - right_of(first[3]), 2.0 + 12 + 2);
        QCOMPARE(left_of(first[7]) - right_of(first[6]), 2.0 + 12 + 2);
        QCOMPARE(tiles_in(hands[1]).size(), 2);
        QCOMPARE(tiles_in(hands[2]).size(), 3);

        // Without a wild tile nothing carries the mark, code 0 neither.
        _panel->show_round(1, settlement_of({1, -1}), false, {hand_of(0, {0, 0, 11})}, NICKS);
        for (TileView* t : tiles_in(children_of(_panel->hands())[0])) QVERIFY(!t->is_laizi());
    }

    void fit_data() {
        // The heights leave 688 px and 388 px for the card once 16 px are taken off at the top and
        // the bottom.
        QTest::addColumn<qreal>("height");  // of the area the table is drawn in
        QTest::addColumn<int>("hands");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("short card, scale 1") << qreal(720) << 0 << false;
        QTest::newRow("tall card shrunk to 16 px from each edge") << qreal(420) << 4 << true;
        QTest::newRow("eight hands in a replay's box") << qreal(720) << 8 << true;
    }
    void fit() {
        QFETCH(qreal, height);
        QFETCH(int, hands);
        QFETCH(bool, shrunk);
        // The height is set before the card is shown, so the first fit already works with it.
        _screen->resize(1280, height);
        QList<mahjong::SeatHand> revealed;
        // Past the fourth hand the seats repeat. Eight hands are there to make the card tall, not
        // to model a real table.
        for (int i = 0; i < hands; ++i) revealed << hand_of(i % 4, {11, 12, 13, 14, 15});
        _panel->show_round(1, settlement_of({3, -1, -1, -1}), false, revealed, NICKS);
        settle();
        PanelContainer* card = _panel->card();
        QCOMPARE(card->size().width(), SettlePanel::CARD_WIDTH);
        const qreal h = card->size().height();
        // The card is exactly as high as its content needs at the fixed width, neither stretched
        // nor cut.
        QCOMPARE(h, card->effectiveSizeHint(Qt::PreferredSize, QSizeF(SettlePanel::CARD_WIDTH, -1))
                        .height());
        // The mapped rect contains the scale, while card->size() does not. Position and fit are
        // therefore checked on this rect and the content height on h.
        const QRectF shown = card->mapRectToItem(_panel, card->rect());
        // The card stays centred when it is shrunk as well, so the scaling has to keep its centre
        // in place.
        QCOMPARE(shown.center(), QPointF(640, height / 2));
        QCOMPARE(h > height - 32, shrunk);
        if (shrunk) {
            // The scale is the available height divided by the natural one, which puts the top
            // edge 16 px below the screen's.
            QVERIFY(qFuzzyCompare(card->scale(), (height - 32) / h));
            QVERIFY(std::abs(shown.top() - 16) < 0.01);
        } else {
            QCOMPARE(card->scale(), 1.0);
        }
        // A screen resized under a shown card refits it.
        _screen->resize(1280, 360);
        // At height 360 there are 328 px left. A taller card is scaled down to that, and a shorter
        // one keeps its own height, as cards are not enlarged.
        QVERIFY(std::abs(card->mapRectToItem(_panel, card->rect()).height() - std::min(h, 328.0)) <
                0.01);
    }

    // The card rises by whole device pixels from its place, wherever that falls on the pixel
    // grid, so its parts keep the pictures they show at rest; a new place during the rise is
    // where it ends.
    void rise_moves_by_whole_device_pixels_data() {
        QTest::addColumn<qreal>("view_scale");
        QTest::addColumn<qreal>("screen_height");
        QTest::addColumn<qreal>("moved_to");
        // Heights with a fraction give the card a resting place that does not fall on a whole
        // pixel, the harder case for this rule.
        QTest::newRow("window at the base size") << 1.0 << 719.3 << 0.0;
        QTest::newRow("window one and a half times") << 1.5 << 720.0 << 0.0;
        // The last value is a new screen height set during the rise; 0 in the other rows means the
        // screen is left alone.
        QTest::newRow("small phone window, placed anew") << 0.6 << 700.7 << 650.2;
    }
    void rise_moves_by_whole_device_pixels() {
        QFETCH(qreal, view_scale);
        QFETCH(qreal, screen_height);
        QFETCH(qreal, moved_to);
        // The stage is shared by all slots, so its transform is kept here and put back at the end.
        const QTransform before = _stage->transform();
        _stage->setTransform(QTransform::fromScale(view_scale, view_scale));
        _screen->resize(1280, screen_height);
        _panel->show_round(1, settlement_of({3, -3}), false, {}, NICKS);
        QCoreApplication::processEvents();
        PanelContainer* card = _panel->card();
        // The resting place is worked out anew on each call, because the screen's height may
        // change halfway.
        const auto place = [&] { return (_panel->size().height() - card->size().height()) / 2; };
        const qreal dpr = _stage->devicePixelRatioF();
        QList<qreal> seen;
        // Steps of 4 ms, 0.4 s in all, are finer than a normal frame and catch more of the
        // positions in between.
        for (int frame = 0; frame < 100; ++frame) {
            // Frame 20 is 0.08 s in, while the card is still rising.
            if (frame == 20 && moved_to > 0) _screen->resize(1280, moved_to);
            step(0.004);
            // The offset is measured from the resting place and turned into device pixels. At view
            // scale 1.5 and a pixel ratio of 1, an offset of 2 units is 3 device pixels.
            const qreal d = (card->y() - place()) * view_scale * dpr;
            QVERIFY2(std::abs(d - std::round(d)) < 1e-6,
                     qPrintable(QStringLiteral("frame %1 off by %2 device pixels").arg(frame).arg(d)));
            // The distinct offsets are collected, since a card that jumped straight to its place
            // would also pass the whole-pixel check.
            if (!seen.contains(std::round(d))) seen << std::round(d);
        }
        QVERIFY(seen.size() > 3);  // it did rise
        // The end is compared with the place as it is now, so a move during the rise has to be
        // followed.
        QCOMPARE(card->y(), place());
        _stage->setTransform(before);
    }

    void pop_in() {
        _panel->show_round(1, settlement_of({3, -3}), false, {}, NICKS);
        // The card gets its size when its layout runs, and the resting place depends on that size.
        QCoreApplication::processEvents();
        PanelContainer* card = _panel->card();
        const qreal place = (_panel->size().height() - card->size().height()) / 2;
        QCOMPARE(_panel->backdrop()->opacity(), 0.0);
        QCOMPARE(card->opacity(), 0.0);
        // Before the first step the card is transparent and sits RISE units below its place.
        QCOMPARE(card->y(), place + SettlePanel::RISE);
        // The dim strength is a fixed setting, separate from the opacity that fades in.
        QCOMPARE(_panel->backdrop()->dim(), 0.6);
        // Partway through, the card has left its start and has not yet arrived.
        run(0.1);
        QVERIFY(card->y() > place && card->y() < place + SettlePanel::RISE);
        // A new card starts its pop-in over.
        _panel->show_match({MatchSeat::from(seat_settle(0, 0, 5))}, NICKS);
        // The opacity is back at 0 without any step, so the second card does not carry on from
        // where the first one was.
        QCOMPARE(card->opacity(), 0.0);
        // The backdrop finishes its fade before the card does: after about 0.16 s it is opaque and
        // the card is not. About 0.12 s later the card is done too.
        run(0.16);
        QCOMPARE(_panel->backdrop()->opacity(), 1.0);
        QVERIFY(card->opacity() < 1.0);
        run(0.12);
        QCOMPARE(card->opacity(), 1.0);
        // The match card has a height of its own, so the place is computed again rather than taken
        // from above.
        QCOMPARE(card->y(), (_panel->size().height() - card->size().height()) / 2);
    }

    // A card over a card: the old rows and hands are out of sight and out of the card's
    // column at once, and freed by the end of the frame; the card fits what it shows now.
    void a_new_card_takes_the_old_ones_place_at_once() {
        mahjong::RoundSettlement r = settlement_of({6, -2, -2, -2});
        _panel->show_round(1, r, false, {hand_of(0, {11, 12, 13}), hand_of(1, {21, 22})}, NICKS);
        settle();
        // Four rows and two hands make this card the taller one, for the comparison with the
        // single row that follows.
        const qreal tall = _panel->card()->size().height();
        // QPointer turns null when its object is destroyed, so the check can see when the old
        // containers are freed without touching dead memory.
        QPointer<BoxContainer> old_rows = _panel->rows();
        QPointer<BoxContainer> old_hands = _panel->hands();
        _panel->show_match({MatchSeat::from(seat_settle(0, 0, 5))}, NICKS);
        // Right after the new card both are still alive, since freeing them is put off to the end
        // of the frame.
        QVERIFY(old_rows && old_hands);
        QVERIFY(!old_rows->isVisible() && !old_hands->isVisible());
        auto* column = static_cast<QGraphicsLinearLayout*>(_panel->card()->layout());
        for (int i = 0; i < column->count(); ++i) {
            // Hiding alone is not enough here: the old containers also have to be out of the
            // layout, so that the column holds just the new card's parts.
            QVERIFY(column->itemAt(i) != old_rows.data());
            QVERIFY(column->itemAt(i) != old_hands.data());
        }
        QCOMPARE(rows().size(), 1);
        // The height is already right before any step, so the old content does not stretch the new
        // card for a frame.
        QVERIFY(_panel->card()->size().height() < tall);
        step(0);
        QVERIFY(!old_rows && !old_hands);
    }

    // A round card over a round card, or in the rows made ahead, shows what a card built
    // afresh shows, whatever the one before it showed and even while that one still counted.
    void a_card_over_a_card_shows_what_a_fresh_one_shows_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<double>("before_for");  // seconds the first card is up
        QTest::addColumn<QString>("after");
        QTest::newRow("fewer seats and hands") << "rich" << 1.0 << "plain";
        QTest::newRow("more seats, hands, melds and money") << "plain" << 1.0 << "rich";
        QTest::newRow("the crown moves, lines and melds change") << "rich" << 1.0 << "tie";
        QTest::newRow("back from a tie") << "tie" << 1.0 << "rich";
        QTest::newRow("a drawn round, no crown, no money") << "rich" << 1.0 << "drawn";
        // After 0.1 s the numbers of the first card are still rolling. That count must not write
        // into the second card's labels.
        QTest::newRow("over a card still counting") << "tie" << 0.1 << "rich";
        QTest::newRow("over the match card") << "match" << 1.0 << "tie";
        // No card comes first here. The rows the panel prepares on its own take the content
        // instead.
        QTest::newRow("the first card, into rows made ahead") << "ahead" << 0.0 << "rich";
    }
    void a_card_over_a_card_shows_what_a_fresh_one_shows() {
        QFETCH(QString, before);
        QFETCH(double, before_for);
        QFETCH(QString, after);
        // Both panels are filled through the same call with the same round number, so any
        // difference in the pictures comes from what was shown before.
        const auto show = [](SettlePanel* panel, const QString& name) {
            const RoundCard c = round_card(name);
            panel->show_round(7, c.settlement, c.drawn, c.revealed, NICKS, c.melds, c.laizi);
        };
        if (before == QLatin1String("ahead")) {
            QCoreApplication::processEvents();
            // This makes sure that rows really were prepared. Otherwise the case would test an
            // ordinary first card.
            QVERIFY(_panel->rows() && !children_of(_panel->rows()).isEmpty());
        } else if (before == QLatin1String("match")) {
            _panel->show_match({MatchSeat::from(seat_settle(0, 0, 5, 300'000, 30'000))}, NICKS);
        } else {
            show(_panel, before);
        }
        // For the case with no earlier card the time is 0, and this handles events without moving
        // the clock.
        run(before_for);
        show(_panel, after);
        settle();
        const QImage refilled = _stage->grab().toImage();
        const QSizeF refilled_size = _panel->card()->size();

        // The first panel is hidden, not deleted, so that the second picture shows the new panel
        // alone. It is deleted with the screen in cleanup().
        _panel->dismiss();
        auto* fresh = new SettlePanel(_screen);
        show(fresh, after);
        settle();
        // A difference in size is reported on its own before the pictures, which are compared
        // pixel by pixel with no tolerance.
        QCOMPARE(refilled_size, fresh->card()->size());
        QVERIFY(refilled == _stage->grab().toImage());
        delete fresh;
    }

    // The dimmed picture behind a card is of the table as it stands when that card comes up,
    // also when the card takes the place of one still up (a replay seek from one round end to
    // another) and when the table changed in between. It is taken at the first frame the
    // faded-in backdrop is seen, and the card never shows the picture of the table before.
    void backdrop_shows_the_table_under_each_card_data() {
        QTest::addColumn<bool>("dismiss_between");
        QTest::addColumn<bool>("match_second");
        QTest::newRow("a round card over a round card") << false << false;
        QTest::newRow("the match card over a round card") << false << true;
        QTest::newRow("a round card after a dismiss") << true << false;
    }
    void backdrop_shows_the_table_under_each_card() {
        QFETCH(bool, dismiss_between);
        QFETCH(bool, match_second);
        auto* table = new ColorRect(QColor(200, 40, 40), _screen);
        table->resize(_screen->size());
        // The table is made after the panel and would lie above it, so it is moved below to be
        // part of what the backdrop pictures.
        table->stackBefore(_panel);
        // This reads the middle pixel of the stored picture and not of the screen, so the card in
        // front of it does not matter.
        const auto shown = [this] {
            const QImage& img = _panel->backdrop()->snapshot();
            return img.pixelColor(img.width() / 2, img.height() / 2);
        };
        _panel->show_round(1, settlement_of({3, -3}), false, {}, NICKS);
        settle();
        QCOMPARE(shown(), QColor(200, 40, 40));

        // The three colours mark three moments: red under the first card, blue when the second is
        // requested, green when its first frame is seen. The colour in the snapshot then tells
        // when it was taken.
        table->set_color(QColor(30, 60, 220));
        if (dismiss_between) _panel->dismiss();
        if (match_second)
            _panel->show_match({MatchSeat::from(seat_settle(0, 0, 5))}, NICKS);
        else
            _panel->show_round(2, settlement_of({-3, 3}), false, {}, NICKS);
        QCOMPARE(_panel->backdrop()->opacity(), 0.0);
        QCoreApplication::processEvents();
        // With the backdrop still fully transparent, handling events takes no picture, and the one
        // from the first card is gone.
        QVERIFY(!_panel->backdrop()->has_snapshot());
        table->set_color(QColor(30, 220, 60));
        // One frame makes the backdrop slightly visible. The picture is taken when the events
        // after it are processed.
        step(0.016);
        QVERIFY(_panel->backdrop()->opacity() > 0);
        QCoreApplication::processEvents();
        QCOMPARE(shown(), QColor(30, 220, 60));
        // Taken once: the table's later changes stay out of it.
        table->set_color(QColor(30, 60, 220));
        settle();
        QCOMPARE(shown(), QColor(30, 220, 60));
    }

    void rolling_numbers() {
        _panel->show_round(1, settlement_of({20, -20}), false, {}, NICKS);
        auto* points = part<Label>(rows()[0], QStringLiteral("Points"));
        auto* loss = part<Label>(rows()[1], QStringLiteral("Points"));
        // Both counts start at 0 with a plus sign, for the loss as well.
        QCOMPARE(points->text(), QStringLiteral("+0"));
        QCOMPARE(loss->text(), QStringLiteral("+0"));
        // The count lasts about 0.6 s, so this is half of it.
        step(0.3);
        // Eased out: past half way at half time.
        const int mid = points->text().toInt();
        QVERIFY2(mid > 10 && mid < 20, qPrintable(points->text()));
        // Gain and loss follow the same curve and are mirror images at any moment. toInt() accepts
        // the leading plus.
        QCOMPARE(loss->text().toInt(), -mid);
        // Together with the first step this makes 0.61 s, just past the end of the count.
        step(0.31);
        QCOMPARE(points->text(), QStringLiteral("+20"));
        QCOMPARE(loss->text(), QStringLiteral("-20"));

        // The count stops with its label.
        _panel->show_round(2, settlement_of({20, -20}), false, {}, NICKS);
        auto* going = part<Label>(rows()[0], QStringLiteral("Points"));
        // The animation is a child of its label and is deleted with it, so it cannot write to a
        // label that is gone.
        QPointer<QVariantAnimation> count = going->findChild<QVariantAnimation*>();
        QVERIFY(count);
        step(0.1);
        _panel->show_round(3, settlement_of({1, -1}), false, {}, NICKS);
        step(0);  // the old rows are freed at the end of the frame
        QVERIFY(count.isNull());
        run(0.7);
        // The new count ends at its own value, undisturbed by the one that was cut off.
        QCOMPARE(part<Label>(rows()[0], QStringLiteral("Points"))->text(), QStringLiteral("+1"));
    }

    // Once the card is up and counted, nothing repaints; while counting, only the numbers do.
    void repaints_only_what_counts() {
        _panel->show_match(
            {MatchSeat::from(seat_settle(0, 0, 500)), MatchSeat::from(seat_settle(1, 0, -500))},
            NICKS);
        // 0.3 s is past the pop-in but still within the count, the span in which just the numbers
        // should repaint.
        run(0.3);  // past the pop-in
        QGraphicsScene* scene = _panel->scene();
        QList<QRectF> changed;
        connect(scene, &QGraphicsScene::changed, this,
                [&](const QList<QRectF>& r) { changed += r; });
        // The area allowed to change is the union of the Total labels, in scene coordinates like
        // the rects the signal reports.
        QRectF totals;
        for (QGraphicsWidget* row : rows()) {
            auto* t = part<Label>(row, QStringLiteral("Total"));
            totals |= t->mapRectToScene(t->boundingRect());
        }
        for (int i = 0; i < 3; ++i) {
            step(0.05);
            // The scene reports its changes from the event loop, so events have to be handled
            // after each step.
            QCoreApplication::processEvents();
        }
        // Without this check the loop below would also pass if nothing had been repainted at all.
        QVERIFY(!changed.isEmpty());
        for (const QRectF& r : std::as_const(changed))
            QVERIFY2(totals.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(r.x())
                                                        .arg(r.y())
                                                        .arg(r.width())
                                                        .arg(r.height())));
        // By now the count has ended. The list is cleared afterwards, so what follows covers the
        // card at rest.
        run(0.5);
        changed.clear();
        run(0.3);
        QVERIFY(changed.isEmpty());
        // The lambda refers to the local list, so it has to be disconnected before the slot
        // returns.
        disconnect(scene, &QGraphicsScene::changed, this, nullptr);
    }

    void buttons() {
        QSignalSpy cont(_panel, &SettlePanel::continue_pressed);
        QSignalSpy back(_panel, &SettlePanel::back_hall_pressed);
        _panel->show_round(1, settlement_of({2, -2}), false, {}, NICKS);
        settle();
        QVERIFY(_panel->showing_round());
        // A round card offers continue and keeps the back button hidden.
        QVERIFY(!_panel->back_button()->isVisible());
        for (Button* b : {_panel->continue_button(), _panel->back_button()}) {
            QVERIFY(b->minimumSize().width() >= 160 && b->minimumSize().height() >= 46);
            // The buttons take no keyboard focus, and so a click on them does not take it from
            // another item either.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(_panel->continue_button()->text(), QStringLiteral("继续"));
        _panel->set_continue_text(QStringLiteral("看总成绩"));
        QCOMPARE(_panel->continue_button()->text(), QStringLiteral("看总成绩"));

        click(_panel->scene(), centre_of(_panel->continue_button()));
        QCOMPARE(cont.count(), 1);
        // Continue closes the card by itself, and a closed panel no longer counts as showing a
        // round.
        QVERIFY(!_panel->isVisible());
        QVERIFY(!_panel->showing_round());

        // The next card relabels continue.
        _panel->show_round(2, settlement_of({2, -2}), false, {}, NICKS);
        // A label set for one card does not carry over to the next.
        QCOMPARE(_panel->continue_button()->text(), QStringLiteral("继续"));

        // The match card put up by a listener of continue stays up.
        _panel->set_continue_text(QStringLiteral("看总成绩"));
        settle();
        // The listener shows a new card from inside the signal. The panel therefore has to be done
        // with closing the old card before it emits, or it would hide the new one.
        auto once = connect(_panel, &SettlePanel::continue_pressed, this, [this] {
            _panel->show_match({MatchSeat::from(seat_settle(0, 0, 9))}, NICKS);
        });
        click(_panel->scene(), centre_of(_panel->continue_button()));
        // The listener is removed so that it acts on this one click.
        disconnect(once);
        QVERIFY(_panel->isVisible());
        QVERIFY(!_panel->showing_round());
        settle();

        click(_panel->scene(), centre_of(_panel->back_button()));
        QCOMPARE(back.count(), 1);
        // Unlike continue, back only sends its signal and leaves the card up; closing is left to
        // the listener.
        QVERIFY(_panel->isVisible());

        _panel->dismiss();
        QVERIFY(!_panel->isVisible());
        // Dismissing from code hides the panel without sending the back signal again.
        QCOMPARE(back.count(), 1);
    }

    void catches_presses_while_visible() {
        // The screen itself must not take presses, or they would stop there and the rect would
        // count none even with the panel gone.
        _screen->set_mouse_filter(Control::MouseFilter::IGNORE);
        auto* below = new CountingRect(0, 0, 1280, 720, _screen);
        // The z value puts the rect beneath the panel although it was made later.
        below->setZValue(-1);
        _panel->show_round(1, settlement_of({2, -2}), false, {}, NICKS);
        settle();
        click(_panel->scene(), QPointF(20, 20));  // on the dimmed area
        // The second click hits the card itself, so both the dimmed area and the card hold presses
        // back.
        click(_panel->scene(), centre_of(_panel->title()));
        QCOMPARE(below->presses, 0);
        _panel->dismiss();
        click(_panel->scene(), QPointF(20, 20));
        // The same point as before now reaches the rect, which shows it was the panel that held
        // the press back.
        QCOMPARE(below->presses, 1);
    }
};

QTEST_MAIN(SettlePanelTest)
#include "settle_panel_test.moc"
