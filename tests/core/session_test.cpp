// Session on a scripted socket and a hand-moved clock: sign-in, reconnect series, resume
// outcomes, notices, sign-out and kick.
#include "core/app_config.h"
#include "core/event_bus.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/codec.h"
#include "net/net.h"
#include "support/services_rig.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace mahjong;

namespace {

// Builds a complete frame as the server would send it, message id first and payload after. Tests
// that read a sent frame back skip the two bytes ahead of its payload.
QByteArray frame(int id, const google::protobuf::Message& msg) {
    return Codec::encode(id, Codec::to_bytes(msg));
}

// The result code stays unset, and the sign-in tests expect that to read as SUCCESS. The room id
// is empty by default, meaning the server knows of no room for this player.
RespLogin login_ok(const char* token = "tok-1", const char* room = "") {
    RespLogin r;
    r.set_user_id(42);
    r.set_token(token);
    r.set_server_time_ms(5000);
    r.set_current_room_id(room);
    return r;
}

// Takes uid and seat pairs. The state is an int so that data rows can pass it straight from an int
// column. Player 42, the id that login_ok assigns, is the session's own.
RoomInfo room_with(int state, std::initializer_list<std::pair<quint64, int>> players) {
    RoomInfo room;
    room.set_room_id("123456");
    room.set_state(RoomState(state));
    room.mutable_options()->set_player_count(4);
    for (auto [uid, seat] : players) {
        auto* p = room.add_players();
        p->set_user_id(uid);
        p->set_seat(seat);
    }
    return room;
}

// Asks (again, once given up, as a quick join that goes on to create a room does) and then
// notes whether the services it would go on to use stand.
QCoro::Task<> ask_then_look(QPointer<EventBus> bus, QPointer<Session> session, int asks, bool* standing) {
    // The answer is thrown away: what counts is that each wait ends at all, including one started
    // while the services are shutting down.
    for (int i = 0; i < asks; ++i) (void)co_await Net::instance().request(Cmd::USER_INFO_REQ, nullptr);
    *standing = bus && session;
}

}  // namespace

// Drives a real Session over fake wires and a fake clock. Time moves in two ways: frame_tick polls
// the network and runs out request timeouts, while advancing the clock fires scheduled timers such
// as the reconnect attempt. Nothing happens between those calls, so a test decides exactly when an
// answer, a drop or a retry takes place.
class SessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServicesRig> _rig;
    // Counts openings of the login screen, which happen at the end of a frame and not during
    // sign-out itself.
    int _login_screens = 0;
    QStringList _toasts;

    // Passing Net::REQUEST_TIMEOUT as the step makes a waiting request run out within this one
    // frame.
    void frame_tick(double dt = 0.016) { _rig->frame_only(dt); }

    // The wire of the newest connection, opened.
    FakeWire& open_wire() {
        // Changing the fake socket has no effect by itself; the following frame makes the network
        // code notice it. A reconnect adds a new wire, so a reference obtained here stands for the
        // old connection afterwards.
        _rig->network.last().ready = WsClient::Ready::Open;
        frame_tick();
        return _rig->network.last();
    }

    // Signs in through a real login exchange.
    void sign_in() {
        _rig->net().connect_to(QStringLiteral("ws://h/ws"));
        FakeWire& w = open_wire();
        int ret = -1;
        // The login runs up to its request and waits there. Its result lands in ret once a frame
        // delivers the answer, so the answer is queued after the call, and the starting -1 shows a
        // login that never finished.
        auto task = store(_rig->session().login("alice", "secret1"), &ret);
        w.inbox.push_back(frame(Cmd::LOGIN_RESP, login_ok()));
        frame_tick();
        QCOMPARE(ret, int(SUCCESS));
    }

    // The connection drops; returns the delay scheduled for the next attempt.
    qint64 drop() {
        _rig->network.last().ready = WsClient::Ready::Closed;
        frame_tick();
        // next_retry_ms is a point on the fake clock, not a duration, so the current time is taken
        // off to get the delay.
        return _rig->session().next_retry_ms - _rig->clock.now_ms();
    }

    // The scheduled attempt fires and fails to connect; returns the next delay.
    qint64 fire_and_fail() {
        // Advances by exactly the time left, so the attempt fires at its due moment and opens a
        // new wire. That wire is the newest one, so drop closes it before it ever opened.
        _rig->clock.advance(_rig->session().next_retry_ms - _rig->clock.now_ms());
        return drop();
    }

    // The scheduled attempt fires, connects, and the resume gets this answer.
    void fire_and_resume(const google::protobuf::Message* answer) {
        // Needs a scheduled attempt, so drop must come first. Opening the wire makes the session
        // send its resume request, and the answer is queued after that for the second frame. With
        // a null answer the resume is left waiting, and the caller must run out the timeout.
        _rig->clock.advance(_rig->session().next_retry_ms - _rig->clock.now_ms());
        FakeWire& w = open_wire();
        if (answer) w.inbox.push_back(frame(Cmd::LOGIN_RESP, *answer));
        frame_tick();
    }

private Q_SLOTS:
    void init() {
        // Set before the rig is built, so the services start with an empty argument list whatever
        // the test program was started with.
        AppConfig::set_args_for_tests(QStringList{});
        _rig = std::make_unique<ServicesRig>(RigOptions{.depth = Services::Depth::Session});
        _login_screens = 0;
        // Stands in for the real screen, so sign-out can be tested by counting.
        _rig->session().set_login_screen_opener([this] { ++_login_screens; });
        _toasts.clear();
        // Toasts are noted as kind, colon, text. The bus belongs to the rig, so this connection
        // goes with it in cleanup and does not pile up from test to test.
        connect(&_rig->bus(), &EventBus::toast, this,
                [this](const QString& t, const QString& k) { _toasts << k + ':' + t; });
    }
    void cleanup() {
        // The services are torn down while the argument override still holds; it is lifted only
        // afterwards.
        _rig.reset();
        AppConfig::set_args_for_tests(std::nullopt);
    }

    void login_fills_identity_and_clock() {
        QSignalSpy logged(&_rig->bus(), &EventBus::logged_in);
        sign_in();
        QCOMPARE(_rig->session().user_id, quint64(42));
        QCOMPARE(_rig->session().token, QStringLiteral("tok-1"));
        QCOMPARE(_rig->session().account, QStringLiteral("alice"));
        // The offset is server time minus local time: the answer says 5000 and the fake clock
        // stands at 1000, which leaves 4000.
        QCOMPARE(_rig->net().server_time_offset_ms(), qint64(4000));
        QCOMPARE(logged.size(), 1);
        const auto& sent = _rig->network.last().sent.front();
        ReqLogin req;
        QCOMPARE(Codec::from_bytes(req, sent.mid(2)), 0);
        QCOMPARE(req.client_version(), std::string("0.1.0"));
        QCOMPARE(req.platform(), std::string("linux"));
        // A sign-in with account and password carries no token. The resume request is the reverse:
        // token alone, no account and no password.
        QVERIFY(req.token().empty());
    }

    void a_server_clock_past_the_range_pins_the_session_clock_data() {
        QTest::addColumn<bool>("on_resume");
        QTest::addColumn<qint64>("server_ms");
        QTest::addColumn<qint64>("offset");
        // Taking any positive local time off the lowest qint64 would overflow, so the offset is
        // expected to stay at that lowest value instead of wrapping round to a large positive one.
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        QTest::newRow("sign-in, the lowest reading") << false << lowest << lowest;
        QTest::newRow("resume, the lowest reading") << true << lowest << lowest;
    }
    void a_server_clock_past_the_range_pins_the_session_clock() {
        QFETCH(bool, on_resume);
        QFETCH(qint64, server_ms);
        QFETCH(qint64, offset);
        RespLogin answer = login_ok();
        answer.set_server_time_ms(server_ms);
        // Server time reaches the clock by two paths, the first login and the resume. In the
        // resume case sign_in has already set an offset of 4000, which the second answer must
        // replace.
        if (on_resume) {
            sign_in();
            drop();
            fire_and_resume(&answer);
        } else {
            _rig->net().connect_to(QStringLiteral("ws://h/ws"));
            FakeWire& w = open_wire();
            int ret = -1;
            auto task = store(_rig->session().login("alice", "secret1"), &ret);
            w.inbox.push_back(frame(Cmd::LOGIN_RESP, answer));
            frame_tick();
            QCOMPARE(ret, int(SUCCESS));
        }
        QCOMPARE(_rig->net().server_time_offset_ms(), offset);
        _rig->session().vip_until_ms = 2'000'000'000'000;
        // With the offset pinned at the lowest value, the session's clock lies far before the
        // expiry set above, so the VIP time is still running. A wrapped offset would put the clock
        // past it.
        QCOMPARE(_rig->session().is_vip(), server_ms < 0);
    }

    void refused_or_unanswered_login_closes_the_connection_data() {
        QTest::addColumn<int>("answer");  // -1: no answer
        QTest::addColumn<int>("want");
        QTest::addColumn<bool>("still_open");
        QTest::newRow("refused") << int(LOGIN_FAILED) << int(LOGIN_FAILED) << false;
        QTest::newRow("no answer") << -1 << int(SYSTEM_ERROR) << false;
        // A taken name is an answer about the name alone, so the connection stays up and another
        // name can be tried on it.
        QTest::newRow("taken name on register keeps it open") << int(ACCOUNT_TAKEN)
                                                              << int(ACCOUNT_TAKEN) << true;
    }
    void refused_or_unanswered_login_closes_the_connection() {
        QFETCH(int, answer);
        QFETCH(int, want);
        QFETCH(bool, still_open);
        _rig->net().connect_to(QStringLiteral("ws://h/ws"));
        FakeWire& w = open_wire();
        // Starts at -2 because -1 already means "no answer" in the data, and neither is a result
        // the rows expect.
        int ret = -2;
        // The one row that stays open is also the one that registers, so this flag picks the
        // request as well as the outcome. A new row with still_open set would go through
        // register_account.
        const bool reg = still_open;
        auto task = store(reg ? _rig->session().register_account("alice", "secret1", "A")
                              : _rig->session().login("alice", "secret1"),
                          &ret);
        if (answer >= 0) {
            RespLogin r;
            r.set_ret(RetCode(answer));
            w.inbox.push_back(frame(reg ? Cmd::REGISTER_RESP : Cmd::LOGIN_RESP, r));
            frame_tick();
        } else {
            // Runs out the request in one frame; the waiting login then ends with SYSTEM_ERROR.
            frame_tick(Net::REQUEST_TIMEOUT);
        }
        QCOMPARE(ret, want);
        QCOMPARE(_rig->net().state() == Net::CONNECTED, still_open);
        QVERIFY(_rig->session().token.isEmpty());
    }

    // The base delay doubles from 3000 and is capped at 30000, and the random factor is applied
    // after the cap. The fifth step would be 48000, is capped to 30000, and becomes 24000 with 0.8
    // or 33000 with 1.1, which is above the cap.
    void backoff_series_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QList<qint64>>("delays");
        QTest::newRow("factor 1") << 1.0 << QList<qint64>{3000, 6000, 12000, 24000, 30000, 30000};
        QTest::newRow("factor 0.8") << 0.8 << QList<qint64>{2400, 4800, 9600, 19200, 24000, 24000};
        QTest::newRow("factor 1.1") << 1.1 << QList<qint64>{3300, 6600, 13200, 26400, 33000};
    }
    void backoff_series() {
        QFETCH(double, factor);
        QFETCH(QList<qint64>, delays);
        sign_in();
        // Must be in place before the first drop, since that drop already schedules a delay using
        // the factor.
        _rig->session().set_random_factor([factor] { return factor; });
        QList<qint64> got{drop()};
        QVERIFY(_rig->session().reconnecting);
        // The start of the outage is the moment of the drop. It is checked before the further
        // attempts move the clock.
        QCOMPARE(_rig->session().reconnect_since_ms, _rig->clock.now_ms());
        while (got.size() < delays.size()) got << fire_and_fail();
        QCOMPARE(got, delays);
        // Six failed attempts must leave one timer behind, not one for each attempt.
        QCOMPARE(_rig->clock.pending_timers(), 1);
    }

    void one_attempt_per_drop() {
        sign_in();
        QCOMPARE(drop(), qint64(3000));
        // A repeated announcement must neither add a second timer nor move the series on. Had it
        // counted as a drop, the delay would now be 6000 and the failure after it would give
        // 12000.
        Q_EMIT _rig->net().state_changed(Net::DISCONNECTED);  // the drop announced again
        QCOMPARE(_rig->clock.pending_timers(), 1);
        QCOMPARE(_rig->session().next_retry_ms - _rig->clock.now_ms(), qint64(3000));
        QCOMPARE(fire_and_fail(), qint64(6000));
    }

    // The gap is the time between a successful resume and the next drop. The series restarts only
    // when it is longer than 30 s, so 30'000 still continues and 30'001 begins again.
    void stable_after_rule_data() {
        QTest::addColumn<qint64>("gap_ms");
        QTest::addColumn<qint64>("next");
        QTest::newRow("a drop soon after a resume continues the series") << qint64(10'000)
                                                                       << qint64(12000);
        QTest::newRow("at 30 s it still continues") << qint64(30'000) << qint64(12000);
        QTest::newRow("later it begins again") << qint64(30'001) << qint64(3000);
    }
    void stable_after_rule() {
        QFETCH(qint64, gap_ms);
        QFETCH(qint64, next);
        sign_in();
        drop();
        // The drop used 3000 and the failed attempt 6000, so a series that continues gives 12000
        // next, and one that starts over gives 3000.
        fire_and_fail();  // two attempts scheduled so far
        const RespLogin ok = login_ok();
        fire_and_resume(&ok);
        // The resume ends the reconnecting state at once, but the count of attempts survives it.
        // Otherwise a connection that keeps dropping would be retried every 3 s.
        QVERIFY(!_rig->session().reconnecting);
        _rig->clock.advance(gap_ms);
        QCOMPARE(drop(), next);
    }

    void retry_now_connects_at_once_without_growing_the_series() {
        sign_in();
        drop();
        fire_and_fail();  // 6 s scheduled
        const int wires = int(_rig->network.wires.size());
        _rig->session().retry_now();
        QCOMPARE(int(_rig->network.wires.size()), wires + 1);
        // Zero means that no attempt is scheduled: the waiting one was cancelled and its place
        // taken by the wire just opened.
        QCOMPARE(_rig->session().next_retry_ms, qint64(0));
        QCOMPARE(drop(), qint64(12000));  // the series goes on, it does not start again
        // The cancelled timer runs out without effect.
        _rig->clock.advance(11999);
        // 11999 ms is well past the 6 s of the cancelled timer but 1 ms short of the 12 s now
        // scheduled. A new wire here could therefore come only from the old timer.
        QCOMPARE(int(_rig->network.wires.size()), wires + 1);
    }

    // Trying at once needs a token, a lost connection and no attempt under way. The steps below
    // take these away one at a time, and the wire count shows whether a connection was started.
    void retry_now_does_nothing_unless_waiting() {
        _rig->session().retry_now();  // no token
        QVERIFY(_rig->network.wires.empty());
        sign_in();
        _rig->session().retry_now();  // connected
        _rig->session().on_focus_gained();  // not reconnecting
        QCOMPARE(int(_rig->network.wires.size()), 1);
        drop();
        // Coming back to the app uses the same shortcut, so the player does not have to sit out
        // the remaining delay.
        _rig->session().on_app_resumed();  // reconnecting: at once
        QCOMPARE(int(_rig->network.wires.size()), 2);
        _rig->session().retry_now();  // connecting
        QCOMPARE(int(_rig->network.wires.size()), 2);
    }

    // Resume answers fall into three groups. Success keeps or replaces the token, an expired token
    // or a too old version signs out, and anything else, silence included, keeps the token and
    // goes on retrying.
    void resume_outcomes_data() {
        QTest::addColumn<int>("ret");  // -1: no answer
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("signed_in");
        QTest::addColumn<bool>("reconnecting");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("token_after");
        QTest::newRow("success with a new token")
            << int(SUCCESS) << "tok-2" << true << false << "ok:已重连" << "tok-2";
        // An empty token in the answer means that nothing changed. Storing it would leave the
        // session signed out after a successful resume.
        QTest::newRow("success without a token keeps the old one")
            << int(SUCCESS) << "" << true << false << "ok:已重连" << "tok-1";
        QTest::newRow("expired signs out") << int(AUTH_TOKEN_EXPIRED) << "" << false << false
                                          << "warn:登录已过期，请重新登录" << "";
        QTest::newRow("too old signs out") << int(AUTH_VERSION_TOO_OLD) << "" << false << false
                                          << "warn:" + RetText::of(AUTH_VERSION_TOO_OLD) << "";
        QTest::newRow("banned is retried") << int(AUTH_BANNED) << "" << true << true << "" << "tok-1";
        QTest::newRow("no answer is retried") << -1 << "" << true << true << "" << "tok-1";
    }
    void resume_outcomes() {
        QFETCH(int, ret);
        QFETCH(QString, token);
        QFETCH(bool, signed_in);
        QFETCH(bool, reconnecting);
        QFETCH(QString, toast);
        QFETCH(QString, token_after);
        // The overlay's toast on resumed, as it will show it.
        connect(&_rig->bus(), &EventBus::resumed, this, [this] { _toasts << QStringLiteral("ok:已重连"); });
        sign_in();
        drop();
        // Picks the rows whose answer is a refusal worth retrying. An expected message must be
        // announced before it is logged, and one that never comes fails the test, so the condition
        // has to match those rows exactly.
        if (ret != SUCCESS && ret >= 0 && ret != AUTH_TOKEN_EXPIRED && ret != AUTH_VERSION_TOO_OLD)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
                "[session] 恢复会话没成功（%1），稍后重试").arg(RetText::of(ret))));
        // An unanswered resume is logged as SYSTEM_ERROR, the same code that an unanswered login
        // returns.
        if (ret < 0)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
                "[session] 恢复会话没成功（%1），稍后重试").arg(RetText::of(SYSTEM_ERROR))));
        if (ret == SUCCESS) QTest::ignoreMessage(QtInfoMsg, "[session] resumed room=");
        RespLogin answer = login_ok(token.toUtf8().constData());
        // The -1 of the row without an answer is raised to 0 to give a valid code. That message is
        // not sent in any case.
        answer.set_ret(RetCode(std::max(ret, 0)));
        fire_and_resume(ret >= 0 ? &answer : nullptr);
        if (ret < 0) frame_tick(Net::REQUEST_TIMEOUT);
        FakeWire& w = _rig->network.last();
        ReqLogin sent;
        // The attempt opened a wire of its own, so the first frame sent on it is the resume
        // request.
        QCOMPARE(Codec::from_bytes(sent, w.sent.front().mid(2)), 0);
        QCOMPARE(sent.token(), std::string("tok-1"));
        QVERIFY(sent.account().empty() && sent.password().empty());

        QCOMPARE(!_rig->session().token.isEmpty(), signed_in);
        QCOMPARE(_rig->session().reconnecting, reconnecting);
        QCOMPARE(_toasts.join('|'), toast);
        if (signed_in) QCOMPARE(_rig->session().token, token_after);
        if (reconnecting) {
            QCOMPARE(_rig->net().state(), int(Net::DISCONNECTED));
            QCOMPARE(_rig->clock.pending_timers() >= 1, true);
            // The drop used the 3000 step, and the failed resume counts as the next one, so the
            // wait is 6000 and not 3000 again.
            QCOMPARE(_rig->session().next_retry_ms - _rig->clock.now_ms(), qint64(6000));
        }
        // The login screen is opened at the end of the frame, so the count is final only after
        // this call.
        _rig->clock.end_frame();
        QCOMPARE(_login_screens, signed_in ? 0 : 1);
    }

    // The session still holds a room when the connection drops, and the server's answer names
    // none. The match must then have ended meanwhile, so the session clears the room, announces it
    // and tells the player.
    void resume_finds_the_room_gone() {
        sign_in();
        _rig->network.last().inbox.push_back(
            frame(Cmd::ROOM_UPDATE_NTF, [] { NtfRoomUpdate n; *n.mutable_room() = room_with(RS_PLAYING, {{42, 2}}); return n; }()));
        frame_tick();
        QCOMPARE(_rig->session().my_seat, 2);
        drop();
        QList<bool> room_none;
        // Connected after the drop, so the list shows what the resume alone emits. A null record,
        // noted as true, is how the bus says that there is no room.
        connect(&_rig->bus(), &EventBus::room_updated, this,
                [&](const RoomInfo* r) { room_none << (r == nullptr); });
        QSignalSpy resumed(&_rig->bus(), &EventBus::resumed);
        QTest::ignoreMessage(QtInfoMsg, "[session] resumed room=");
        const RespLogin ok = login_ok("tok-1", "");
        fire_and_resume(&ok);
        QVERIFY(!_rig->session().in_room());
        QCOMPARE(_rig->session().my_seat, -1);
        QCOMPARE(room_none, QList<bool>{true});
        // The notice about the ended match is the only toast; resumed itself does not add one
        // here, since the overlay is not part of this rig.
        QCOMPARE(_toasts, QStringList{"info:掉线期间这桌已经结束，结果可以在战绩里查看"});
        QCOMPARE(resumed.size(), 1);
    }

    // The counterpart of the test above: with no room before the drop, an empty room id is no
    // news, so neither a room update nor a toast may appear.
    void resume_without_a_room_is_quiet() {
        sign_in();
        drop();
        QSignalSpy rooms(&_rig->bus(), &EventBus::room_updated);
        QSignalSpy resumed(&_rig->bus(), &EventBus::resumed);
        QTest::ignoreMessage(QtInfoMsg, "[session] resumed room=");
        const RespLogin ok = login_ok();
        fire_and_resume(&ok);
        QCOMPARE(rooms.size(), 0);
        QVERIFY(_toasts.isEmpty());
        QCOMPARE(resumed.size(), 1);
        // The signal carries the room id from the answer, here the empty string.
        QCOMPARE(resumed.at(0).at(0).toString(), QString());
    }

    void room_notices_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("me_in_it");
        QTest::addColumn<bool>("has_record");
        QTest::addColumn<bool>("in_room");
        QTest::addColumn<int>("seat");
        // Seat 3 comes from the pair {42, 3} in the record. The other player sits at 0, so taking
        // the first entry would give the wrong seat.
        QTest::newRow("playing, seated") << int(RS_PLAYING) << true << true << true << 3;
        // The room is kept even though the player is not listed in it; only the seat falls back to
        // -1.
        QTest::newRow("not among the players") << int(RS_WAITING) << false << true << true << -1;
        // A finished or dismissed room counts as left. The seat becomes -1 although the record
        // still lists the player at 3.
        QTest::newRow("finished") << int(RS_FINISHED) << true << true << false << -1;
        QTest::newRow("dismissed") << int(RS_DISMISSED) << true << true << false << -1;
        QTest::newRow("no room record means no room") << 0 << true << false << false << -1;
    }
    void room_notices() {
        QFETCH(int, state);
        QFETCH(bool, me_in_it);
        QFETCH(bool, has_record);
        QFETCH(bool, in_room);
        QFETCH(int, seat);
        sign_in();
        NtfRoomUpdate ntf;
        if (has_record)
            *ntf.mutable_room() = me_in_it ? room_with(state, {{7, 0}, {42, 3}}) : room_with(state, {{7, 0}});
        // Listeners see the fields already stored, in the order they subscribed.
        QStringList seen;
        connect(&_rig->bus(), &EventBus::room_updated, this, [&](const RoomInfo* r) {
            // Reads the session from inside the signal, so fields stored only after the emission
            // would show their old values here.
            seen << QStringLiteral("first %1 %2 %3").arg(r != nullptr).arg(_rig->session().in_room()).arg(_rig->session().my_seat);
        });
        connect(&_rig->bus(), &EventBus::room_updated, this, [&](const RoomInfo*) { seen << "second"; });
        _rig->network.last().inbox.push_back(frame(Cmd::ROOM_UPDATE_NTF, ntf));
        frame_tick();
        // The finished row gives "first 1 0 -1": the listener still receives the final record
        // while the session already says that it is in no room. Without a record the first digit
        // is 0.
        QCOMPARE(seen, (QStringList{QStringLiteral("first %1 %2 %3").arg(has_record).arg(in_room).arg(seat), "second"}));
        QCOMPARE(_rig->session().in_room(), in_room);
        QCOMPARE(_rig->session().my_seat, seat);
    }

    // The record that room_updated carries is the session's own, kept after the emission.
    void room_record_outlives_the_emission_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("in_room");
        QTest::newRow("playing") << int(RS_PLAYING) << true;
        QTest::newRow("waiting") << int(RS_WAITING) << true;
        QTest::newRow("finished") << int(RS_FINISHED) << false;
    }
    void room_record_outlives_the_emission() {
        QFETCH(int, state);
        QFETCH(bool, in_room);
        sign_in();
        // Keeps the bare pointer beyond the signal on purpose, as a listener may do; the reads at
        // the end depend on the session still owning the record.
        const RoomInfo* held = nullptr;
        const RoomInfo* session_room_then = nullptr;
        connect(&_rig->bus(), &EventBus::room_updated, this, [&](const RoomInfo* r) {
            held = r;
            session_room_then = _rig->session().room();
        });
        NtfRoomUpdate ntf;
        *ntf.mutable_room() = room_with(state, {{7, 0}, {42, 3}});
        _rig->network.last().inbox.push_back(frame(Cmd::ROOM_UPDATE_NTF, ntf));
        frame_tick();
        QVERIFY(held);
        if (in_room) {
            // Equal addresses show that the listener was handed the session's own object and not a
            // temporary copy.
            QCOMPARE(held, session_room_then);
            QCOMPARE(held, _rig->session().room());
        } else {
            // Once the match is finished room() gives null, yet the record handed to the listener
            // must stay readable, so leaving the room may not destroy it.
            QVERIFY(!_rig->session().room());
        }
        // Frames after the notice leave the held record as it was.
        _rig->network.last().inbox.push_back(frame(Cmd::EMOTE_NTF, NtfEmote()));
        frame_tick();
        // Read only after another notice has been processed, so a record that lived no longer than
        // its own frame would be caught.
        QCOMPARE(held->room_id(), std::string("123456"));
        QCOMPARE(int(held->state()), state);
        QCOMPARE(held->players_size(), 2);
        QCOMPARE(held->players(1).seat(), 3);
    }

    void other_notices_update_fields_then_emit() {
        sign_in();
        FakeWire& w = _rig->network.last();
        QStringList seen;
        connect(&_rig->bus(), &EventBus::table_events, this, [&](const auto& evs) {
            // The sequence number is read while the signal runs, so the batch with 8 and 9 must
            // have stored 9 before listeners are called. The empty batch is still announced, with
            // the 9 kept.
            seen << QStringLiteral("events %1 last_seq %2").arg(evs.size()).arg(_rig->session().last_seq);
        });
        connect(&_rig->bus(), &EventBus::round_settled, this, [&](const NtfRoundSettle& n) { seen << QStringLiteral("round %1").arg(n.round()); });
        connect(&_rig->bus(), &EventBus::match_settled, this, [&](const NtfMatchSettle& n) { seen << QStringLiteral("match %1").arg(QString::fromStdString(n.room_id())); });
        connect(&_rig->bus(), &EventBus::dismiss_progress, this, [&](const NtfDismissProgress& n) { seen << QStringLiteral("dismiss %1").arg(n.initiator()); });
        connect(&_rig->bus(), &EventBus::emote, this, [&](const NtfEmote& n) { seen << QStringLiteral("emote %1").arg(n.emote_id()); });
        connect(&_rig->bus(), &EventBus::wallet_changed, this, [&](const NtfWalletChanged&) {
            seen << QStringLiteral("wallet %1/%2").arg(_rig->session().available_micro).arg(_rig->session().frozen_micro);
        });

        NtfTableEvent events;
        events.add_events()->set_seq(8);
        events.add_events()->set_seq(9);
        w.inbox.push_back(frame(Cmd::TABLE_EVENT_NTF, events));
        w.inbox.push_back(frame(Cmd::TABLE_EVENT_NTF, NtfTableEvent()));  // empty: seq kept
        NtfRoundSettle round;
        round.set_round(2);
        w.inbox.push_back(frame(Cmd::ROUND_SETTLE_NTF, round));
        NtfMatchSettle match;
        match.set_room_id("654321");
        w.inbox.push_back(frame(Cmd::MATCH_SETTLE_NTF, match));
        NtfDismissProgress dismiss;
        dismiss.set_initiator(7);
        w.inbox.push_back(frame(Cmd::DISMISS_PROGRESS_NTF, dismiss));
        NtfEmote emote;
        emote.set_emote_id(5);
        w.inbox.push_back(frame(Cmd::EMOTE_NTF, emote));
        // Of the three wallet notices just the first earns a toast: 2'500'000 millionths give
        // "+2.50 U". The second has the same kind but a zero delta, and the third a large delta
        // but another kind. All three still update the balances and are announced.
        for (auto [kind, delta] : {std::pair{1, 2'500'000}, {1, 0}, {4, 9'000'000}}) {
            NtfWalletChanged wallet;
            wallet.set_available_micro(100 + delta);
            wallet.set_frozen_micro(7);
            wallet.set_kind(kind);
            wallet.set_delta_micro(delta);
            w.inbox.push_back(frame(Cmd::WALLET_CHANGED_NTF, wallet));
        }
        w.inbox.push_back(Codec::encode(Cmd::JOIN_ROOM_REQ, {}));  // ignored
        // One frame handles the whole queue in arrival order, which is why the expected list is a
        // single ordered sequence.
        frame_tick();
        QCOMPARE(seen, (QStringList{"events 2 last_seq 9", "events 0 last_seq 9", "round 2",
                                    "match 654321", "dismiss 7", "emote 5", "wallet 2500100/7",
                                    "wallet 100/7", "wallet 9000100/7"}));
        QCOMPARE(_toasts, QStringList{"ok:到账 +2.50 U"});
    }

    void sign_out_clears_the_session_and_opens_the_login_screen() {
        sign_in();
        _rig->session().nickname = QStringLiteral("阿丽");
        _rig->session().available_micro = 5;
        _rig->session().vip_until_ms = 99;
        _rig->session().cache.set(SessionCache::REPLAY_REF, QStringLiteral("m-1"));
        // Dropping first leaves a reconnect attempt pending, so the test also covers its
        // cancellation by the sign-out.
        drop();
        _rig->session().sign_out(QStringLiteral("再见"));
        QCOMPARE(_rig->session().user_id, quint64(0));
        QVERIFY(_rig->session().account.isEmpty() && _rig->session().token.isEmpty() && _rig->session().nickname.isEmpty());
        QCOMPARE(_rig->session().available_micro, qint64(0));
        QCOMPARE(_rig->session().vip_until_ms, qint64(0));
        QVERIFY(!_rig->session().reconnecting);
        QCOMPARE(_rig->session().next_retry_ms, qint64(0));
        QCOMPARE(_toasts, QStringList{"warn:再见"});
        // The cache is not part of the identity and survives the sign-out, unlike the account,
        // balance and VIP fields.
        QCOMPARE(_rig->session().cache.value(SessionCache::REPLAY_REF).toString(), QStringLiteral("m-1"));
        QCOMPARE(_login_screens, 0);  // deferred to the end of the frame
        _rig->clock.end_frame();
        QCOMPARE(_login_screens, 1);
        // The cancelled attempt never connects.
        const int wires = int(_rig->network.wires.size());
        // 60 s is far longer than the 3 s first delay, so an attempt that was still scheduled
        // would have opened a wire by now.
        _rig->clock.advance(60'000);
        QCOMPARE(int(_rig->network.wires.size()), wires);
    }

    void kick_signs_out_with_its_text() {
        sign_in();
        NtfKick kick;
        kick.set_text("账号在别处登录");
        _rig->network.last().inbox.push_back(frame(Cmd::KICK_NTF, kick));
        frame_tick();
        QVERIFY(_rig->session().token.isEmpty());
        QCOMPARE(_toasts, QStringList{"warn:已被踢下线：账号在别处登录"});
        // The session closes the connection itself, without waiting for the server to do so.
        QCOMPARE(_rig->net().state(), int(Net::DISCONNECTED));
        // An ordinary drop would have scheduled an attempt. A kick clears the token, and without
        // one there is nothing to resume.
        QCOMPARE(_rig->clock.pending_timers(), 0);  // no reconnect after a kick
    }

    // With no connection there is nobody to tell, so logout goes straight to the local sign-out.
    // It opens no wire for the request, and the login screen still follows at the end of the
    // frame.
    void logout_without_a_connection_sends_nothing() {
        auto task = _rig->session().logout();
        QVERIFY(_rig->network.wires.empty());
        _rig->clock.end_frame();
        QCOMPARE(_login_screens, 1);
    }

    void unanswered_logout_still_signs_out() {
        sign_in();
        QTest::ignoreMessage(QtWarningMsg, "[session] 退出登录请求没成功，本地照样退出");
        auto task = _rig->session().logout();
        // The token stays while the request is on its way; the local sign-out comes after the
        // answer or, as here, after the timeout.
        QVERIFY(!_rig->session().token.isEmpty());
        frame_tick(Net::REQUEST_TIMEOUT);
        QVERIFY(_rig->session().token.isEmpty());
    }

    // The second row asks again as soon as the first wait is released, which happens in the middle
    // of the shutdown. That late request has to end as well, or the coroutine would never reach
    // its last line.
    void a_request_waiting_at_shutdown_ends_while_the_services_stand_data() {
        QTest::addColumn<int>("asks");
        QTest::newRow("one request") << 1;
        QTest::newRow("asked again once released") << 2;
    }
    void a_request_waiting_at_shutdown_ends_while_the_services_stand() {
        QFETCH(int, asks);
        sign_in();
        bool standing = false;
        auto task = ask_then_look(&_rig->bus(), &_rig->session(), asks, &standing);
        // Destroys the services while the request is still unanswered. Waiting requests must be
        // released before the bus and the session are gone, because the code after the wait goes
        // on to use them.
        _rig.reset();
        // The flag starts false, so it fails both when the coroutine never got to the end and when
        // it got there too late.
        QVERIFY(standing);
    }

    void ensure_connected_gives_up_after_its_wait() {
        bool result = true;
        bool done = false;
        auto task = store(_rig->session().ensure_connected(), &result, &done);
        // No connection was asked for beforehand: ensure_connected starts one itself and then
        // waits for it.
        QCOMPARE(_rig->net().state(), int(Net::CONNECTING));
        // 80 steps of 100 ms make 8000 ms, at which point the wait is not over yet. The next step
        // ends it with false.
        for (int i = 0; i < 80; ++i) _rig->clock.advance(100);
        QVERIFY(!done);
        _rig->clock.advance(100);
        QVERIFY(done);
        QVERIFY(!result);
        // A connection that opens later starts nothing without a token.
        open_wire();
        // Giving up ends the wait but not the attempt, so the connection may still open. With no
        // token to resume with, it stays open and nothing is sent.
        QCOMPARE(_rig->net().state(), int(Net::CONNECTED));
        QVERIFY(_rig->network.last().sent.empty());
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "session_test.moc"
