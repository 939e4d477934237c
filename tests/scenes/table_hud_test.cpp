// The table's turn prompts: the tick of the last seconds on a stepped clock, the hint line's
// texts, the discard and cancel buttons, the badge row's place and size, the my-turn and claim
// sounds, and the count of finished matches.
#include "scenes/table/views/table_hud.h"

#include "core/user_files.h"
#include "live_table.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/river_view.h"

#include <QDir>
#include <QTest>

using namespace live_table;

namespace {

TableEvent with_deadline(TableEvent ev, qint64 deadline_ms) {
    ev.mutable_turn()->set_deadline_ms(deadline_ms);
    return ev;
}

TableEvent offer(qint64 seq, int seat, std::initializer_list<int> actions) {
    TableEvent t = turn(seq, seat);
    for (int a : actions) {
        auto* x = t.mutable_turn()->add_allowed();
        x->set_action(ActionType(a));
        if (a != ACTION_PASS && a != ACTION_DISCARD) x->add_tiles(22);
    }
    return t;
}

}  // namespace

class TableHudTest : public QObject {
    Q_OBJECT

    LiveTable _t;
    qint64 _wall = 0;

    // The table with its wall clock in the test's hand.
    bool open(const char* account, int matches = 0) {
        const bool ok = _t.open(account, 2, RS_PLAYING, [&] {
            UserFiles::set_setting(TableHud::MATCHES_KEY, matches);
        });
        _wall = Net::instance().local_now_ms();
        Net::instance().set_wall_clock([this] { return _wall; });
        return ok;
    }
    TableHud* hud() const { return _t.table->hud(); }
    qint64 now() const { return Net::instance().server_now_ms(); }

private Q_SLOTS:
    void cleanup() { _t.close(); }

    void tick_data() {
        QTest::addColumn<QList<int>>("left_ms");  // what is left at each frame
        QTest::addColumn<int>("ticks");
        QTest::newRow("from 7 s down to 0") << QList<int>{6500, 5500, 4001, 3500, 2500, 1500, 500, 0, -800} << 5;
        QTest::newRow("4001 ms counts as 5") << QList<int>{5100, 4001} << 1;
        QTest::newRow("first seen at 3 s") << QList<int>{2500, 1500, 500, 0} << 2;
        QTest::newRow("never at 0") << QList<int>{1200, 0} << 0;
    }
    // The last five seconds tick once each, seconds rounded up, never at 0, and a countdown
    // first seen late ticks only from the next lower second on; the centre beats with each.
    void tick() {
        QFETCH(QList<int>, left_ms);
        QFETCH(int, ticks);
        QVERIFY(open("hud_tick"));
        Events events = opening();
        const qint64 deadline = now() + left_ms.first();
        events.last() = with_deadline(events.last(), deadline);
        QVERIFY(_t.feed(events));
        _t.sound->played.clear();
        for (int left : left_ms) {
            _wall += (deadline - now()) - left;
            _t.rig->frame_only();
        }
        QCOMPARE(_t.sound->played.count("tick"), ticks);
    }

    void hint_data() {
        QTest::addColumn<int>("situation");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("buttons");
        QTest::newRow("my turn, new player") << 0 << 0 << "轮到你出牌：点一张牌，再点「出牌」（双击也能直接出）" << true;
        QTest::newRow("my turn, after three matches") << 0 << 3 << "轮到你出牌" << true;
        QTest::newRow("my turn, a tile selected") << 1 << 0 << "" << true;
        QTest::newRow("my turn with a self-drawn win") << 2 << 5 << "点「自摸」自摸，或者选一张牌打出" << true;
        QTest::newRow("claim window, kong and pong") << 3 << 0 << "点「杠」或「碰」，不要就点「过」" << false;
        QTest::newRow("claim window, pong") << 4 << 0 << "点「碰」碰牌，不要就点「过」" << false;
        QTest::newRow("their turn") << 5 << 0 << "等待 玩家1 出牌…" << false;
        QTest::newRow("on auto-play") << 6 << 0 << "" << false;
        QTest::newRow("the round over") << 7 << 0 << "" << false;
    }
    // The hint says what to do or whose turn it is; the two buttons stand only on my discard
    // turn, disabled at 60 % until a tile is chosen.
    void hint() {
        QFETCH(int, situation);
        QFETCH(int, matches);
        QFETCH(QString, text);
        QFETCH(bool, buttons);
        QVERIFY(open("hud_hint", matches));
        Events events = opening();
        events.removeLast();
        switch (situation) {
        case 2: events << offer(6, 0, {ACTION_WIN, ACTION_DISCARD}); break;
        case 3: events << discard(6, 1, 22) << offer(7, 0, {ACTION_KONG, ACTION_PONG, ACTION_PASS}); break;
        case 4: events << discard(6, 1, 22) << offer(7, 0, {ACTION_PONG, ACTION_PASS}); break;
        case 5: events << discard(6, 0, 16) << turn(7, 1); break;
        case 6: events << turn(6, 0, true) << player_state(7, ME, true, true); break;
        case 7: events << turn(6, 0, true) << round_end(7, {{0, 1}, {1, -1}}); break;
        default: events << turn(6, 0, true);
        }
        QVERIFY(_t.feed(events));
        if (situation == 1) _t.click(_t.nth(11));
        _t.rig->settle(3);
        Label* hint = hud()->hint();
        QCOMPARE(hint->isVisible() ? hint->text() : QString(), text);
        if (hint->isVisible()) {
            // On free felt above the hand, clear of the buttons and badges.
            QVERIFY(hint->geometry().bottom() <= TableLayout::hand_top() - 4 + 0.5);
            for (const QRectF& r : hud()->reserved_rects())
                QVERIFY(!hint->geometry().intersects(r.adjusted(6, 6, -6, -6)));
        }
        QCOMPARE(hud()->discard_button()->isVisible(), buttons);
        QCOMPARE(hud()->cancel_button()->isVisible(), buttons);
        if (situation == 0 || situation == 3) {
            _t.rig->run(0.5);
            QDir().mkpath(SHOT_DIR);
            QVERIFY(_t.rig->stage().grab().save(
                QStringLiteral(SHOT_DIR "/table-hud-%1.png").arg(situation == 0 ? "discard" : "claim")));
        }
        if (buttons) {
            const bool chosen = situation == 1;
            QCOMPARE(hud()->discard_button()->opacity(), chosen ? 1.0 : 0.6);
            QCOMPARE(hud()->discard_button()->is_disabled(), !chosen);
        }
    }

    // The buttons discard the chosen tile and put it back; choosing hides the hint and putting
    // it back brings it again. My turn sounds once when it begins.
    void buttons_and_my_turn() {
        QVERIFY(open("hud_buttons"));
        Desk<ReqTableAction, RespTableAction> desk(_t.rig->server.get(), Cmd::TABLE_ACTION_REQ);
        QVERIFY(_t.feed(opening()));
        _t.rig->settle(5);
        QCOMPARE(_t.sound->played.count("my-turn"), 1);
        _t.click(hud()->discard_button());
        QVERIFY(desk.got.isEmpty());
        _t.click(_t.nth(45));
        QVERIFY(!hud()->hint()->isVisible());
        _t.click(hud()->cancel_button());
        QCOMPARE(_t.selected(), nullptr);
        QVERIFY(hud()->hint()->isVisible());
        _t.click(_t.nth(45));
        _t.click(hud()->discard_button());
        QVERIFY(_t.wait([&] { return desk.got.size() == 1; }));
        QCOMPARE(desk.got[0].tile(), 45);
        QCOMPARE(_t.sound->played.count("my-turn"), 1);
        // The next turn of mine sounds again.
        QVERIFY(_t.feed({discard(7, 0, 45), turn(8, 1), turn(9, 0, true)}));
        _t.rig->settle(3);
        QCOMPARE(_t.sound->played.count("my-turn"), 2);
    }

    // A claim row sounds its prompt and lights the tile it claims; a row of the pass badge
    // alone sounds nothing.
    void claim_prompt() {
        QVERIFY(open("hud_claim"));
        Events events = opening();
        events.removeLast();
        events << turn(6, 1) << discard(7, 1, 22) << offer(8, 0, {ACTION_PONG, ACTION_PASS});
        QVERIFY(_t.feed(events));
        _t.rig->settle(3);
        QCOMPARE(_t.sound->played.count("claim-prompt"), 1);
        TileView* claimed = _t.table->board()->zones().value(1).river->last_tile_view();
        QVERIFY(claimed && claimed->pulsing());
        QVERIFY(!hud()->row_rect().isEmpty());
        QVERIFY(_t.feed({offer(9, 0, {ACTION_PASS, ACTION_CHOW})}));
        QVERIFY(_t.feed({turn(10, 1), discard(11, 1, 23), offer(12, 0, {ACTION_PASS})}));
        _t.rig->settle(3);
        QCOMPARE(_t.sound->played.count("claim-prompt"), 2);
        QVERIFY(!claimed->pulsing());
    }

    void badge_row_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<qreal>("free_width");  // free felt at the right end, above the hand
        QTest::addColumn<qreal>("factor");
        QTest::newRow("room for all") << QStringList{"pong", "pass"} << 900.0 << 1.0;
        QTest::newRow("a little short") << QStringList{"pong", "pass"} << 250.0 << 0.9;
        QTest::newRow("nowhere") << QStringList{"chow", "pong", "hu", "pass"} << 200.0 << 0.7;
    }
    // The row takes the largest size that finds free felt, and at worst 70 % at the right end.
    void badge_row() {
        QFETCH(QStringList, kinds);
        QFETCH(qreal, free_width);
        QFETCH(qreal, factor);
        const qreal right = TableLayout::OPS_RIGHT;
        // Everything left of the free strip is taken, up the whole search.
        const QList<QRectF> obstacles{QRectF(0, 0, right - free_width, 720)};
        const TableHud::Layout l =
            TableHud::layout(kinds, QSizeF(), TableLayout::badge_base(false), obstacles, false);
        QCOMPARE(l.factor, factor);
        QCOMPARE(l.row.size(), ActionBar::row_size(kinds, TableLayout::badge_base(false) * factor));
        QCOMPARE(l.row.bottom(), TableLayout::hand_top(false) - 4);
        if (factor > 0.7) QVERIFY(l.row.left() >= right - free_width);
        else QCOMPARE(l.row.right(), right);
        // With the discard buttons, the row stands above them.
        const TableHud::Layout both = TableHud::layout(kinds, QSizeF(268, 56),
                                                       TableLayout::badge_base(false), {}, false);
        QCOMPARE(both.pair.bottom(), TableLayout::lift_top(false) - 4);
        QCOMPARE(both.row.bottom(), both.pair.top() - 8);
    }

    // Each match settlement counts one more finished match in the settings file.
    void counts_matches() {
        QVERIFY(open("hud_matches", 2));
        QCOMPARE(hud()->matches_played(), 2);
        NtfMatchSettle settle;
        settle.set_room_id("550123");
        _t.push(Cmd::MATCH_SETTLE_NTF, settle);
        QVERIFY(_t.wait([&] { return hud()->matches_played() == 3; }));
        QCOMPARE(UserFiles::setting(TableHud::MATCHES_KEY).toInt(), 3);
    }

    // A still hint repaints nothing from frame to frame.
    void a_still_hint_costs_nothing() {
        QVERIFY(open("hud_still"));
        QVERIFY(_t.feed(opening()));
        _t.rig->settle(5);
        QVERIFY(hud()->hint()->isVisible());
        const QString before = hud()->hint()->text();
        int repaints = 0;
        connect(_t.rig->stage().scene(), &QGraphicsScene::changed, this,
                [&](const QList<QRectF>& rects) {
                    // The turn ring of the seat to play breathes; the hint must not.
                    for (const QRectF& r : rects)
                        if (r.intersects(hud()->hint()->sceneBoundingRect())) ++repaints;
                });
        for (int i = 0; i < 10; ++i) _t.rig->frame_only();
        QCOMPARE(hud()->hint()->text(), before);
        QCOMPARE(repaints, 0);
    }
};

QTEST_MAIN(TableHudTest)
#include "table_hud_test.moc"
