// The waiting room against the dev server binary, with the program's own controls: a room
// created by the player fills with others and starts once the player gets ready; the owner of
// a friend room dismisses it; a player leaves a room.
#include "core/session.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/waiting/wait_room.h"
#include "stage/button.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "support/fake_ws.h"
#include "support/test_data_dir.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/ui.h"

#include <QDir>
#include <QTest>

using namespace mahjong;

class WaitingRoomE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;
    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<App> _app;

    void click(QGraphicsItem* item) { press(*_app, item); }
    // Signed in at the hall, then in a new room of `seats` seats of its own making, shown at the
    // table's waiting room.
    WaitRoom* open_room(const QString& account, int seats) {
        _server = std::make_unique<DevServerProcess>(QStringLiteral(DEVSERVER));
        if (!_server->start()) return nullptr;
        _server->ctl({{"cmd", "add_account"}, {"account", account}, {"password", "secret123"}});
        _server->ctl({{"cmd", "lobby_config"}, {"bot_fill_ms", -1}, {"bot_delay_ms", 20}});
        if (!open_at(_app, _server->url, account, QStringLiteral("secret123"), TableScene::HALL_PATH))
            return nullptr;
        ReqCreateRoom create;
        auto* o = create.mutable_options();
        o->set_ruleset("wenshan_fanji");
        o->set_player_count(seats);
        o->set_rounds(1);
        o->set_action_timeout_sec(15);
        o->set_base_micro(100'000);
        auto answer = start_request(_app->net(), Cmd::CREATE_ROOM_REQ, &create);
        if (!QTest::qWaitFor([&] { return answer->done && _app->session().in_room(); }, 5000))
            return nullptr;
        // The hall may hand over by itself on the room's notice.
        if (!QTest::qWaitFor([&] { return _app->host().current_path() == TableScene::PATH; }, 1500))
            SceneFade::change(_app->host(), TableScene::PATH);
        if (!QTest::qWaitFor([&] { return _app->host().current_path() == TableScene::PATH; }, 5000))
            return nullptr;
        QTest::qWait(300);
        auto* table = qobject_cast<TableScene*>(_app->host().current());
        if (!table || !QTest::qWaitFor([&] { return table->wait_root()->isVisible(); }, 3000))
            return nullptr;
        QTest::qWait(300);
        return table->wait_root();
    }
    QString room_id() const { return QString::fromStdString(_app->session().room()->room_id()); }

private Q_SLOTS:
    void cleanup() {
        _app.reset();
        _server.reset();
    }
    void others_join_and_the_match_starts() {
        WaitRoom* wait = open_room(QStringLiteral("e2e_wait_start"), 3);
        QVERIFY(wait);
        auto* table = qobject_cast<TableScene*>(_app->host().current());
        QCOMPARE(_app->session().room()->players_size(), 1);
        QVERIFY(_server->ctl({{"cmd", "fill_bots"}, {"room", room_id()}}).value("ok").toBool());
        QVERIFY(QTest::qWaitFor([&] { return _app->session().room()->players_size() == 3; }, 5000));
        QTest::qWait(400);
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_app->stage().grab().save(QStringLiteral(SHOT_DIR "/e2e-wait-full.png")));
        click(wait->ready_button());
        // Everyone ready: the waiting room gives way to the board.
        QVERIFY(QTest::qWaitFor([&] { return !wait->isVisible() && table->board()->isVisible(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return table->state().round == 1; }, 10000));
        QVERIFY(_server->received().contains(QStringLiteral("ReadyReq")));
    }

    void the_owner_dismisses_a_friend_room() {
        WaitRoom* wait = open_room(QStringLiteral("e2e_wait_dismiss"), 2);
        QVERIFY(wait);
        QVERIFY(wait->dismiss_button() && wait->dismiss_button()->isVisible());
        click(wait->dismiss_button());
        // Nobody else is in the room: the vote goes without a question.
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() == TableScene::HALL_PATH; }, 10000));
        QVERIFY(!_app->session().in_room());
        QVERIFY(_server->received().contains(QStringLiteral("DismissVoteReq")));
    }

    void a_player_leaves() {
        WaitRoom* wait = open_room(QStringLiteral("e2e_wait_leave"), 4);
        QVERIFY(wait);
        click(wait->leave_button());
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() == TableScene::HALL_PATH; }, 10000));
        QVERIFY(!_app->session().in_room());
        QCOMPARE(_server->received().count(QStringLiteral("LeaveRoomReq")), 1);
    }
};

QTEST_MAIN(WaitingRoomE2eTest)
#include "waiting_room_e2e_test.moc"
