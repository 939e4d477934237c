// The table screen against the dev server: a player in a room goes from the hall to the
// table, which pages the table in and then follows the notices; a room that goes away takes
// the screen back to the hall unless the match result is up; and a replay screen hears
// nothing of the bus and sends nothing.
#include "scenes/table/table_scene.h"

#include "core/event_bus.h"
#include "devserver/lobby.h"
#include "devserver/room.h"
#include "devserver/scenario.h"
#include "net/cmd.h"
#include "live_table.h"
#include "scenes/common/tile_view.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/table_board.h"
#include "scenes/table/views/river_view.h"
#include "scenes/table/views/seat_view.h"
#include "stage/button.h"
#include "stage/label.h"
#include "support/fake_ws.h"
#include "support/table_events.h"
#include "ui/screens/screen_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace mahjong;
using namespace table_events;

namespace {

using Events = QList<TableEvent>;

// A round's opening for two seats, numbered by the server, stopping on my discard.
Events opening() {
    return {round_start(0, 1, 0, 60),
            deal(0, 0, {11, 12, 13, 15, 22, 22, 25, 31, 32, 33, 41, 41, 45}),
            deal(0, 1, {14, 14, 17, 18, 19, 23, 26, 27, 29, 34, 36, 38, 44}),
            laizi(0, 24, 25),
            draw(0, 0, 16, 59),
            turn(0, 0, true)};
}

// Nobody in it is me: the tests set the session's room and seat themselves.
RoomInfo room_of(int seats, RoomState state) {
    return live_table::room_of(seats, 0, state);
}

QStringList codes(const QList<TileView*>& views) {
    QStringList out;
    for (TileView* t : views) out << QString::number(t->code());
    return out;
}

}  // namespace

class TableSceneTest : public QObject {
    Q_OBJECT

    static bool wait(SceneRig& rig, const std::function<bool()>& done, int max_ms = 10000) {
        return rig.pump_paced(done, max_ms);
    }
    template <class Resp>
    static std::unique_ptr<Resp> call(SceneRig& rig, int id, const google::protobuf::Message& req) {
        auto out = start_request(rig.net(), id, &req);
        if (!wait(rig, [&] { return out->done; })) return nullptr;
        return message_cast<Resp>(std::move(out->msg));
    }
    static QStringList syncs_asked(const SceneRig& rig) {
        QStringList out;
        for (const auto& e : rig.server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("TableSyncReq")) {
                const auto m =
                    QRegularExpression(QStringLiteral("\"since_seq\":\"(\\d+)\"")).match(e.body);
                out << (m.hasMatch() ? m.captured(1) : QStringLiteral("0"));
            }
        return out;
    }
    static void push_room(SceneRig& rig, const RoomInfo& room) {
        NtfRoomUpdate ntf;
        *ntf.mutable_room() = room;
        rig.server->push_to_user(rig.session().user_id, Cmd::ROOM_UPDATE_NTF, ntf);
    }

private Q_SLOTS:
    void hall_hands_over_to_a_paged_table_data() {
        QTest::addColumn<bool>("phone");
        QTest::newRow("desktop") << false;
        QTest::newRow("phone") << true;
    }
    void hall_hands_over_to_a_paged_table() {
        QFETCH(bool, phone);
        SceneRig rig;
        rig.shell->native_mobile = phone;
        Scenario s;
        s.page_size = 2;
        TableHost::ScriptStep first, hold, later;
        const Events one = opening();
        first.events.assign(one.begin(), one.end());
        hold.kind = TableHost::ScriptStep::Await;
        hold.seat = 0;
        s.script = {first, hold};
        rig.server->lobby().load_scenario(s);

        // Seated beside a bot, with the round dealt before any table screen exists.
        QVERIFY(rig.sign_in(phone ? "table_phone" : "table_player"));
        ReqCreateRoom create;
        auto* o = create.mutable_options();
        o->set_ruleset("wenshan_fanji");
        o->set_player_count(2);
        o->set_rounds(2);
        o->set_action_timeout_sec(15);
        o->set_base_micro(1'000'000);
        auto created = call<RespCreateRoom>(rig, Cmd::CREATE_ROOM_REQ, create);
        QVERIFY(created && created->ret() == SUCCESS);
        Room* room = rig.server->lobby().room(created->room_id());
        rig.server->lobby().fill_with_bots(*room);
        ReqReady ready;
        ready.set_ready(true);
        auto r = call<RespReady>(rig, Cmd::READY_REQ, ready);
        QVERIFY(r && r->ret() == SUCCESS);
        QVERIFY(wait(rig, [&] {
            return room->table() && room->table()->events().size() == 6 &&
                   rig.session().last_seq == 6;
        }));

        // The hall finds the player in a room and hands over to the table.
        rig.show(HallScene::PATH);
        QVERIFY(wait(rig, [&] { return rig.current<TableScene>() != nullptr; }));
        auto* table = rig.current<TableScene>();
        QVERIFY(wait(rig, [&] {
            return table->state().max_seq == 6 &&
                   table->intake()->phase() == TableIntake::Phase::IDLE;
        }));
        // Page by page, each from the highest event held; the last page moved nothing more.
        QCOMPARE(syncs_asked(rig), (QStringList{"0", "2", "4"}));
        rig.settle(3);

        const TableState& st = table->state();
        QCOMPARE(st.round, 1);
        QCOMPARE(st.laizi, 25);
        QCOMPARE(st.hands[1].size(), 13);
        QCOMPARE(st.hands[0].size(), 14);
        TableBoard* board = table->board();
        QCOMPARE(board->zones().value(1).kind, QStringLiteral("top"));
        QCOMPARE(board->zones().value(1).backs->childItems().size(), 13);
        const QList<TileView*> hand = board->hand_tiles();
        QCOMPARE(hand.size(), 14);
        QCOMPARE(hand.last()->code(), 16);
        QCOMPARE(hand.last()->gap_left(), 14);
        QCOMPARE(hand.last()->preset_size(), TableLayout::hand_tile(phone));
        QCOMPARE(
            board->room_tag()->text(),
            QStringLiteral("房号 %1 · 第 1/2 局").arg(QString::fromStdString(created->room_id())));
        QVERIFY(board->exit_button()->isVisible());

        // Then it follows the notices: my discard comes back as the next event, its cue leaving
        // from the tile in my hand.
        const QRectF leaving = hand.last()->mapRectToScene(
            QRectF(QPointF(hand.last()->gap_left(), 0), QSizeF(hand.last()->preset_size())));
        QList<TableCue> cues;
        connect(table->intake(), &TableIntake::cues_kept, this,
                [&](const QList<TableCue>& kept) { cues += kept; });
        NtfTableEvent ntf;
        *ntf.add_events() = discard(7, 0, 16);
        rig.server->push_to_user(rig.session().user_id, Cmd::TABLE_EVENT_NTF, ntf);
        QVERIFY(wait(rig, [&] { return st.max_seq == 7; }));
        QCOMPARE(st.discards[0], QList<int>{16});
        QCOMPARE(board->zones().value(0).river->tiles().size(), 1);
        QCOMPARE(board->hand_tiles().size(), 13);
        QCOMPARE(syncs_asked(rig).size(), 3);
        QCOMPARE(cues.size(), 1);
        QCOMPARE(cues[0].kind, QStringLiteral("discard"));
        QCOMPARE(cues[0].from, leaving.center());
        QCOMPARE(cues[0].from_h, leaving.height());

        // Another seat's discard leaves from the middle of its row of hidden tiles.
        const QList<QGraphicsItem*> backs = board->zones().value(1).backs->childItems();
        const QPointF middle = (backs.first()->sceneBoundingRect().center() +
                                backs.last()->sceneBoundingRect().center()) /
                               2;
        NtfTableEvent theirs;
        *theirs.add_events() = discard(8, 1, 14);
        rig.server->push_to_user(rig.session().user_id, Cmd::TABLE_EVENT_NTF, theirs);
        QVERIFY(wait(rig, [&] { return st.max_seq == 8; }));
        QCOMPARE(cues.size(), 2);
        QCOMPARE(cues[1].from, middle);
        QCOMPARE(board->zones().value(1).backs->childItems().size(), 12);

        rig.settle(30);
        // The buttons stand side by side at their own widths, phones' larger texts included.
        const QList<Button*> buttons = {board->auto_button(), board->dismiss_button(),
                                        board->exit_button()};
        for (int i = 0; i + 1 < buttons.size(); ++i) {
            const QRectF a = buttons[i]->sceneBoundingRect(),
                         b = buttons[i + 1]->sceneBoundingRect();
            QVERIFY(a.right() < b.left());
            QVERIFY(a.width() >= buttons[i]->effectiveSizeHint(Qt::PreferredSize).width());
        }
        QDir().mkpath(SHOT_DIR);
        QVERIFY(rig.stage().grab().save(
            QStringLiteral(SHOT_DIR "/table-scene-live%1.png").arg(phone ? "-phone" : "")));
    }

    void room_gone_data() {
        QTest::addColumn<bool>("match_result");
        QTest::newRow("before the match result") << false;
        QTest::newRow("after the match result") << true;
    }
    void room_gone() {
        QFETCH(bool, match_result);
        SceneRig rig;
        ScreenRegistry::add(HallScene::PATH, [] { return new Screen; });
        QVERIFY(rig.sign_in(match_result ? "table_gone_after" : "table_gone_before"));
        // Waiting: the room is not synced, and the board waits under the waiting room.
        push_room(rig, room_of(4, RS_WAITING));
        QVERIFY(wait(rig, [&] { return rig.session().in_room(); }));
        rig.show(TableScene::PATH);
        auto* table = rig.current<TableScene>();
        QVERIFY(table);
        rig.settle(5);
        QCOMPARE(rig.frames_in("TableSyncReq"), 0);
        QVERIFY(rig.find("WaitRoot")->isVisible());
        QVERIFY(!table->board()->isVisible());

        if (match_result) {
            NtfMatchSettle settle;
            settle.set_room_id("550123");
            rig.server->push_to_user(rig.session().user_id, Cmd::MATCH_SETTLE_NTF, settle);
            rig.settle(5);
        }
        // A room update that carries no room.
        rig.server->push_to_user(rig.session().user_id, Cmd::ROOM_UPDATE_NTF, NtfRoomUpdate());
        QVERIFY(wait(rig, [&] { return !rig.session().in_room(); }));
        const bool left = wait(
            rig, [&] { return rig.host().current_path() == HallScene::PATH; }, 1500);
        QCOMPARE(left, !match_result);
        QCOMPARE(rig.host().current_path() == TableScene::PATH, match_result);
    }

    void replay_ignores_the_bus() {
        SceneRig rig;
        QVERIFY(rig.sign_in("table_replayer"));
        TableScene::Replay replay{room_of(2, RS_PLAYING), 0};
        auto* table = new TableScene(replay, rig.stage().root());
        rig.settle(3);
        QVERIFY(!table->board()->auto_button()->isVisible());
        QCOMPARE(table->board()->room_tag()->text(), QStringLiteral("回放 · 房号 550123"));

        // Notices and room updates reach a live screen only.
        Events events = opening();
        for (int i = 0; i < events.size(); ++i) events[i].set_seq(i + 1);
        NtfTableEvent ntf;
        for (const TableEvent& ev : events) *ntf.add_events() = ev;
        Q_EMIT rig.bus().table_events(ntf.events());
        const RoomInfo other = room_of(4, RS_WAITING);
        Q_EMIT rig.bus().room_updated(&other);
        Q_EMIT rig.bus().resumed(QStringLiteral("550123"));
        rig.settle(5);
        QCOMPARE(table->state().max_seq, 0);
        QVERIFY(table->board()->hand_tiles().isEmpty());

        // The replay hooks feed it: every hand face up and sorted, mine never dimmed.
        table->take_events(events);
        rig.settle(5);
        QCOMPARE(table->state().max_seq, 6);
        const QList<TileView*> hand = table->board()->hand_tiles();
        QCOMPARE(hand.size(), 14);
        for (TileView* t : hand) QVERIFY(!t->dimmed() && !t->hover_lift());
        QList<TileView*> backs;
        for (QGraphicsItem* c : table->board()->zones().value(1).backs->childItems())
            backs << static_cast<TileView*>(c);
        QCOMPARE(codes(backs), (QStringList{"14", "14", "17", "18", "19", "23", "26", "27", "29",
                                            "34", "36", "38", "44"}));
        QCOMPARE(rig.frames_in("TableSyncReq"), 0);
        delete table;
    }
};

QTEST_MAIN(TableSceneTest)
#include "table_scene_test.moc"
