// The table's automation: its discard pick and its choice of move as tables of cases, the two
// discard paths in turn, auto-play switched only on, nothing sent without flags, and the
// screenshot limits on a stepped clock.
#include "scenes/table/table_autopilot.h"

#include "core/autopilot.h"
#include "core/clock.h"
#include "live_table.h"
#include "scenes/table/table_flow.h"

#include <QFileInfo>
#include <QTest>

using namespace live_table;

namespace {

TableState hand_state(const QList<int>& hand, int laizi = 0) {
    TableState st;
    st.reset(2);
    st.round = 1;
    st.laizi = laizi;
    st.hands[0] = hand;
    return st;
}

AllowedAction allowed(int action, QList<int> tiles = {}) {
    AllowedAction a;
    a.set_action(ActionType(action));
    for (int t : tiles) a.add_tiles(t);
    return a;
}

}  // namespace

class TableAutopilotTest : public QObject {
    Q_OBJECT

    LiveTable _t;
    QStringList _shots;

    bool open(const char* account, const QStringList& args) {
        // Pictures are counted by their tags, never written.
        Autopilot::set_capture([this](QGraphicsView*, const QString& path) {
            _shots << QFileInfo(path).completeBaseName().section(QLatin1Char('-'), 0, -2);
        });
        return _t.open(account, 2, RS_PLAYING, {}, args);
    }

private Q_SLOTS:
    void cleanup() {
        Autopilot::set_capture({});
        _shots.clear();
        _t.close();
    }

    void pick_data() {
        QTest::addColumn<QList<int>>("hand");
        QTest::addColumn<int>("laizi");
        QTest::addColumn<int>("pick");
        QTest::newRow("the least connected") << QList<int>{11, 12, 13, 19} << 0 << 19;
        QTest::newRow("isolated: the highest code") << QList<int>{17, 29, 35} << 0 << 35;
        QTest::newRow("honours are not a run") << QList<int>{41, 42, 43, 11, 11} << 0 << 43;
        QTest::newRow("never the wild tile") << QList<int>{11, 12, 25} << 25 << 12;
        QTest::newRow("wild tiles only: the last") << QList<int>{25, 25} << 25 << 25;
        QTest::newRow("empty hand") << QList<int>{} << 0 << 0;
    }
    void pick() {
        QFETCH(QList<int>, hand);
        QFETCH(int, laizi);
        QFETCH(int, pick);
        QCOMPARE(TableAutopilot::pick_discard(hand_state(hand, laizi), 0), pick);
    }

    // With waiting-tile hints the pick is the discard with the most waits, the server's first
    // of equals.
    void pick_by_hints() {
        TableState st = hand_state({11, 15, 22, 41});
        st.ting = {{22, {11}}, {15, {13, 16}}, {41, {12, 14}}};
        QCOMPARE(TableAutopilot::pick_discard(st, 0), 15);
    }

    void decide_data() {
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("move");
        using M = TableAutopilot::Move;
        QTest::newRow("pong or pass: pass") << QList<int>{ACTION_PONG, ACTION_PASS} << false << int(M::PASS);
        QTest::newRow("a win: win") << QList<int>{ACTION_WIN, ACTION_PONG, ACTION_PASS} << false << int(M::WIN);
        QTest::newRow("own kong and a discard: discard") << QList<int>{ACTION_KONG, ACTION_DISCARD} << false << int(M::DISCARD);
        QTest::newRow("select mode presses the claim") << QList<int>{ACTION_PONG, ACTION_CHOW, ACTION_PASS} << true << int(M::CLAIM);
        QTest::newRow("select mode, own kong: discard") << QList<int>{ACTION_KONG, ACTION_DISCARD} << true << int(M::DISCARD);
        QTest::newRow("a lone pass: nothing") << QList<int>{ACTION_PASS} << false << int(M::NONE);
        QTest::newRow("nothing allowed") << QList<int>{} << false << int(M::NONE);
    }
    void decide() {
        QFETCH(QList<int>, actions);
        QFETCH(bool, select);
        QFETCH(int, move);
        TableState st = hand_state({11});
        for (int a : actions) st.allowed << allowed(a, a == ACTION_DISCARD || a == ACTION_PASS ? QList<int>{} : QList<int>{22});
        QCOMPARE(int(TableAutopilot::decide(st, select)), move);
    }

    // Without flags nothing is sent: the hand stays, no auto-play, no claim taken.
    void no_flags_no_requests() {
        QVERIFY(open("auto_none", {}));
        QVERIFY(_t.feed(opening()));
        _t.rig->run(3.0);
        QCOMPARE(_t.rig->frames_in("TableActionReq") + _t.rig->frames_in("AutoPlayReq") +
                     _t.rig->frames_in("EmoteReq") + _t.rig->frames_in("ReadyReq"),
                 0);
        QVERIFY(_shots.isEmpty());
    }

    // My turns are played, the discard button's action and a second press of the tile in turn.
    void plays_and_alternates() {
        QVERIFY(open("auto_play", {QStringLiteral("--auto-ting")}));
        Desk<ReqTableAction, RespTableAction> desk(_t.rig->server.get(), Cmd::TABLE_ACTION_REQ);
        TableAutopilot* pilot = _t.table->autopilot();
        QVERIFY(pilot->next_discard_by_button());
        QVERIFY(_t.feed(opening()));
        QVERIFY(_t.wait([&] { return desk.got.size() == 1; }));
        QCOMPARE(desk.got[0].action(), ACTION_DISCARD);
        QVERIFY(!pilot->next_discard_by_button());
        const int first = desk.got[0].tile();
        QVERIFY(_t.feed({discard(7, 0, first), turn(8, 1), discard(9, 1, 29), turn(10, 0), draw(11, 0, 44, 57),
                         turn(12, 0, true)}));
        QVERIFY(_t.wait([&] { return desk.got.size() == 2; }));
        QCOMPARE(desk.got[1].action(), ACTION_DISCARD);
        QVERIFY(pilot->next_discard_by_button());
        // A claim window of pong or pass is passed.
        QVERIFY(_t.feed({discard(13, 0, desk.got[1].tile()), turn(14, 1), discard(15, 1, 41),
                         [] {
                             TableEvent t = turn(16, 0);
                             *t.mutable_turn()->add_allowed() = allowed(ACTION_PONG, {41});
                             *t.mutable_turn()->add_allowed() = allowed(ACTION_PASS);
                             return t;
                         }()}));
        QVERIFY(_t.wait([&] { return desk.got.size() == 3; }));
        QCOMPARE(desk.got[2].action(), ACTION_PASS);
    }

    void trust_data() {
        QTest::addColumn<bool>("already_on");
        QTest::newRow("off: switched on") << false;
        QTest::newRow("already on: left alone") << true;
    }
    // Auto-play is only ever switched on: a model that shows it on already asks nothing.
    void trust() {
        QFETCH(bool, already_on);
        // The room waits at first; the model holds my auto-play (after a reconnect, say) when the
        // room starts playing.
        QVERIFY(_t.open("auto_trust", 2, RS_WAITING, {}, {QStringLiteral("--auto-trust")}));
        if (already_on) QVERIFY(_t.feed({round_start(1, 1, 0, 60), player_state(2, ME, true, true)}));
        _t.push_room(room_of(2, _t.rig->session().user_id));
        QVERIFY(_t.wait([&] { return _t.rig->session().room()->state() == RS_PLAYING; }));
        _t.rig->settle(20);
        const auto& log = _t.rig->server->log();
        int on = 0, off = 0;
        for (const auto& e : log)
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("AutoPlayReq"))
                (e.body.contains("\"enable\":true") ? on : off)++;
        QCOMPARE(off, 0);
        QCOMPARE(on, already_on ? 0 : 1);
    }

    // Deal and turn pictures keep 20 s apart and stop at 16, melds keep 60 s apart and stop at
    // 4, wins and round ends are always taken and restart no gap.
    void shot_limits() {
        QVERIFY(open("auto_shots", {QStringLiteral("--shot=/nonexistent-dir")}));
        TableAutopilot* pilot = _t.table->autopilot();
        // The opening picture, 2 s after the start.
        _t.rig->run(3.0);
        _t.rig->settle(5);
        QCOMPARE(_shots, QStringList{"table"});
        _shots.clear();
        const auto count = [&](const QString& tag) { return int(_shots.count(tag)); };
        // The test clock stands past the first 20 s of the process.
        pilot->cue(QStringLiteral("turn"));
        _t.rig->run(0.1);
        QCOMPARE(count("table"), 1);
        _t.rig->run(19.0);
        pilot->cue(QStringLiteral("turn"));
        pilot->cue(QStringLiteral("deal"));
        _t.rig->run(0.1);
        QCOMPARE(count("table"), 1);
        pilot->cue(QStringLiteral("win"));
        pilot->cue(QStringLiteral("round_end"));
        pilot->cue(QStringLiteral("discard"));
        _t.rig->run(3.5);
        QCOMPARE(count("table"), 3);
        QCOMPARE(count("settle"), 2);
        _t.rig->run(1.0);
        pilot->cue(QStringLiteral("deal"));
        _t.rig->run(0.1);
        QCOMPARE(count("table"), 4);
        for (int i = 0; i < 30; ++i) {
            pilot->cue(QStringLiteral("turn"));
            _t.rig->run(20.0);
        }
        QCOMPARE(count("table"), TableAutopilot::SHOT_MAX);
        for (int i = 0; i < 6; ++i) {
            pilot->cue(QStringLiteral("meld"));
            pilot->cue(QStringLiteral("meld"));
            _t.rig->run(60.0);
        }
        QCOMPARE(count("table-meld"), TableAutopilot::MELD_SHOT_MAX);
    }
};

QTEST_MAIN(TableAutopilotTest)
#include "table_autopilot_test.moc"
