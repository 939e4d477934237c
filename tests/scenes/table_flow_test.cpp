// What the player does at the table and what the screen makes of the server's answers: the
// selection and the discard, table actions and their replies, auto-play, the dismiss vote,
// the round and match cards, leaving and the back key. The screen runs live against the dev
// server, whose answers to the table's requests the tests hold back or choose.
#include "scenes/table/table_flow.h"

#include "core/event_bus.h"
#include "core/ret_text.h"
#include "core/user_files.h"
#include "live_table.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/settle_panel.h"
#include "ui/overlay/confirm_card.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace live_table;

class TableFlowTest : public QObject {
    Q_OBJECT

    LiveTable _t;

    SceneRig& rig() { return *_t.rig; }
    bool wait(const std::function<bool()>& done, int max_ms = 10000) { return _t.wait(done, max_ms); }
    void push(int id, const google::protobuf::Message& msg) { _t.push(id, msg); }
    bool feed(const Events& events) { return _t.feed(events); }
    bool open(const char* account, int seats = 2, RoomState state = RS_PLAYING) {
        const bool ok = _t.open(account, seats, state);
        _table = _t.table;
        _sound = _t.sound.get();
        return ok;
    }
    QList<TileView*> hand() const { return _t.hand(); }
    TileView* nth(int code, int n = 0) const { return _t.nth(code, n); }
    TileView* selected() const { return _t.selected(); }
    static QStringList texts(QGraphicsItem* node) { return LiveTable::texts(node); }
    static Button* button(QGraphicsItem* node, const QString& text) { return LiveTable::button(node, text); }
    void click(QGraphicsItem* item) { _t.click(item); }
    void answer_confirm(bool ok) {
        QVERIFY(rig().ui().confirm_open());
        Q_EMIT rig().ui()._confirm_done(ok);
        rig().settle(2);
    }

    TableScene* _table = nullptr;
    RecordingSound* _sound = nullptr;

private Q_SLOTS:
    void cleanup() {
        _table = nullptr;
        _sound = nullptr;
        _t.close();
    }

    // A press selects; a press on another copy moves the selection to it; a second press of the
    // selected tile discards it, once however often it is pressed while the request is out.
    void select_then_discard_by_a_second_press() {
        QVERIFY(open("flow_select"));
        ActionDesk desk(rig().server.get(), Cmd::TABLE_ACTION_REQ);
        QVERIFY(feed(opening()));
        TableFlow* flow = _table->flow();

        click(nth(22, 0));
        QCOMPARE(selected(), nth(22, 0));
        QCOMPARE(_table->board()->selected_tile(), 22);
        QCOMPARE(_sound->played.count("tile-select"), 1);
        click(nth(22, 1));
        QCOMPARE(selected(), nth(22, 1));
        QVERIFY(desk.got.isEmpty());

        desk.hold = true;
        click(nth(22, 1));
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        QCOMPARE(desk.got[0].action(), ACTION_DISCARD);
        QCOMPARE(desk.got[0].tile(), 22);
        QCOMPARE(desk.got[0].expect_seq(), 6);
        QVERIFY(flow->discard_busy());
        click(nth(22, 1));
        flow->discard_selected();
        rig().settle(10);
        QCOMPARE(desk.got.size(), 1);

        desk.release();
        QVERIFY(wait([&] { return !flow->discard_busy(); }));
        QCOMPARE(_table->board()->selected_tile(), 0);
        QCOMPARE(selected(), nullptr);
        // The offer is spent: nothing left to select or discard until the server offers again.
        QVERIFY(_table->state().allowed.isEmpty());
        click(nth(11));
        QCOMPARE(selected(), nullptr);
    }

    // press_tile picks the selected copy, else the last one that shows the code.
    void press_tile_prefers_the_selected_copy() {
        QVERIFY(open("flow_press_tile"));
        QVERIFY(feed(opening()));
        TableFlow* flow = _table->flow();
        flow->press_tile(41);
        QCOMPARE(selected(), nth(41, 1));
        click(nth(41, 0));
        QCOMPARE(selected(), nth(41, 0));
        flow->press_tile(99);
        QCOMPARE(selected(), nth(41, 0));
        flow->cancel_selection();
        QCOMPARE(selected(), nullptr);
    }

    void discard_replies_data() {
        QTest::addColumn<int>("ret");  // -1: no reply at all
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("resyncs");
        QTest::newRow("refused") << int(TABLE_NOT_YOUR_TURN) << RetText::of(TABLE_NOT_YOUR_TURN) << false;
        QTest::newRow("illegal") << int(ILLEGAL_OPERATE) << RetText::of(ILLEGAL_OPERATE) << true;
        QTest::newRow("no reply") << -1 << QStringLiteral("操作超时，请重试") << false;
    }
    // Whatever the answer, a discard's selection is dropped; a refusal says why, and an illegal
    // one asks the server for what the table missed, from the highest event it holds.
    void discard_replies() {
        QFETCH(int, ret);
        QFETCH(QString, toast);
        QFETCH(bool, resyncs);
        QVERIFY(open("flow_discard_reply"));
        ActionDesk desk(rig().server.get(), Cmd::TABLE_ACTION_REQ);
        if (ret >= 0) desk.ret = RetCode(ret);
        desk.hold = ret < 0;
        QVERIFY(feed(opening()));
        const int syncs = rig().frames_in("TableSyncReq");
        click(nth(45));
        click(nth(45));
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        if (ret < 0) rig().run(Net::REQUEST_TIMEOUT + 0.5);
        QVERIFY(wait([&] { return !_table->flow()->discard_busy(); }));
        rig().settle(5);
        QVERIFY2(rig().has_toast(toast, "warn"), qPrintable(rig().toasts().join(" | ")));
        QCOMPARE(selected(), nullptr);
        QCOMPARE(rig().frames_in("TableSyncReq") - syncs, resyncs ? 1 : 0);
        if (resyncs) {
            const auto& log = rig().server->log();
            auto it = std::find_if(log.rbegin(), log.rend(),
                                   [](const auto& e) { return e.name == "TableSyncReq"; });
            QVERIFY(it->body.contains("\"since_seq\":\"6\""));
        }
        // The offer stays for another try.
        QVERIFY(_table->state().can(ACTION_DISCARD));
    }

    void accepted_claim_data() {
        QTest::addColumn<bool>("event_meanwhile");
        QTest::newRow("no event meanwhile") << false;
        QTest::newRow("a newer event meanwhile") << true;
    }
    // An accepted claim spends the offer unless a newer event has come while the reply was out:
    // that event's render stands. A second press while the claim is out sends nothing.
    void accepted_claim() {
        QFETCH(bool, event_meanwhile);
        QVERIFY(open("flow_claim"));
        ActionDesk desk(rig().server.get(), Cmd::TABLE_ACTION_REQ);
        Events events = opening();
        events.removeLast();
        events += turn(6, 1);
        events += claim_window(7);
        QVERIFY(feed(events));
        QCOMPARE(_table->state().allowed.size(), 2);

        desk.hold = true;
        Q_EMIT _table->action_bar()->chosen(ACTION_PONG, 22, {});
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        QCOMPARE(desk.got[0].expect_seq(), 8);
        Q_EMIT _table->action_bar()->chosen(ACTION_PONG, 22, {});
        rig().settle(10);
        QCOMPARE(desk.got.size(), 1);

        if (event_meanwhile) {
            TableEvent again = turn(9, 0);
            again.mutable_turn()->add_allowed()->set_action(ACTION_PASS);
            again.mutable_turn()->add_allowed()->set_action(ACTION_WIN);
            QVERIFY(feed({again}));
        }
        desk.release();
        QVERIFY(wait([&] { return !_table->flow()->action_busy(); }));
        rig().settle(3);
        QCOMPARE(_table->state().allowed.size(), event_meanwhile ? 2 : 0);
        QVERIFY(rig().toasts().isEmpty());
        // The claim is over: another pick goes out.
        Q_EMIT _table->action_bar()->chosen(ACTION_PASS, 0, {});
        QVERIFY(wait([&] { return desk.got.size() == 2; }));
    }

    // The pass sound is the press's own: it plays before any answer, also one that refuses.
    void pass_sounds_before_the_reply() {
        QVERIFY(open("flow_pass"));
        ActionDesk desk(rig().server.get(), Cmd::TABLE_ACTION_REQ);
        Events events = opening();
        events.removeLast();
        events += turn(6, 1);
        events += claim_window(7);
        QVERIFY(feed(events));
        desk.hold = true;
        desk.ret = TABLE_NOT_YOUR_TURN;
        _sound->played.clear();
        Q_EMIT _table->action_bar()->chosen(ACTION_PASS, 0, {});
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        QCOMPARE(_sound->played, QStringList{"pass"});
        desk.release();
        QVERIFY(wait([&] { return rig().has_toast(RetText::of(TABLE_NOT_YOUR_TURN), "warn"); }));
        QCOMPARE(_sound->played, QStringList{"pass"});
        QCOMPARE(desk.got[0].tile(), 0);
        QCOMPARE(desk.got[0].tiles_size(), 0);
    }

    // Auto-play is switched by the button and, while on, by a press on the overlay over the
    // hand; the switch shows only when the server's player-state event says so.
    void auto_play() {
        QVERIFY(open("flow_auto"));
        Desk<ReqAutoPlay, RespAutoPlay> desk(rig().server.get(), Cmd::AUTO_PLAY_REQ);
        QVERIFY(feed(opening()));
        TableBoard* board = _table->board();
        click(board->auto_button());
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        QVERIFY(desk.got[0].enable());
        QVERIFY(!board->auto_overlay()->isVisible());
        QCOMPARE(board->auto_button()->text(), QStringLiteral("托管"));

        QVERIFY(feed({player_state(7, ME, true, true)}));
        QVERIFY(board->auto_overlay()->isVisible());
        QCOMPARE(board->auto_button()->text(), QStringLiteral("取消托管"));
        // Tiles cannot be chosen meanwhile; the overlay switches auto-play off.
        _table->flow()->press_tile(11);
        QCOMPARE(selected(), nullptr);
        click(board->auto_overlay());
        QVERIFY(wait([&] { return desk.got.size() == 2; }));
        QVERIFY(!desk.got[1].enable());
    }

    void dismiss_notices_data() {
        QTest::addColumn<int>("initiator");  // 0 me, 1 the other seat, 2 nobody in the room
        QTest::addColumn<bool>("i_agreed");
        QTest::addColumn<qint64>("deadline_in_ms");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<int>("seconds");
        QTest::newRow("mine") << 0 << true << qint64(29400) << "你发起了解散，等其他人表态" << false << 30;
        QTest::newRow("theirs, unvoted")
            << 1 << false << qint64(10400) << "玩家1 申请解散房间" << true << 11;
        QTest::newRow("someone gone") << 2 << false << qint64(5400) << "有人 申请解散房间" << true << 6;
        QTest::newRow("past the deadline")
            << 1 << true << qint64(-3000) << "玩家1 申请解散房间" << false << 0;
    }
    // The popup names who asked and counts the votes and the seconds left; once my vote is in,
    // only the title and the count show. It stays at 0 seconds until a notice ends it.
    void dismiss_notices() {
        QFETCH(int, initiator);
        QFETCH(bool, i_agreed);
        QFETCH(qint64, deadline_in_ms);
        QFETCH(QString, title);
        QFETCH(bool, buttons);
        QFETCH(int, seconds);
        QVERIFY(open("flow_dismiss"));
        QVERIFY(feed(opening()));
        const quint64 me = rig().session().user_id;
        NtfDismissProgress ntf;
        ntf.set_initiator(initiator == 0 ? me : initiator == 1 ? 9001 : 4242);
        ntf.add_agreed(ntf.initiator());
        if (i_agreed && initiator != 0) ntf.add_agreed(me);
        ntf.set_deadline_ms(Net::instance().server_now_ms() + deadline_in_ms);
        push(Cmd::DISMISS_PROGRESS_NTF, ntf);
        Control* popup = _table->dismiss_popup();
        QVERIFY(wait([&] { return popup->isVisible(); }));
        QCOMPARE(rig().find<Label>("PopupTitle")->text(), title);
        QCOMPARE(rig().find("PopupAgree")->isVisible(), buttons);
        QCOMPARE(rig().find("PopupRefuse")->isVisible(), buttons);
        QCOMPARE(rig().find<Label>("PopupProgress")->text(),
                 QStringLiteral("已同意 %1/2 · 还剩 %2 秒\n到时没表态的算拒绝，全部同意才解散")
                     .arg(ntf.agreed_size())
                     .arg(seconds));
        rig().settle(10);
        QVERIFY(popup->isVisible());
        if (buttons && initiator == 1) {
            QDir().mkpath(SHOT_DIR);
            QVERIFY(rig().stage().grab().save(QStringLiteral(SHOT_DIR "/table-dismiss-popup.png")));
        }

        NtfDismissProgress end;
        end.set_initiator(ntf.initiator());
        end.add_rejected(9001);
        push(Cmd::DISMISS_PROGRESS_NTF, end);
        QVERIFY(wait([&] { return !popup->isVisible(); }));
        QVERIFY(rig().has_toast("有人拒绝解散，继续打", "info"));
        end.clear_rejected();
        end.set_dismissed(true);
        push(Cmd::DISMISS_PROGRESS_NTF, ntf);
        QVERIFY(wait([&] { return popup->isVisible(); }));
        push(Cmd::DISMISS_PROGRESS_NTF, end);
        QVERIFY(wait([&] { return rig().has_toast("房间已解散", "info"); }));
        QVERIFY(!popup->isVisible());
    }

    // A vote goes out once however often it is pressed while it is under way; the popup's two
    // buttons vote for and against, the board's button for.
    void dismiss_votes() {
        QVERIFY(open("flow_vote"));
        Desk<ReqDismissVote, RespDismissVote> desk(rig().server.get(), Cmd::DISMISS_VOTE_REQ);
        QVERIFY(feed(opening()));
        desk.hold = true;
        click(_table->board()->dismiss_button());
        click(_table->board()->dismiss_button());
        rig().settle(10);
        QCOMPARE(desk.got.size(), 1);
        QVERIFY(desk.got[0].agree());
        desk.release();
        QVERIFY(wait([&] { return !_table->flow()->vote_busy(); }));

        NtfDismissProgress ntf;
        ntf.set_initiator(9001);
        ntf.add_agreed(9001);
        ntf.set_deadline_ms(Net::instance().server_now_ms() + 30000);
        push(Cmd::DISMISS_PROGRESS_NTF, ntf);
        QVERIFY(wait([&] { return _table->dismiss_popup()->isVisible(); }));
        rig().settle(30);
        click(rig().find("PopupRefuse"));
        QVERIFY(wait([&] { return desk.got.size() == 2 && !_table->flow()->vote_busy(); }));
        QVERIFY(!desk.got[1].agree());
        click(rig().find("PopupAgree"));
        QVERIFY(wait([&] { return desk.got.size() == 3; }));
        QVERIFY(desk.got[2].agree());
    }

    void waiting_room_dismiss_data() {
        QTest::addColumn<int>("seats");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("votes");
        QTest::newRow("others, confirmed") << 3 << true << 1;
        QTest::newRow("others, refused") << 3 << false << 0;
        QTest::newRow("alone") << 1 << false << 1;
    }
    // Dismissing a waiting room with others in it asks first, naming how many must leave.
    void waiting_room_dismiss() {
        QFETCH(int, seats);
        QFETCH(bool, answer);
        QFETCH(int, votes);
        QVERIFY(open("flow_wait_dismiss", seats, RS_WAITING));
        Desk<ReqDismissVote, RespDismissVote> desk(rig().server.get(), Cmd::DISMISS_VOTE_REQ);
        _table->flow()->wait_dismiss();
        rig().settle(3);
        if (seats > 1) {
            const QStringList shown = texts(rig().ui().confirm_card());
            QVERIFY(shown.contains("解散房间"));
            QVERIFY(shown.contains(QStringLiteral("房间里的 %1 个人都会被请出去，确定解散吗？").arg(seats - 1)));
            QVERIFY(shown.contains("解 散"));
            QVERIFY(shown.contains("再等等"));
            answer_confirm(answer);
        }
        rig().settle(10);
        QCOMPARE(desk.got.size(), votes);
        if (votes) QVERIFY(desk.got[0].agree());
    }

    void exit_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("ret");  // -1: no reply
        QTest::addColumn<bool>("escaped");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("escape") << true << int(SUCCESS) << true << "已退出，系统托管替你打完这一场" << true;
        QTest::newRow("plain leave") << true << int(SUCCESS) << false << "已离开房间" << true;
        QTest::newRow("refused") << true << int(ROOM_NOT_IN)
                                 << false << QStringLiteral("退出失败：%1").arg(RetText::of(ROOM_NOT_IN))
                                 << false;
        QTest::newRow("no reply") << true << -1 << false
                                  << QStringLiteral("退出失败：%1").arg(RetText::of(SYSTEM_ERROR)) << false;
        QTest::newRow("not confirmed") << false << int(SUCCESS) << false << QString() << false;
    }
    // Leaving during play asks first; the answer decides what is said and whether the screen
    // goes, back to the screen the player came from.
    void exit() {
        QFETCH(bool, confirm);
        QFETCH(int, ret);
        QFETCH(bool, escaped);
        QFETCH(QString, toast);
        QFETCH(bool, leaves);
        QVERIFY(open("flow_exit"));
        Desk<ReqLeaveRoom, RespLeaveRoom> desk(rig().server.get(), Cmd::LEAVE_ROOM_REQ);
        desk.hold = ret < 0;
        if (ret >= 0) desk.ret = RetCode(ret);
        desk.fill = [escaped](RespLeaveRoom& r) { r.set_escaped(escaped); };
        rig().session().cache.set_game_id("wenshan_fanji");
        rig().session().cache.set(SessionCache::TABLE_BACK_SCENE, "scenes/lobby/room_list");
        QVERIFY(feed(opening()));
        click(_table->board()->exit_button());
        const QStringList asked = texts(rig().ui().confirm_card());
        QVERIFY(asked.contains("退出牌局"));
        QVERIFY(asked.contains("确定退出"));
        QVERIFY(asked.contains("继续打"));
        answer_confirm(confirm);
        if (confirm) QVERIFY(wait([&] { return desk.got.size() == 1; }));
        rig().settle(5);
        QCOMPARE(desk.got.size(), confirm ? 1 : 0);
        if (ret < 0) rig().run(Net::REQUEST_TIMEOUT + 0.5);
        if (!toast.isEmpty())
            QVERIFY2(wait([&] { return rig().has_toast(toast, leaves ? "info" : "warn"); }),
                     qPrintable(rig().toasts().join(" | ")));
        const bool gone =
            wait([&] { return rig().host().current_path() == "scenes/lobby/room_list"; }, 1500);
        QCOMPARE(gone, leaves);
        QCOMPARE(rig().session().in_room(), !leaves);
    }

    void back_key_data() {
        QTest::addColumn<int>("where");  // 0 waiting room, 1 in play, 2 match card up
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("goes_to");
        QTest::newRow("waiting room") << 0 << "要离开房间请点「离开」" << QString();
        QTest::newRow("in play") << 1 << "牌局进行中，不能直接退出；可以托管或申请解散" << QString();
        QTest::newRow("match card, no game") << 2 << QString() << TableScene::HALL_PATH;
    }
    // The back key never reaches the overlay's second-press exit on the table: it only says
    // how to leave, except once the match is over and its card is up.
    void back_key() {
        QFETCH(int, where);
        QFETCH(QString, toast);
        QFETCH(QString, goes_to);
        QVERIFY(open("flow_back", 2, where == 0 ? RS_WAITING : RS_PLAYING));
        if (where > 0) QVERIFY(feed(opening()));
        if (where == 2) {
            NtfMatchSettle settle;
            settle.set_room_id("550123");
            settle.add_seats()->set_seat(ME);
            push(Cmd::MATCH_SETTLE_NTF, settle);
            QVERIFY(wait([&] { return _table->settle_panel()->isVisible(); }));
        }
        // Twice: a second press would be the overlay's exit where the screen lets it through.
        for (int i = 0; i < (where == 2 ? 1 : 2); ++i) {
            rig().ui().go_back();
            rig().settle(3);
        }
        if (!toast.isEmpty()) QVERIFY(rig().has_toast(toast, "info"));
        QVERIFY(!rig().toasts().contains("再按一次退出"));
        if (goes_to.isEmpty())
            QCOMPARE(rig().host().current_path(), TableScene::PATH);
        else
            QVERIFY(wait([&] { return rig().host().current_path() == goes_to; }));
    }

    void settlement_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("game_cached");
        QTest::addColumn<QString>("back_text");
        // Steps, in order: "win" a batch with a win and the round's end (a win hold follows),
        // "winbare" the same without a settlement, "end" the round's end with its settlement,
        // "round" the round notice, "match" the match notice, "gone" a room notice without a
        // room (the finished room), "hold" the hold running out.
        QTest::newRow("match alone") << "match" << true << "回大厅";
        QTest::newRow("behind the round card, a game cached") << "end match" << true << "再来一局";
        QTest::newRow("behind the round card, no game") << "end match" << false << "回大厅";
        QTest::newRow("round notice, then match") << "round match" << true << "再来一局";
        QTest::newRow("match, then round notice") << "match round" << true << "再来一局";
        QTest::newRow("during the hold") << "win match hold" << true << "再来一局";
        QTest::newRow("during the hold, round notice first")
            << "winbare round match hold" << true << "再来一局";
        QTest::newRow("during the hold, no settlement") << "winbare match hold" << true << "回大厅";
        QTest::newRow("during the hold, the room gone") << "win match gone hold" << true << "再来一局";
    }
    // However the round's end and the match result arrive, the match card shows: at once when no
    // card is up, behind a round card (whose continue reads "看总成绩"), or when the win hold
    // ends, alone when no round card comes.
    void settlement() {
        QFETCH(QString, steps);
        QFETCH(bool, game_cached);
        QFETCH(QString, back_text);
        QVERIFY(open("flow_settle"));
        if (game_cached) rig().session().cache.set_game_id("wenshan_fanji");
        QVERIFY(feed(opening()));
        SettlePanel* panel = _table->settle_panel();
        qint64 seq = 7;
        const auto settle_of = [] {
            RoundSettlement s;
            s.add_patterns("qingyise");
            s.set_multiplier(2);
            for (auto [seat, delta] : {std::pair{0, 8}, std::pair{1, -8}}) {
                SeatSettle* x = s.add_seats();
                x->set_seat(seat);
                x->set_delta(delta);
                x->set_total(delta);
            }
            return s;
        };
        for (const QString& step : steps.split(' ')) {
            if (step == "win" || step == "end" || step == "winbare") {
                Events batch;
                if (step != "end") batch << win(seq++, {0});
                batch << round_end(seq++, {});
                if (step != "winbare") *batch.last().mutable_round_end()->mutable_settlement() = settle_of();
                QVERIFY(feed(batch));
                QCOMPARE(panel->showing_round(), step == "end");
            } else if (step == "round") {
                NtfRoundSettle ntf;
                ntf.set_round(1);
                *ntf.mutable_settlement() = settle_of();
                const bool was_round = panel->showing_round();
                QSignalSpy heard(&rig().bus(), &EventBus::round_settled);
                push(Cmd::ROUND_SETTLE_NTF, ntf);
                QVERIFY(wait([&] { return heard.count() == 1; }));
                rig().settle(2);
                // Unless the round's end carried the settlement, the notice opens the card.
                const TableState& st = _table->state();
                QCOMPARE(panel->showing_round(), was_round || !(st.ended && st.settlement));
            } else if (step == "match") {
                NtfMatchSettle ntf;
                ntf.set_room_id("550123");
                for (auto [seat, total] : {std::pair{0, 8}, std::pair{1, -8}}) {
                    SeatSettle* x = ntf.add_seats();
                    x->set_seat(seat);
                    x->set_total(total);
                }
                _sound->played.clear();
                push(Cmd::MATCH_SETTLE_NTF, ntf);
                QVERIFY(wait([&] { return _table->flow()->match_settling(); }));
                rig().settle(3);
            } else if (step == "gone") {
                push(Cmd::ROOM_UPDATE_NTF, NtfRoomUpdate());
                QVERIFY(wait([&] { return !rig().session().in_room(); }));
                rig().settle(3);
                QCOMPARE(rig().host().current_path(), TableScene::PATH);
            } else if (step == "hold") {
                // Nothing of the match shows while the hold runs.
                QVERIFY(!panel->isVisible() || panel->showing_round());
                rig().run(TableScene::WIN_FX_HOLD_SEC + 0.1);
            }
        }
        QVERIFY(panel->isVisible());
        if (panel->showing_round()) {
            // The match waits behind the round card.
            QVERIFY(button(panel, "看总成绩"));
            _sound->played.clear();
            click(panel->continue_button());
        }
        QVERIFY(panel->isVisible() && !panel->showing_round());
        QCOMPARE(_table->flow()->card(), TableFlow::Card::MATCH);
        QVERIFY2(button(panel, back_text), qPrintable(texts(panel).join(" | ")));
        QCOMPARE(_sound->played.count("match-win"), 1);
    }

    // A round reported only by its notice, in which no pattern scored and nobody gained, is a
    // drawn round; one that names its patterns is not.
    void round_notice_alone() {
        QVERIFY(open("flow_round_notice"));
        QVERIFY(feed(opening()));
        NtfRoundSettle ntf;
        ntf.set_round(1);
        for (int seat : {0, 1}) ntf.mutable_settlement()->add_seats()->set_seat(seat);
        push(Cmd::ROUND_SETTLE_NTF, ntf);
        QVERIFY(wait([&] { return _table->settle_panel()->showing_round(); }));
        QVERIFY2(texts(_table->settle_panel()).contains("流局"),
                 qPrintable(texts(_table->settle_panel()).join(" | ")));
        QCOMPARE(_table->flow()->settle_round(), 1);
        // The round's own end that follows opens no second card.
        QVERIFY(feed({round_end(7, {{0, 0}, {1, 0}}, true)}));
        QVERIFY(_table->settle_panel()->showing_round());
        click(_table->settle_panel()->continue_button());
        QVERIFY(!_table->settle_panel()->isVisible());
        QCOMPARE(_table->flow()->card(), TableFlow::Card::NONE);
        // The next round's first render closes nothing that is not up, and opens nothing.
        QVERIFY(feed({round_start(8, 2, 1, 60)}));
        QVERIFY(!_table->settle_panel()->isVisible());
    }

    // In a replay the round cards open by themselves and only close; a seek starts the table
    // over at the room's seat count with no card up, and nothing is ever sent.
    void replay_cards_and_seek() {
        _t.sound = std::make_unique<RecordingSound>();
        _t.rig = std::make_unique<SceneRig>();
        _sound = _t.sound.get();
        QVERIFY(rig().sign_in("flow_replay"));
        TableScene::Replay replay{room_of(3, 77), 0};
        auto* table = new TableScene(replay, rig().stage().root());
        rig().settle(3);
        Events events = opening();
        events << win(7, {0}) << round_end(8, {{0, 4}, {1, -4}});
        table->replay_feed(events, false);
        rig().settle(3);
        QVERIFY(table->settle_panel()->showing_round());
        QVERIFY(!table->action_bar()->isVisible());
        click(table->settle_panel()->continue_button());
        QVERIFY(!table->settle_panel()->isVisible());

        table->replay_feed({round_start(9, 2, 1, 60)}, false);
        table->replay_feed({round_end(10, {{0, 2}, {1, -2}})}, false);
        rig().settle(3);
        QVERIFY(table->settle_panel()->showing_round());
        table->replay_rebuild({});
        rig().settle(3);
        QVERIFY(!table->settle_panel()->isVisible());
        QCOMPARE(table->state().seat_count(), 3);
        QCOMPARE(table->state().round, 0);
        QVERIFY(table->board()->hand_tiles().isEmpty());
        // The same round's end, fed again after the seek, opens its card again.
        table->replay_rebuild(events);
        rig().settle(3);
        QVERIFY(table->settle_panel()->showing_round());
        QCOMPARE(rig().frames_in("TableActionReq") + rig().frames_in("TableSyncReq"), 0);
        delete table;
    }

    // The first-time guide comes with the first render of a round in play, once a screen, over
    // the board and under the settlement card.
    void guide_comes_once_with_the_first_round() {
        QVERIFY(_t.open("flow_guide", 2, RS_PLAYING,
                        [] { UserFiles::set_setting(TableGuide::DONE_KEY, false); }));
        _table = _t.table;
        rig().settle(3);
        QVERIFY(!_table->guide());
        QVERIFY(feed(opening()));
        QPointer<TableGuide> guide = _table->guide();
        QVERIFY(guide);
        QVERIFY(guide->zValue() <= _table->settle_panel()->zValue());
        QCOMPARE(_table->childItems().indexOf(guide) + 1, _table->childItems().indexOf(_table->settle_panel()));
        guide->skip();
        rig().run(0.5);
        QVERIFY(!guide);
        QVERIFY(feed({discard(7, 0, 16), turn(8, 1)}));
        QVERIFY(!_table->guide());
    }

    // After the match result the exit leaves at once: no question, no request.
    void exit_after_the_match() {
        QVERIFY(open("flow_exit_after"));
        QVERIFY(feed(opening()));
        NtfMatchSettle settle;
        settle.set_room_id("550123");
        push(Cmd::MATCH_SETTLE_NTF, settle);
        QVERIFY(wait([&] { return _table->flow()->match_settling(); }));
        _table->flow()->escape();
        QVERIFY(!rig().ui().confirm_open());
        QVERIFY(wait([&] { return rig().host().current_path() == TableScene::HALL_PATH; }));
        QCOMPARE(rig().frames_in("LeaveRoomReq"), 0);
    }
};

QTEST_MAIN(TableFlowTest)
#include "table_flow_test.moc"
