// Figures of the real client, each beside its goal: the time from process start to the first
// drawn login frame of the tessivane program against a minimal Qt window program (started
// alternately, offscreen, with no server to reach), and the request round trip through Net
// driven by the program's own frame clock against the dev server.
#include "app/services.h"
#include "bench_support.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/net.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using Bench::first_frame_ms;
using Bench::quantile;

namespace {

QCoro::Task<> ask(Net& net, int id, const google::protobuf::Message* msg, bool* done) {
    (void)co_await net.request(id, msg);
    *done = true;
}

// One request at a time, each sent as soon as the one before has come back.
QCoro::Task<> round_trips(Net& net, int rounds, std::vector<double>* out, QEventLoop* loop) {
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        MessagePtr reply = co_await net.request(Cmd::USER_INFO_REQ, nullptr);
        if (!reply) break;
        out->push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    loop->quit();
}

bool wait_until(const std::function<bool()>& done, int max_ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > max_ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

constexpr int RUNS = 15;
constexpr int ROUNDS = 2000;
constexpr double FIRST_FRAME_GOAL = 3.0;
constexpr double ROUND_TRIP_GOAL_MS = 0.3;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // The login screen needs no server: it connects only when asked to sign in.
    const QStringList client_args{QStringLiteral("--server=ws://127.0.0.1:9/ws")};
    // The client prints the time of its first paint only when asked to.
    QProcessEnvironment probe;
    probe.insert(QStringLiteral("TESSIVANE_FIRST_PAINT"), QStringLiteral("1"));
    const QString home = QStringLiteral(MJ_BENCH_HOME);
    std::vector<double> client_ms, qt_ms;
    for (int i = 0; i < RUNS; ++i) {
        // Alternate, so both see the same warm caches.
        client_ms.push_back(first_frame_ms(QStringLiteral(TESSIVANE), client_args, probe, home));
        qt_ms.push_back(first_frame_ms(QStringLiteral(FIRST_FRAME_QT), {}, probe, home));
    }
    if (std::count(client_ms.begin(), client_ms.end(), -1.0) ||
        std::count(qt_ms.begin(), qt_ms.end(), -1.0)) {
        std::fprintf(stderr, "a first-frame program printed nothing\n");
        return 1;
    }
    const double c = quantile(client_ms, 0.5), q = quantile(qt_ms, 0.5);
    std::printf("first drawn frame after process start (median of %d, offscreen):\n", RUNS);
    std::printf("  tessivane, login screen  %7.1f ms  (p90 %.1f)\n", c, quantile(client_ms, 0.9));
    std::printf("  minimal Qt window        %7.1f ms  (p90 %.1f)\n", q, quantile(qt_ms, 0.9));
    std::printf("  ratio                    %7.2f    goal <= %.1f  %s\n", c / q, FIRST_FRAME_GOAL,
                c / q <= FIRST_FRAME_GOAL ? "met" : "NOT MET");

    QProcess server;
    server.start(QStringLiteral(MJ_DEVSERVER), {QStringLiteral("--port=0")});
    if (!server.waitForReadyRead(5000)) {
        std::fprintf(stderr, "dev server did not start\n");
        return 1;
    }
    const QString url = QString::fromUtf8(server.readLine()).trimmed().section(' ', 1);

    // The program's own wiring: the frame clock on its timer drives the connection.
    Services::Options options;
    options.depth = Services::Depth::Session;
    options.follow_app_state = false;
    Services services(std::move(options));
    Net& net = services.net();
    net.connect_to(url);
    if (!wait_until([&] { return net.state() == Net::CONNECTED; }, 5000)) return 1;
    mahjong::ReqRegister reg;
    reg.set_account("bench_user");
    reg.set_password("bench_pass");
    bool registered = false;
    auto t0 = ask(net, Cmd::REGISTER_REQ, &reg, &registered);
    if (!wait_until([&] { return registered; }, 5000)) return 1;

    std::vector<double> rtt_ms;
    rtt_ms.reserve(ROUNDS);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] { round_trips(net, ROUNDS, &rtt_ms, &loop); });
    loop.exec();
    if (rtt_ms.size() < size_t(ROUNDS)) {
        std::fprintf(stderr, "a request got no reply\n");
        return 1;
    }
    const double m = quantile(rtt_ms, 0.5);
    std::printf("request round trip through Net on the frame clock (%d requests, loopback):\n",
                ROUNDS);
    std::printf("  median %.3f ms, p90 %.3f ms, p99 %.3f ms    goal median <= %.1f ms  %s\n", m,
                quantile(rtt_ms, 0.9), quantile(rtt_ms, 0.99), ROUND_TRIP_GOAL_MS,
                m <= ROUND_TRIP_GOAL_MS ? "met" : "NOT MET");
    net.disconnect_from_server();
    server.kill();
    server.waitForFinished();
    return 0;
}
