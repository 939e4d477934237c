// The dev server's frame log: it keeps the latest frames only, numbered on across those it
// dropped or cleared, and keeps no large body of a connection that has not signed in.
#include "dev_client.h"

#include <QJsonArray>
#include <QTest>

using namespace mahjong;

namespace {

// A request whose logged body is longer than chars.
ReqGM gm_of(int chars) {
    ReqGM req;
    req.add_cmds(std::string(chars, 'x'));
    return req;
}

std::vector<qint64> numbers(const DevServer& server) {
    std::vector<qint64> out;
    for (const auto& e : server.log()) out.push_back(e.n);
    return out;
}

std::vector<qint64> numbers(const QJsonArray& log) {
    std::vector<qint64> out;
    for (const auto& e : log) out.push_back(qint64(e.toObject().value("n").toDouble()));
    return out;
}

std::vector<qint64> run(qint64 from, qint64 to) {
    std::vector<qint64> out;
    for (qint64 n = from; n <= to; ++n) out.push_back(n);
    return out;
}

}  // namespace

class FrameLogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> _server;

    // One request and its answer: two frames.
    static bool ask(DevClient& c, int chars = 10) { return c.call<RespGM>(Cmd::GM_REQ, gm_of(chars)) != nullptr; }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<DevServer>();
        QVERIFY(_server->listen(0));
        _server->accounts().add("alice", "secret1", "阿丽");
    }
    void cleanup() { _server.reset(); }

    void keeps_the_latest_frames_numbered_on() {
        QCOMPARE(_server->log_frames(), DevServer::DEFAULT_LOG_FRAMES);
        _server->set_log_frames(5);
        DevClient alice;
        QVERIFY(alice.sign_in(*_server, "alice", "secret1"));
        for (int i = 0; i < 6; ++i) QVERIFY(ask(alice));
        // 2 frames of the sign-in and 12 of the requests.
        QCOMPARE(numbers(*_server), run(10, 14));
        QCOMPARE(numbers(_server->log_json()), run(10, 14));
        QCOMPARE(numbers(_server->log_json(8)), run(10, 14));
        QCOMPARE(numbers(_server->log_json(12)), run(13, 14));
        QVERIFY(_server->log_json(14).isEmpty());

        _server->clear_log();
        QVERIFY(_server->log().empty());
        QVERIFY(ask(alice));
        QCOMPARE(numbers(*_server), run(15, 16));

        // The same over /ctl: the setting, its reply, and the log after it.
        QJsonObject reply = control_line(*_server, {{"cmd", "log_config"}, {"frames", 3}});
        QCOMPARE(reply.value("frames").toInt(), 3);
        QVERIFY(ask(alice));
        QCOMPARE(numbers(*_server), run(16, 18));
        reply = control_line(*_server, {{"cmd", "log"}, {"after", 16}});
        QCOMPARE(numbers(reply.value("log").toArray()), run(17, 18));
        QCOMPARE(control_line(*_server, {{"cmd", "log_config"}}).value("frames").toInt(), 3);

        // Shrinking drops the oldest at once; the log never goes below one frame.
        _server->set_log_frames(0);
        QCOMPARE(_server->log_frames(), 1);
        QCOMPARE(numbers(*_server), run(18, 18));
    }

    void large_bodies_before_sign_in_data() {
        QTest::addColumn<bool>("signed_in");
        QTest::addColumn<int>("chars");
        QTest::addColumn<bool>("kept");
        QTest::newRow("small, not signed in") << false << 100 << true;
        QTest::newRow("at the cap, not signed in") << false << int(DevServer::UNSIGNED_BODY_CAP) - 20 << true;
        QTest::newRow("large, not signed in") << false << 20'000 << false;
        QTest::newRow("large, signed in") << true << 20'000 << true;
    }
    void large_bodies_before_sign_in() {
        QFETCH(bool, signed_in);
        QFETCH(int, chars);
        QFETCH(bool, kept);
        DevClient c;
        if (signed_in) {
            QVERIFY(c.sign_in(*_server, "alice", "secret1"));
        } else {
            c.net->connect_to(_server->url());
            QVERIFY(pump_until([&] { return c.net->state() == WireClient::CONNECTED; }, c.net.get()));
        }
        QVERIFY(ask(c, chars));
        const auto& log = _server->log();
        auto in = std::find_if(log.begin(), log.end(),
                               [](const auto& e) { return e.dir == "in" && e.proto_id == Cmd::GM_REQ; });
        QVERIFY(in != log.end());
        QCOMPARE(in->body.count(QLatin1Char('x')) == chars, kept);
        QVERIFY(kept || in->body.size() <= DevServer::UNSIGNED_BODY_CAP);
        QCOMPARE(in->name, Cmd::name_of(Cmd::GM_REQ));
    }
};

QTEST_MAIN(FrameLogTest)
#include "frame_log_test.moc"
