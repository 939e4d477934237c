// Request round trip and notification intake of the connection, over loopback against the
// dev server running as its own process.
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/net.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Alternates Qt's event processing with net.update() until done() holds. Nothing else here drives
// the connection, so every wait on a reply or a state has to go through this loop. AllEvents
// returns when nothing is pending, so the loop spins without sleeping and adds no timer delay to
// the measured times. A condition that already holds returns true before any event is processed.
template <class Done>
bool pump(Net& net, Done done, int max_ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > max_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        net.update(0.0);
    }
    return true;
}

// Sets the flag once the request comes back, whatever the reply was. msg and done are plain
// pointers, so both must outlive the wait.
QCoro::Task<> ask(Net& net, int id, const google::protobuf::Message* msg, bool* done) {
    (void)co_await net.request(id, msg);
    *done = true;
}

// Sorts its own copy, so the caller's samples keep their order. The index is truncated: 5000
// samples at 0.99 give 4949.01, hence v[4949]. Needs at least one sample.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int burst = argc > 2 ? std::atoi(argv[2]) : 200000;

    QProcess server;
    server.start(QStringLiteral(MJ_DEVSERVER), {QStringLiteral("--port=0")});
    if (!server.waitForReadyRead(5000)) {
        std::fprintf(stderr, "dev server did not start\n");
        return 1;
    }
    // The address is whatever follows the first space of the server's first output line.
    const QString url = QString::fromUtf8(server.readLine()).trimmed().section(' ', 1);
    const QString ctl_url = QString(url).replace(QStringLiteral("/ws"), QStringLiteral("/ctl"));

    Net net;
    net.connect_to(url);
    if (!pump(net, [&] { return net.state() == Net::CONNECTED; })) return 1;

    mahjong::ReqRegister reg;
    reg.set_account("bench_user");
    reg.set_password("bench_pass");
    bool done = false;
    auto t0 = ask(net, Cmd::REGISTER_REQ, &reg, &done);
    pump(net, [&] { return done; });

    // Round trip: one request at a time, the frame update run as fast as it can go.
    std::vector<double> rtt_ms;
    rtt_ms.reserve(size_t(rounds));
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        done = false;
        clock.start();
        auto t = ask(net, Cmd::USER_INFO_REQ, nullptr, &done);
        if (!pump(net, [&] { return done; })) return 1;
        rtt_ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    // Intake: the server pushes a burst of emote notices; count decode and dispatch.
    int seen = 0;
    qint64 first_ns = 0, last_ns = 0;
    QElapsedTimer wall;
    wall.start();
    // Connected before the burst is requested, so the first notice is counted. The clock readings
    // are kept from the first and latest notice, which leaves the control socket's connection out
    // of the interval.
    QObject::connect(&net, &Net::notified, &net, [&](int, const google::protobuf::Message*) {
        if (seen++ == 0) first_ns = wall.nsecsElapsed();
        last_ns = wall.nsecsElapsed();
    });
    QWebSocket ctl;
    ctl.open(QUrl(ctl_url));
    pump(net, [&] { return ctl.state() == QAbstractSocket::ConnectedState; });
    ctl.sendTextMessage(QStringLiteral(
        R"({"cmd":"burst","id":5004,"count":%1,"body":{"seat":2,"emote_id":7,"target_seat":1}})")
                            .arg(burst));
    if (!pump(net, [&] { return seen >= burst; }, 120000)) return 1;

    const double intake_s = double(last_ns - first_ns) / 1e9;
    std::printf("net round trip over loopback (%d requests): median %.3f ms, p90 %.3f ms, p99 %.3f ms\n",
                rounds, percentile(rtt_ms, 0.5), percentile(rtt_ms, 0.9), percentile(rtt_ms, 0.99));
    // 200000 notices over 0.5 s would print 400000 /s; a zero interval prints 0 instead of
    // dividing.
    std::printf("notifications received, decoded and dispatched: %d in %.3f s = %.0f /s\n", seen,
                intake_s, intake_s > 0 ? seen / intake_s : 0.0);
    net.disconnect_from_server();
    server.kill();
    server.waitForFinished();
    return 0;
}
