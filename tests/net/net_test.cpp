// The connection on a scripted socket with chosen frame times.
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/codec.h"
#include "net/net.h"
#include "support/fake_ws.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

// Drives Net without a real socket or real time: FakeNetwork makes a FakeWire for each connection,
// tests set its ready state and fill its inbox, and Net::update(dt) is the only step at which Net
// reads them. What Net sends or closes is then read back from the wire, and what it reports from
// its signals and from the outcomes of requests. The wall clock is fixed at this value, so server
// time offsets come out exact. Each test gets a fresh Net and network from init().
constexpr qint64 WALL_MS = 1'700'000'000'000;

// A null message is not possible here; tests that want a frame without a body call Codec::encode()
// with {} instead.
QByteArray frame(int id, const google::protobuf::Message& msg) {
    return Codec::encode(id, Codec::to_bytes(msg));
}

// Spelled out as bytes and not encoded, so the count below does not lean on the codec: id 1, no
// body.
QByteArray ping_frame() { return QByteArray::fromHex("0001"); }

// Matches whole frames, so other requests on the same wire do not count.
int pings(const FakeWire& w) { return int(std::count(w.sent.begin(), w.sent.end(), ping_frame())); }

// Leaves ret at its default, which reads as SUCCESS; the token tells one answer from another.
mahjong::RespLogin login_resp(const char* token) {
    mahjong::RespLogin r;
    r.set_token(token);
    return r;
}

}  // namespace

// Signals reach the lambdas and spies directly, inside the update() or connect call that emits
// them, so tests can check results right after the call without an event loop.
class NetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeNetwork> _network;
    // Built on the network's factory, so it goes before the network: declared after it, and reset
    // first in cleanup().
    std::unique_ptr<Net> _net;

    // Connects and runs the first update, so the connection is open.
    FakeWire& open() {
        _net->connect_to(QStringLiteral("ws://127.0.0.1:8080/ws"));
        _network->last().ready = WsClient::Ready::Open;
        // A step of 0.0 lets Net see the open socket without adding time, so the timing tests
        // start counting from zero.
        _net->update(0.0);
        return _network->last();
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no timer, waiter or wire
    // carries over.
    void init() {
        _network = std::make_unique<FakeNetwork>();
        _net = std::make_unique<Net>(_network->factory());
        _net->set_wall_clock([] { return WALL_MS; });
    }
    void cleanup() {
        _net.reset();
        _network.reset();
    }

    void starts_disconnected_with_no_connection() {
        QCOMPARE(_net->state(), int(Net::DISCONNECTED));
        QVERIFY(_network->wires.empty());
        // instance() gives the Net the fixture built and does not make one of its own.
        QCOMPARE(&Net::instance(), _net.get());
    }

    void connect_and_states() {
        QSignalSpy spy(_net.get(), &Net::state_changed);
        _net->connect_to(QStringLiteral("ws://h/ws"));
        QCOMPARE(_net->url(), QStringLiteral("ws://h/ws"));
        QCOMPARE(_network->last().url, QStringLiteral("ws://h/ws"));
        // The socket is not open yet, so this update must change nothing; the three signals
        // counted at the end leave no room for an extra one.
        _net->update(0.016);
        QCOMPARE(_net->state(), int(Net::CONNECTING));
        _network->last().ready = WsClient::Ready::Open;
        _net->update(0.016);
        QCOMPARE(_net->state(), int(Net::CONNECTED));
        _network->last().ready = WsClient::Ready::Closed;
        _net->update(0.016);
        QCOMPARE(_net->state(), int(Net::DISCONNECTED));
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).at(0).toInt(), int(Net::CONNECTING));
        QCOMPARE(spy.at(1).at(0).toInt(), int(Net::CONNECTED));
        QCOMPARE(spy.at(2).at(0).toInt(), int(Net::DISCONNECTED));
    }

    // Both signals come from connect_to() itself, with no update in between, so a listener has to
    // be ready for DISCONNECTED before connect_to() returns.
    void refused_start_emits_connecting_then_disconnected() {
        QSignalSpy spy(_net.get(), &Net::state_changed);
        _network->refuse_next = true;
        // The message is required, not just tolerated: Qt Test fails the function if it never
        // comes.
        QTest::ignoreMessage(QtCriticalMsg, "WebSocket 连接失败: invalid address");
        _net->connect_to(QStringLiteral("nonsense"));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), int(Net::CONNECTING));
        QCOMPARE(spy.at(1).at(0).toInt(), int(Net::DISCONNECTED));
    }

    // Frame times in seconds, then what must hold after the last of them.
    void timing_data() {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QList<double>>("dts");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("pings");
        QTest::addColumn<QString>("warning");
        const int C = Net::CONNECTED, D = Net::DISCONNECTED, G = Net::CONNECTING;
        const QString none;
        QTest::newRow("no ping before 10 s") << true << QList<double>{4.9, 4.9} << C << 0 << none;
        QTest::newRow("first ping at 10 s")
            << true << QList<double>{4.9, 4.9, 0.3} << C << 1 << none;
        // The ping goes out at 10.5 s and the count returns to 0, not to 0.5. The 9.8 s that
        // follow are then too short for a second ping; with the half second carried over they
        // would make 10.3.
        QTest::newRow("next ping 10 s after, overshoot dropped")
            << true << QList<double>{4, 4, 2.5, 4.9, 4.9} << C << 1 << none;
        QTest::newRow("second ping") << true << QList<double>{4, 4, 2.5, 5, 5} << C << 2 << none;
        // Exactly 25 s is not yet dead. The pings went out at 10 s and 20 s.
        QTest::newRow("25 s of silence is still alive")
            << true << QList<double>{5, 5, 5, 5, 5} << C << 2 << none;
        QTest::newRow("dead after 25 s of silence")
            << true << QList<double>{5, 5, 5, 5, 5, 1} << D << 2
            << QStringLiteral("26 秒没收到任何帧，判定连接已死，主动断开重连");
        QTest::newRow("a 7 s gap restarts the count from it and pings at once")
            << true << QList<double>{7} << C << 1 << none;
        // The gap sets the silence to 7 s, so it ends at 7 + 14.7 = 21.7 s. Added to the 4 s
        // before it, the total would be 25.7 and the connection dead. One ping goes at the gap,
        // the second once 10 s more have passed.
        QTest::newRow("after a gap the count runs from the gap")
            << true << QList<double>{4, 7, 4.9, 4.9, 4.9} << C << 2 << none;
        // The gap itself is longer than the limit, so restarting the count from it does not help,
        // and no ping is sent first.
        QTest::newRow("a 30 s gap is dead in that update")
            << true << QList<double>{30} << D << 0
            << QStringLiteral("30 秒没收到任何帧，判定连接已死，主动断开重连");
        QTest::newRow("connecting 10 s is still trying")
            << false << QList<double>{4, 4, 2} << G << 0 << none;
        // 10.4 s is past the limit, and the text shows it as 10.
        QTest::newRow("connect given up after 10 s")
            << false << QList<double>{4, 4, 2, 0.4} << D << 0
            << QStringLiteral("10 秒没连上，放弃这次连接");
        QTest::newRow("a 12 s gap while connecting gives up with 12")
            << false << QList<double>{12} << D << 0 << QStringLiteral("12 秒没连上，放弃这次连接");
        // 9 s, then a gap that restarts the count at 6, then 3.9 more makes 9.9, still under 10.
        // Without the restart it would be 18.9.
        QTest::newRow("a 6 s gap while connecting restarts the count")
            << false << QList<double>{4.5, 4.5, 6, 3.9} << G << 0 << none;
    }
    void timing() {
        QFETCH(bool, opened);
        QFETCH(QList<double>, dts);
        QFETCH(int, state);
        QFETCH(int, pings);
        QFETCH(QString, warning);
        FakeWire* wire;
        if (opened) {
            wire = &open();
        } else {
            _net->connect_to(QStringLiteral("ws://h/ws"));
            wire = &_network->last();
        }
        // Registered before the updates, because the warning comes from inside one of them.
        if (!warning.isEmpty()) QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
        for (double dt : dts) _net->update(dt);
        QCOMPARE(_net->state(), state);
        // The fetched column is a local also called pings, so the helper function needs the :: to
        // be found.
        QCOMPARE(::pings(*wire), pings);
        // Exactly one close, with 1000, the WebSocket code for a normal closure, even where Net
        // judged the connection dead.
        if (state == Net::DISCONNECTED) QCOMPARE(wire->closes, std::vector<int>{1000});
    }

    void any_frame_clears_the_silence() {
        FakeWire& w = open();
        _net->update(20);
        w.inbox.push_back(QByteArray(1, '\x05'));  // too short, dropped, still traffic
        _net->update(4);
        _net->update(20);
        w.inbox.push_back(QByteArray());
        _net->update(4);
        _net->update(20);
        QCOMPARE(_net->state(), int(Net::CONNECTED));
    }

    // Responses carry an id but no request number, so two requests of the same kind can only be
    // told apart by order: the first response goes to the first waiter.
    void responses_go_to_the_oldest_waiter() {
        FakeWire& w = open();
        mahjong::ReqLogin req;
        auto first = start_request(*_net, Cmd::LOGIN_REQ, &req);
        auto second = start_request(*_net, Cmd::LOGIN_REQ, &req);
        QCOMPARE(int(w.sent.size()), 2);
        // The request has no field set, so its frame is just the header.
        QCOMPARE(w.sent[0], Codec::encode(Cmd::LOGIN_REQ, {}));
        QVERIFY(!first->done);
        w.inbox.push_back(frame(Cmd::LOGIN_RESP, login_resp("a")));
        w.inbox.push_back(frame(Cmd::LOGIN_RESP, login_resp("b")));
        // Both frames are handled in one update; Net does not stop at the first.
        _net->update(0.016);
        QVERIFY(first->done && second->done);
        // The message is moved out of the outcome, which can be read only once this way.
        QCOMPARE(message_cast<mahjong::RespLogin>(std::move(first->msg))->token(), "a");
        QCOMPARE(message_cast<mahjong::RespLogin>(std::move(second->msg))->token(), "b");
    }

    void header_only_response_reads_success() {
        FakeWire& w = open();
        // A null message sends the header alone, for requests that have nothing to say.
        auto out = start_request(*_net, Cmd::READY_REQ, nullptr);
        w.inbox.push_back(Codec::encode(Cmd::READY_RESP, {}));
        _net->update(0.016);
        auto resp = message_cast<mahjong::RespReady>(std::move(out->msg));
        QVERIFY(resp);
        QCOMPARE(int(resp->ret()), int(mahjong::SUCCESS));
    }

    void late_response_goes_to_the_next_waiter() {
        FakeWire& w = open();
        auto first = start_request(*_net, Cmd::USER_INFO_REQ, nullptr);
        // The timeout is 8 s: 7.9 is short of it and the next 0.2 takes it past.
        _net->update(7.9);
        QVERIFY(!first->done);
        _net->update(0.2);
        QVERIFY(first->done);
        // A timeout shows as done with a null message, the same as a failed connection; the caller
        // cannot tell the two apart from the outcome.
        QVERIFY(!first->msg);

        // The late answer to the first request arrives while the second waits and is taken as its
        // answer, since only the id is matched. Code that repeats a request after a timeout may
        // get the older reply.
        auto second = start_request(*_net, Cmd::USER_INFO_REQ, nullptr);
        mahjong::RespUserInfo late;
        late.set_nickname("late");
        w.inbox.push_back(frame(Cmd::USER_INFO_RESP, late));
        _net->update(0.016);
        QCOMPARE(message_cast<mahjong::RespUserInfo>(std::move(second->msg))->nickname(), "late");

        QSignalSpy notified(_net.get(), &Net::notified);
        // With no one waiting, a response is logged and dropped, and does not go out through
        // notified.
        QTest::ignoreMessage(QtWarningMsg, "没人等的回包 UserInfoResp");
        w.inbox.push_back(Codec::encode(Cmd::USER_INFO_RESP, {}));
        _net->update(0.016);
        QCOMPARE(notified.size(), 0);
    }

    void requests_that_wait_for_nothing() {
        // A notification id only sends, and returns at once.
        FakeWire& w = open();
        // No response id belongs to a notification, so waiting for one would only end in the
        // timeout.
        auto out = start_request(*_net, Cmd::EMOTE_NTF, nullptr);
        QVERIFY(out->done);
        QCOMPARE(w.sent.back(), Codec::encode(Cmd::EMOTE_NTF, {}));
    }

    // Waiters exist only while CONNECTED, whatever the socket reports before the update reads it.
    void request_while_not_connected_fails_next_frame_data() {
        QTest::addColumn<int>("socket");
        // -1 stands for no connect_to() at all, so there is no wire to set or to look at.
        QTest::addColumn<int>("state_before");
        QTest::addColumn<int>("state_after");
        const int open = int(WsClient::Ready::Open), closed = int(WsClient::Ready::Closed);
        const int connecting = int(WsClient::Ready::Connecting), none = -1;
        QTest::newRow("never connected")
            << none << int(Net::DISCONNECTED) << int(Net::DISCONNECTED);
        QTest::newRow("connecting") << connecting << int(Net::CONNECTING) << int(Net::CONNECTING);
        // The socket is already open but Net still says CONNECTING, and the request fails even
        // though the same update brings the state to CONNECTED.
        QTest::newRow("socket open before the update saw it")
            << open << int(Net::CONNECTING) << int(Net::CONNECTED);
        QTest::newRow("socket closed before the update saw it")
            << closed << int(Net::CONNECTED) << int(Net::DISCONNECTED);
    }
    void request_while_not_connected_fails_next_frame() {
        QFETCH(int, socket);
        QFETCH(int, state_before);
        QFETCH(int, state_after);
        // Turns any stray warning into a failure, so a refused request must fail quietly, unlike
        // the plain send() in send_while_not_open_warns().
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        if (state_before == Net::CONNECTED)
            open();
        else if (socket != -1)
            _net->connect_to(QStringLiteral("ws://h/ws"));
        // Changes the socket behind Net's back; until the next update state() still gives the old
        // value.
        if (socket != -1) _network->last().ready = WsClient::Ready(socket);
        QCOMPARE(_net->state(), state_before);

        auto out = start_request(*_net, Cmd::LOGIN_REQ, nullptr);
        // Failure waits for the next update instead of coming inside request(), so a caller that
        // retries at once does not loop within a single frame.
        QVERIFY(!out->done);
        _net->update(0.016);
        QCOMPARE(_net->state(), state_after);
        QVERIFY(out->done);
        QVERIFY(!out->msg);
        // A request that failed must not have reached the server either.
        if (socket != -1) QVERIFY(_network->last().sent.empty());
        // Nothing is left waiting for a response that would come on the new connection.
        if (state_after == Net::CONNECTED) {
            // The warning proves that the waiter is gone: had it stayed, this response would have
            // gone to it without a word.
            QTest::ignoreMessage(QtWarningMsg, "没人等的回包 LoginResp");
            _network->last().inbox.push_back(frame(Cmd::LOGIN_RESP, login_resp("t")));
            _net->update(0.016);
        }
    }

    // Net was never connected here. The message is dropped, not queued for a later connection.
    void send_while_not_open_warns() {
        QTest::ignoreMessage(QtWarningMsg, "未连接，丢弃 LogoutReq");
        _net->send(Cmd::LOGOUT_REQ, nullptr);
    }

    void ping_reply_sets_the_clock_and_wakes_no_one() {
        FakeWire& w = open();
        auto out = start_request(*_net, Cmd::LOGIN_REQ, nullptr);
        mahjong::RespPing pong;
        // The offset is the server's time minus the wall clock, so the fixed WALL_MS cancels and
        // leaves 4321.
        pong.set_server_time_ms(WALL_MS + 4321);
        w.inbox.push_back(frame(Cmd::PING_RESP, pong));
        QSignalSpy notified(_net.get(), &Net::notified);
        _net->update(0.016);
        QCOMPARE(_net->server_time_offset_ms(), qint64(4321));
        QCOMPARE(_net->server_now_ms(), WALL_MS + 4321);
        // PingResp is a response too, but it must neither finish the login request in flight nor
        // appear as a notification.
        QVERIFY(!out->done);
        QCOMPARE(notified.size(), 0);
    }

    void a_server_clock_past_the_range_pins_the_time_data() {
        QTest::addColumn<qint64>("server_ms");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("now_a_second_later");
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        constexpr qint64 highest = std::numeric_limits<qint64>::max();
        QTest::newRow("ahead") << WALL_MS + 4321 << qint64(4321) << WALL_MS + 5321;
        // The lowest value minus WALL_MS does not fit in 64 bits, so the offset stops at the
        // lowest. Adding the clock back then gives lowest + WALL_MS + 1000, not the server's
        // reading.
        QTest::newRow("the lowest reading") << lowest << lowest << lowest + WALL_MS + 1000;
        // Here the offset fits, but a second later the sum would pass the highest value, so the
        // time stays there instead of wrapping to a negative one.
        QTest::newRow("the highest, and time goes on") << highest << highest - WALL_MS << highest;
    }
    void a_server_clock_past_the_range_pins_the_time() {
        QFETCH(qint64, server_ms);
        QFETCH(qint64, offset);
        QFETCH(qint64, now_a_second_later);
        FakeWire& w = open();
        mahjong::RespPing pong;
        pong.set_server_time_ms(server_ms);
        w.inbox.push_back(frame(Cmd::PING_RESP, pong));
        _net->update(0.016);
        QCOMPARE(_net->server_time_offset_ms(), offset);
        // Only the local clock moves on and no new ping reply comes, so server_now_ms() has to
        // work from the stored offset.
        _net->set_wall_clock([] { return WALL_MS + 1000; });
        QCOMPARE(_net->server_now_ms(), now_a_second_later);
    }

    // A kick has its own signal with the reason and text unpacked, and is kept out of notified so
    // that it is not handled twice.
    void kick_goes_to_kicked_only() {
        FakeWire& w = open();
        QSignalSpy kicked(_net.get(), &Net::kicked);
        QSignalSpy notified(_net.get(), &Net::notified);
        mahjong::NtfKick kick;
        kick.set_reason(3);
        kick.set_text("异地登录");
        w.inbox.push_back(frame(Cmd::KICK_NTF, kick));
        _net->update(0.016);
        QCOMPARE(kicked.size(), 1);
        QCOMPARE(kicked.at(0).at(0).toInt(), 3);
        QCOMPARE(kicked.at(0).at(1).toString(), QStringLiteral("异地登录"));
        QCOMPARE(notified.size(), 0);
    }

    void notifications_and_foreign_ids_reach_notified() {
        FakeWire& w = open();
        std::vector<std::pair<int, std::string>> seen;
        connect(_net.get(), &Net::notified, this, [&](int id, const google::protobuf::Message* m) {
            // An id without a table entry arrives with a null message, so each listener on
            // notified has to check the pointer.
            seen.emplace_back(id, m ? m->GetDescriptor()->name() : std::string("none"));
        });
        mahjong::NtfEmote emote;
        emote.set_emote_id(7);
        w.inbox.push_back(frame(Cmd::EMOTE_NTF, emote));
        w.inbox.push_back(QByteArray::fromHex("0003ffff"));         // unknown id, body not read
        w.inbox.push_back(Codec::encode(Cmd::JOIN_ROOM_REQ, {}));    // a request id from the server
        _net->update(0.016);
        // In order of arrival. A request id from the server is decoded and passed on like a
        // notification, since nothing could wait for it.
        const std::vector<std::pair<int, std::string>> want{
            {5004, "NtfEmote"}, {3, "none"}, {2003, "ReqJoinRoom"}};
        QCOMPARE(seen, want);
    }

    // The body announces five bytes and holds one. Net logs the error and drops the frame, but
    // leaves the waiter alone, so its caller hears of the failure only at the timeout.
    void undecodable_body_is_dropped_and_its_waiter_times_out() {
        FakeWire& w = open();
        auto out = start_request(*_net, Cmd::LOGIN_REQ, nullptr);
        QTest::ignoreMessage(QtCriticalMsg, "解析 LoginResp 失败: -1");
        w.inbox.push_back(Codec::encode(Cmd::LOGIN_RESP, QByteArray::fromHex("1a0561")));
        _net->update(0.016);
        QVERIFY(!out->done);
        _net->update(8.0);
        QVERIFY(out->done);
        QVERIFY(!out->msg);
    }

    void server_close_fails_every_waiter() {
        FakeWire& w = open();
        auto a = start_request(*_net, Cmd::LOGIN_REQ, nullptr);
        auto b = start_request(*_net, Cmd::WALLET_REQ, nullptr);
        // One update is enough to fail waiters of different ids, without waiting out their 8 s.
        w.ready = WsClient::Ready::Closed;
        _net->update(0.016);
        QVERIFY(a->done && !a->msg);
        QVERIFY(b->done && !b->msg);
        QCOMPARE(_net->state(), int(Net::DISCONNECTED));
    }

    void frames_held_at_close_are_still_handled() {
        FakeWire& w = open();
        auto a = start_request(*_net, Cmd::LOGIN_REQ, nullptr);
        w.inbox.push_back(frame(Cmd::LOGIN_RESP, login_resp("t")));
        // The response and the close are both there before the update, so Net must empty the inbox
        // before it acts on the closed state. The other way round the login would fail although
        // its answer had come.
        w.ready = WsClient::Ready::Closed;
        _net->update(0.016);
        QVERIFY(a->msg);
    }

    // The slot runs in the middle of the loop over received frames. Once it has disconnected, the
    // two frames left must not be delivered.
    void listener_that_disconnects_stops_the_drain() {
        FakeWire& w = open();
        auto waiting = start_request(*_net, Cmd::WALLET_REQ, nullptr);
        int seen = 0;
        bool waiter_failed_before_state = false;
        connect(_net.get(), &Net::state_changed, this, [&](int s) {
            // Noted inside the signal, as by the end of the update the order could no longer be
            // seen: waiters are failed first, then the state change is announced.
            if (s == Net::DISCONNECTED) waiter_failed_before_state = waiting->done;
        });
        connect(_net.get(), &Net::notified, this, [&](int, const google::protobuf::Message*) {
            if (++seen == 1) _net->disconnect_from_server();
        });
        for (int i = 0; i < 3; ++i) w.inbox.push_back(Codec::encode(Cmd::EMOTE_NTF, {}));
        _net->update(0.016);
        QCOMPARE(seen, 1);
        QVERIFY(waiter_failed_before_state);
        QVERIFY(!waiting->msg);
    }

    // Goes one step further than a plain disconnect: the slot leaves a new client in place, and
    // the rest of the update must not go on with either the old frames or the new socket.
    void listener_that_reconnects_ends_the_update() {
        FakeWire& w = open();
        int seen = 0;
        connect(_net.get(), &Net::notified, this, [&](int, const google::protobuf::Message*) {
            if (++seen == 1) {
                _net->disconnect_from_server();
                _net->connect_to(QStringLiteral("ws://h/ws"));
            }
        });
        for (int i = 0; i < 3; ++i) w.inbox.push_back(Codec::encode(Cmd::EMOTE_NTF, {}));
        _net->update(0.016);
        QCOMPARE(seen, 1);
        // One wire for each connection, so the second proves that connect_to() took effect inside
        // the slot.
        QCOMPARE(int(_network->wires.size()), 2);
        QCOMPARE(_net->state(), int(Net::CONNECTING));
        // The new client is read only in the next update.
        _network->last().ready = WsClient::Ready::Open;
        QCOMPARE(_net->state(), int(Net::CONNECTING));
        _net->update(0.016);
        QCOMPARE(_net->state(), int(Net::CONNECTED));
    }

    // A caller resumed by the update itself (refused next frame, or timed out) opens a new
    // connection: the update ends, and the new client is first read in the next one.
    void resumed_caller_that_reconnects_ends_the_update_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<double>("dt");
        QTest::newRow("refused while disconnected") << false << 0.016;
        // A step of exactly the timeout is enough to expire the request in that same update.
        QTest::newRow("timed out") << true << Net::REQUEST_TIMEOUT;
    }
    void resumed_caller_that_reconnects_ends_the_update() {
        QFETCH(bool, connected);
        QFETCH(double, dt);
        if (connected) open();
        bool resumed = false;
        // The lambda's captures live in the lambda object, not in the coroutine, so it is kept in
        // a named variable that lasts until the test ends.
        auto caller = [&]() -> QCoro::Task<> {
            MessagePtr resp = co_await _net->request(Cmd::LOGIN_REQ, nullptr);
            resumed = !resp;
            _net->disconnect_from_server();
            _net->connect_to(QStringLiteral("ws://h/ws"));
            FakeWire& fresh = _network->last();
            // The new wire is already open and holds a frame, so an update that carried on with it
            // would show at once as CONNECTED and a count of 1.
            fresh.ready = WsClient::Ready::Open;
            fresh.inbox.push_back(Codec::encode(Cmd::EMOTE_NTF, {}));
        };
        // A QCoro task starts running right away, so the request is made here, before the update
        // that resumes it.
        auto task = caller();
        int seen = 0;
        connect(_net.get(), &Net::notified, this,
                [&](int, const google::protobuf::Message*) { ++seen; });
        _net->update(dt);
        QVERIFY(resumed);
        QCOMPARE(_net->state(), int(Net::CONNECTING));
        QCOMPARE(seen, 0);
        // The frame was not lost, only left for the next update.
        QCOMPARE(int(_network->last().inbox.size()), 1);
        _net->update(0.016);
        QCOMPARE(_net->state(), int(Net::CONNECTED));
        QCOMPARE(seen, 1);
    }

    // The first caller is resumed while Net is still failing its waiters and adds a new request at
    // that moment. The second waiter must still be failed, and the new one must not be caught up
    // in the same pass.
    void caller_that_asks_again_while_waiters_fail() {
        FakeWire& w = open();
        std::shared_ptr<Outcome> again;
        auto first = std::make_shared<Outcome>();
        auto retry = [&]() -> QCoro::Task<> {
            first->msg = co_await _net->request(Cmd::LOGIN_REQ, nullptr);
            first->done = true;
            again = start_request(*_net, Cmd::LOGIN_REQ, nullptr);
        };
        auto task = retry();
        auto second = start_request(*_net, Cmd::LOGIN_REQ, nullptr);
        w.ready = WsClient::Ready::Closed;
        _net->update(0.016);
        QVERIFY(first->done && second->done);
        // Asked again mid-failure: not open, so it fails one frame later, sent nothing new.
        QVERIFY(again && !again->done);
        _net->update(0.016);
        QVERIFY(again->done && !again->msg);
        // Only the first two logins went out; the third was refused before it reached the wire.
        QCOMPARE(int(w.sent.size()), 2);
    }

    void disconnect_when_already_disconnected_emits_nothing() {
        FakeWire& w = open();
        _net->disconnect_from_server();
        QSignalSpy spy(_net.get(), &Net::state_changed);
        _net->disconnect_from_server();
        QCOMPARE(spy.size(), 0);
        // The second call emits nothing, yet the wire is closed again, so closing has to tolerate
        // being repeated.
        QCOMPARE(w.closes, (std::vector<int>{1000, 1000}));
    }

    // The result is null for an id without an entry, and otherwise a message of the concrete type,
    // as the cast shows.
    void new_message_by_id() {
        QVERIFY(!_net->new_message(3));
        auto m = _net->new_message(Cmd::CREATE_ROOM_REQ);
        QVERIFY(dynamic_cast<mahjong::ReqCreateRoom*>(m.get()));
    }
};

// Unlike the other two tests, this one runs with a QCoreApplication, though without a GUI.
QTEST_GUILESS_MAIN(NetTest)
#include "net_test.moc"
