// The connection over a real socket against the dev server on loopback.
#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/codec.h"
#include "net/net.h"
#include "support/fake_ws.h"

#include <QCoroWebSocket>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

// Drives a real Net client against a DevServer inside one test process, checking sign-in,
// timeouts, drops, bad frames and the control socket. QtTest calls init before each test, and
// before each data row, and cleanup after it, so no account, script or log entry carries over. A
// test usually connects, arms some server behaviour, starts a request and then pumps the event
// loop until the awaited result shows. Arming has to come before the traffic it should affect, and
// nothing is expected to arrive unless pump is running.
class NetE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> _server;
    std::unique_ptr<Net> _net;

    // Runs the event loop and the frame update until done() holds; socket traffic takes real
    // time, protocol timers only the frame times given.
    bool pump(const std::function<bool()>& done, int max_ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            // A condition that never comes true ends in false, so the test fails at its QVERIFY
            // instead of hanging.
            if (t.elapsed() > max_ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Each turn counts as 16 ms of protocol time however long it really took, so protocol
            // timers also advance during a pump and need not match the wall clock.
            _net->update(0.016);
        }
        return true;
    }

    // Returns a bool rather than verifying here, because a failing QVERIFY only leaves the
    // function it stands in and the test would carry on unconnected.
    bool connect_net() {
        _net->connect_to(_server->url());
        return pump([&] { return _net->state() == Net::CONNECTED; });
    }

    // Starts the request without waiting. The caller pumps until done is set, then looks at msg: a
    // null msg means no answer came, while a refused login still has a message with its ret code.
    std::shared_ptr<Outcome> login(const char* account, const char* password) {
        mahjong::ReqLogin req;
        req.set_account(account);
        req.set_password(password);
        return start_request(*_net, Cmd::LOGIN_REQ, &req);
    }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<DevServer>();
        // Port 0 lets the system pick a free port, so tests must take the address from url() or
        // port().
        QVERIFY(_server->listen(0));
        _server->accounts().add("alice", "secret1", "阿丽");
        _net = std::make_unique<Net>();
    }
    void cleanup() {
        // The client goes first, while the server it is connected to still exists.
        _net.reset();
        _server.reset();
    }

    void connects_and_answers_pings_with_its_clock() {
        _server->set_clock_skew_ms(5000);
        QVERIFY(connect_net());
        _net->update(10.0 / 3);
        _net->update(10.0 / 3);
        _net->update(10.0 / 3 + 0.01);  // the first ping is due
        // The offset is zero until a ping is answered, and the 5000 ms skew keeps a real answer
        // from looking like that zero. Anything strictly between 4800 and 5200 then passes.
        QVERIFY(pump([&] { return _net->server_time_offset_ms() != 0; }));
        QVERIFY2(qAbs(_net->server_time_offset_ms() - 5000) < 200,
                 qPrintable(QString::number(_net->server_time_offset_ms())));
    }

    void registers_then_logs_in_by_password_and_by_token() {
        QVERIFY(connect_net());
        mahjong::ReqRegister reg;
        reg.set_account("bob_01");
        reg.set_password("hunter22");
        reg.set_nickname("阿宝");
        auto r = start_request(*_net, Cmd::REGISTER_REQ, &reg);
        QVERIFY(pump([&] { return r->done; }));
        // The cast takes the message out of the outcome, so r->msg must not be read again; later
        // checks use regd.
        auto regd = message_cast<mahjong::RespRegister>(std::move(r->msg));
        QVERIFY(regd);
        QCOMPARE(int(regd->ret()), int(mahjong::SUCCESS));
        QVERIFY(!regd->token().empty());

        auto wrong = login("bob_01", "nope!!");
        QVERIFY(pump([&] { return wrong->done; }));
        QCOMPARE(int(message_cast<mahjong::RespLogin>(std::move(wrong->msg))->ret()),
                 int(mahjong::LOGIN_FAILED));

        // Only the token is set, with no account or password, so success and the matching user id
        // must both come from the token.
        mahjong::ReqLogin resume;
        resume.set_token(regd->token());
        auto t = start_request(*_net, Cmd::LOGIN_REQ, &resume);
        QVERIFY(pump([&] { return t->done; }));
        auto resumed = message_cast<mahjong::RespLogin>(std::move(t->msg));
        QCOMPARE(int(resumed->ret()), int(mahjong::SUCCESS));
        QCOMPARE(resumed->user_id(), regd->user_id());

        auto info = start_request(*_net, Cmd::USER_INFO_REQ, nullptr);
        QVERIFY(pump([&] { return info->done; }));
        QCOMPARE(message_cast<mahjong::RespUserInfo>(std::move(info->msg))->nickname(), "阿宝");
    }

    void withheld_response_times_out() {
        QVERIFY(connect_net());
        _server->withhold_next(Cmd::LOGIN_RESP);
        auto out = login("alice", "secret1");
        // Waits for the server to log the withheld answer, so the timeout below hits a request
        // that was really received and not one still on its way.
        QVERIFY(pump([&] {
            return std::any_of(_server->log().begin(), _server->log().end(),
                               [](const auto& e) { return e.dir == "withheld"; });
        }));
        QVERIFY(!out->done);
        // One step as long as the whole timeout expires the request without waiting in real time.
        // Only the request fails; the connection stays up.
        _net->update(Net::REQUEST_TIMEOUT);
        QVERIFY(out->done);
        QVERIFY(!out->msg);
        QCOMPARE(_net->state(), int(Net::CONNECTED));
    }

    void scripted_ret_reaches_the_caller() {
        QVERIFY(connect_net());
        _server->script_ret(Cmd::LOGIN_RESP, mahjong::AUTH_BANNED);
        auto out = login("alice", "secret1");
        QVERIFY(pump([&] { return out->done; }));
        QCOMPARE(int(message_cast<mahjong::RespLogin>(std::move(out->msg))->ret()),
                 int(mahjong::AUTH_BANNED));
    }

    void kick_notice() {
        QVERIFY(connect_net());
        // The spy has to exist before the push, since it records only signals emitted after its
        // creation.
        QSignalSpy kicked(_net.get(), &Net::kicked);
        mahjong::NtfKick kick;
        kick.set_reason(2);
        kick.set_text("账号在别处登录");
        _server->push(Cmd::KICK_NTF, kick);
        QVERIFY(pump([&] { return kicked.size() == 1; }));
        QCOMPARE(kicked.at(0).at(1).toString(), QStringLiteral("账号在别处登录"));
    }

    void dropped_connection_fails_every_waiter() {
        QVERIFY(connect_net());
        _server->withhold_next(Cmd::LOGIN_RESP);
        _server->withhold_next(Cmd::USER_INFO_RESP);
        auto a = login("alice", "secret1");
        auto b = start_request(*_net, Cmd::USER_INFO_REQ, nullptr);
        // The drop waits for four log entries, so that it meets two requests already at the server
        // rather than unsent ones.
        QVERIFY(pump([&] { return _server->log().size() >= 4; }));
        _server->drop_connections();
        QVERIFY(pump([&] { return _net->state() == Net::DISCONNECTED; }));
        QVERIFY(a->done && !a->msg);
        QVERIFY(b->done && !b->msg);
    }

    // A drop waiting for a frame cuts the connection at that frame, once: a request cut on
    // its way in gets no answer, an answer cut on its way out arrives first.
    void drop_at_a_frame_data() {
        QTest::addColumn<int>("at");
        // Direction is seen from the server: a login request is inbound, its response is not.
        QTest::addColumn<bool>("inbound");
        QTest::addColumn<bool>("answered");
        QTest::newRow("request in") << int(Cmd::LOGIN_REQ) << true << false;
        QTest::newRow("answer out") << int(Cmd::LOGIN_RESP) << false << true;
    }
    void drop_at_a_frame() {
        QFETCH(int, at);
        QFETCH(bool, inbound);
        QFETCH(bool, answered);
        QVERIFY(connect_net());
        _server->drop_at(at, inbound);
        auto first = login("alice", "secret1");
        QVERIFY(pump([&] { return _net->state() == Net::DISCONNECTED; }));
        QVERIFY(first->done);
        // The request finishes in both rows; only the presence of a message tells an answered
        // login from one that was cut.
        QCOMPARE(bool(first->msg), answered);
        const auto dropped = std::count_if(_server->log().begin(), _server->log().end(),
                                           [](const auto& e) { return e.dir == "drop"; });
        QCOMPARE(dropped, 1);
        // Spent: the next connection signs in and stays.
        QVERIFY(connect_net());
        // Sends the same frames past the server again, so a drop that was still armed would cut
        // this login too.
        auto second = login("alice", "secret1");
        QVERIFY(pump([&] { return second->done; }));
        QVERIFY(second->msg);
        _net->update(0.1);
        QVERIFY(pump([&] { return _server->connection_count() == 1; }));
        QCOMPARE(_net->state(), int(Net::CONNECTED));
    }

    void drop_after_a_while_and_cleared_drops() {
        QVERIFY(connect_net());
        _server->drop_at(Cmd::LOGIN_REQ, true);
        // If the cleared drop were still armed, the login below would finish without a message.
        _server->clear_drops();
        auto a = login("alice", "secret1");
        QVERIFY(pump([&] { return a->done; }));
        QVERIFY(a->msg);
        QElapsedTimer t;
        // Started before the drop is scheduled, so the measured time cannot be shorter than the
        // real delay. The limit of 140 for a 150 ms delay leaves room for a timer that fires
        // slightly early.
        t.start();
        _server->drop_after(150);
        QVERIFY(pump([&] { return _net->state() == Net::DISCONNECTED; }));
        QVERIFY2(t.elapsed() >= 140, qPrintable(QString::number(t.elapsed())));
    }

    void message_over_one_mib_ends_the_connection() {
        QVERIFY(connect_net());
        QSignalSpy notified(_net.get(), &Net::notified);
        auto waiting = start_request(*_net, Cmd::WALLET_REQ, nullptr);
        _server->withhold_next(Cmd::WALLET_RESP);
        QVERIFY(pump([&] { return !_server->log().empty(); }));
        // The payload alone fills INBOUND_BUFFER, so the id encoded with it takes the frame over
        // the limit. No notification may come out of it, and the open wallet request must fail
        // with the connection.
        _server->send_raw(Codec::encode(Cmd::ROOM_UPDATE_NTF, QByteArray(int(Net::INBOUND_BUFFER), 0)));
        QVERIFY(pump([&] { return _net->state() == Net::DISCONNECTED; }));
        QCOMPARE(notified.size(), 0);
        QVERIFY(waiting->done && !waiting->msg);
    }

    void malformed_frames_are_survived() {
        QVERIFY(connect_net());
        std::vector<int> seen;
        connect(_net.get(), &Net::notified, this,
                [&](int id, const google::protobuf::Message*) { seen.push_back(id); });
        // Must precede the frames: QtTest fails the test if this exact message is never logged,
        // which proves the bad LoginResp was reached and rejected.
        QTest::ignoreMessage(QtCriticalMsg, "解析 LoginResp 失败: -1");
        _server->send_raw(QByteArray());
        _server->send_raw(QByteArray(1, '\x03'));
        _server->send_raw(Codec::encode(Cmd::LOGIN_RESP, QByteArray::fromHex("1a0561")));
        _server->send_raw(Codec::encode(3, QByteArray::fromHex("0801")));
        // The two bytes of value 1 form the id 1 * 256 + 1 = 257, with an empty payload.
        _server->send_text(QStringLiteral("\x01\x01"));  // a text frame counts as its bytes
        // Frames arrive in the order sent, so once ids 3 and 257 are seen the broken ones before
        // them have been dealt with, without a notification. The login that follows shows the
        // connection still works.
        QVERIFY(pump([&] { return seen.size() == 2; }));
        QCOMPARE(seen, (std::vector<int>{3, 257}));
        auto out = login("alice", "secret1");
        QVERIFY(pump([&] { return out->done; }));
        QVERIFY(out->msg);
    }

    void refused_connections_fail_to_connect() {
        _server->refuse_for(30);
        QSignalSpy spy(_net.get(), &Net::state_changed);
        _net->connect_to(_server->url());
        QVERIFY(pump([&] { return _net->state() == Net::DISCONNECTED; }));
        QCOMPARE(spy.size(), 2);  // connecting, then disconnected without opening
        // Lifts the refusal, and the same Net object must be able to connect after its failed
        // attempt.
        _server->refuse_for(0);
        QVERIFY(connect_net());
    }

    void control_lines_on_ctl() {
        QVERIFY(connect_net());
        QWebSocket ctl;
        QStringList replies;
        connect(&ctl, &QWebSocket::textMessageReceived, this, [&](const QString& m) { replies << m; });
        ctl.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ctl").arg(_server->port())));
        QVERIFY(pump([&] { return ctl.state() == QAbstractSocket::ConnectedState; }));

        QSignalSpy notified(_net.get(), &Net::notified);
        ctl.sendTextMessage(R"({"cmd":"push","id":5004,"body":{"seat":2,"emote_id":7}})");
        ctl.sendTextMessage(R"({"cmd":"push","id":5004,"body":{"no_such_field":1}})");
        ctl.sendTextMessage(R"({"cmd":"nonsense"})");
        // The log is asked for last so that it already holds the push. Replies are matched by
        // position, 0 to 3, in the order of the commands.
        ctl.sendTextMessage(R"({"cmd":"log"})");
        // Replies and the notification travel on different sockets, so both are awaited. Exactly
        // one notification means the push with the unknown field sent nothing.
        QVERIFY(pump([&] { return replies.size() == 4 && notified.size() == 1; }));
        const auto first = QJsonDocument::fromJson(replies[0].toUtf8()).object();
        QCOMPARE(first.value("ok").toBool(), true);
        QCOMPARE(QJsonDocument::fromJson(replies[1].toUtf8()).object().value("ok").toBool(), false);
        QCOMPARE(QJsonDocument::fromJson(replies[2].toUtf8()).object().value("ok").toBool(), false);
        const auto log = QJsonDocument::fromJson(replies[3].toUtf8()).object().value("log").toArray();
        QVERIFY(!log.isEmpty());
        const auto last = log.last().toObject();
        QCOMPARE(last.value("name").toString(), QStringLiteral("EmoteNtf"));
        QCOMPARE(last.value("dir").toString(), QStringLiteral("out"));
        // The body is logged as JSON text, not as a nested object, hence the substring match,
        // which depends on there being no space after the colon.
        QVERIFY(last.value("body").toString().contains(QStringLiteral("\"emote_id\":7")));

        replies.clear();
        ctl.sendTextMessage(R"({"cmd":"drop"})");
        QVERIFY(pump([&] { return _net->state() == Net::DISCONNECTED; }));
        QCOMPARE(ctl.state(), QAbstractSocket::ConnectedState);  // control survives a drop
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(NetE2eTest)
#include "net_e2e_test.moc"
