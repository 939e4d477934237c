// Whole matches played by the table's automation against the dev server binary while the
// server cuts the connection again and again at random moments: a moment chosen by time, the
// next push (lost with its frame), and at times once more while the resume is under way (its
// sign-in or its table sync on the way in, or their answers just out). After every resume the
// table holds what the server shows the seat, the model took every event once and in order,
// every match finishes and is recorded, and resident memory stays near where it was after the
// first match.
//
// MJ_SOAK_DROPS sets how many times the connection is lost at least (20 unless told), MJ_SOAK_SEED
// the random seed (printed).
#include "app/app.h"
#include "core/app_config.h"
#include "core/event_bus.h"
#include "core/session.h"
#include "core/table_state.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/lobby/card_grid.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/table_intake.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/button.h"
#include "stage/stage.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "support/seat_view_diff.h"
#include "support/soak_probe.h"
#include "support/test_data_dir.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_host.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <random>

namespace {

constexpr double PACE = 3;
constexpr int SEATS = 4;
constexpr int ROUNDS = 4;
// Small pages, so that a cut lands between two pages of one sync too.
constexpr int PAGE_SIZE = 4;
constexpr double MAX_GROWTH = 0.20;
// Longest wait for the table to stand equal to the server's after a cut.
constexpr int SETTLE_MS = 30000;
constexpr int MATCH_MS = 180000;

int env_int(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// One cut: how the connection goes first, and what is cut again while it comes back.
struct Plan {
    enum class First { NOW, LATER, PUSH } first = First::NOW;
    int later_ms = 0;
    enum class Again { NONE, LOGIN_IN, LOGIN_OUT, SYNC_IN, SYNC_OUT } again = Again::NONE;

    [[nodiscard]] QString name() const {
        static const char* firsts[] = {"now", "later", "push"};
        static const char* agains[] = {"", "+login-in", "+login-out", "+sync-in", "+sync-out"};
        QString n = QString::fromLatin1(firsts[int(first)]);
        if (first == First::LATER) n += QString::number(later_ms);
        return n + QString::fromLatin1(agains[int(again)]);
    }
    [[nodiscard]] int cuts() const { return again == Again::NONE ? 1 : 2; }
};

Plan draw_plan(std::mt19937& rng) {
    Plan p;
    p.first = Plan::First(std::uniform_int_distribution<int>(0, 2)(rng));
    p.later_ms = std::uniform_int_distribution<int>(0, 400)(rng);
    // Half of the cuts hit the resume they cause.
    if (std::bernoulli_distribution(0.5)(rng))
        p.again = Plan::Again(std::uniform_int_distribution<int>(1, 4)(rng));
    return p;
}

}  // namespace

class FaultSoakE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;

private Q_SLOTS:
    void matches_survive_cut_connections() {
        const int budget = env_int("MJ_SOAK_DROPS", 20);
        const auto seed =
            quint32(env_int("MJ_SOAK_SEED", int(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff)));
        qInfo("[soak] seed %u, %d drops (MJ_SOAK_SEED=%u replays this run)", seed, budget, seed);
        // The cuts draw from one stream and the waits before reconnecting from another, so a
        // replay cuts the same way whatever the timing of its reconnections.
        std::mt19937 rng(seed), backoff(seed ^ 0x9e3779b9u);

        DevServerProcess server(QStringLiteral(DEVSERVER));
        QVERIFY(server.start());
        QVERIFY(
            server
                .ctl({{"cmd", "add_account"}, {"account", "e2e_fault"}, {"password", "secret123"}})
                .value("ok")
                .toBool());
        QVERIFY(server
                    .ctl({{"cmd", "lobby_config"},
                          {"bot_delay_ms", 5},
                          {"round_delay_ms", 200},
                          {"page_size", PAGE_SIZE}})
                    .value("ok")
                    .toBool());
        FastClock clock(PACE);
        std::unique_ptr<App> app;
        QVERIFY(open_at(app, server.url, QStringLiteral("e2e_fault"), QStringLiteral("secret123"),
                        TableScene::HALL_PATH, {QStringLiteral("--auto-ting")}));
        // Back within a fraction of a second: the soak is about the resume, not the wait.
        app->session().set_random_factor(
            [&backoff] { return std::uniform_real_distribution<double>(0.02, 0.1)(backoff); });

        int drops = 0, resumes = 0, expected = 0;
        // Goes before the counters it writes to.
        QObject watch;
        QObject::connect(&app->net(), &Net::state_changed, &watch, [&](int state) {
            if (state != Net::DISCONNECTED) return;
            ++drops;
            if (expected > 0) --expected;
        });
        QObject::connect(&EventBus::instance(), &EventBus::resumed, &watch,
                         [&](const QString&) { ++resumes; });

        QElapsedTimer total;
        total.start();
        QStringList rooms;
        double first_mb = 0;
        int planned = 0;
        int unverified = 0, cut_off_ends = 0;
        bool shot = false;
        for (int match = 1; match <= 2 || drops < budget; ++match) {
            QVERIFY2(match <= budget + 2, "the cuts never came");
            QElapsedTimer took;
            took.start();
            const int drops_before = drops;
            const QJsonObject seated = server.ctl(
                {{"cmd", "seat"}, {"account", "e2e_fault"}, {"seats", SEATS}, {"rounds", ROUNDS}});
            QVERIFY2(seated.value("ok").toBool(), qPrintable(seated.value("error").toString()));
            const QString room = seated.value("room").toString();
            const int me = seated.value("seat").toInt();
            rooms << room;
            QVERIFY(QTest::qWaitFor([&] { return app->session().in_room(); }, 5000));
            if (!QTest::qWaitFor([&] { return app->host().current_path() == TableScene::PATH; },
                                 1000))
                SceneFade::change(app->host(), TableScene::PATH);
            QVERIFY(QTest::qWaitFor([&] { return app->host().current_path() == TableScene::PATH; },
                                    5000));
            QPointer<TableScene> table = qobject_cast<TableScene*>(app->host().current());
            QVERIFY(table);
            const TableState& st = table->state();

            // Every event the model takes, in the order taken.
            qint64 last_applied = 0;
            QString order_fault;
            Plan plan;
            const auto taking =
                QObject::connect(table->intake(), &TableIntake::applied, table, [&](qint64 seq) {
                    if (order_fault.isEmpty() && last_applied > 0 && seq != last_applied + 1)
                        order_fault =
                            (seq <= last_applied ? QStringLiteral("event %1 taken again after %2")
                                                       .arg(seq)
                                                       .arg(last_applied)
                                                 : QStringLiteral("events %1 to %2 missed")
                                                       .arg(last_applied + 1)
                                                       .arg(seq - 1)) +
                            QStringLiteral(", cut %1 (%2) the last").arg(planned).arg(plan.name());
                    last_applied = seq;
                });

            qint64 latest = 0;
            bool verified = true;  // the table stood equal since the last resume
            int drops_at_plan = 0;
            QElapsedTimer since_cut;
            qint64 next_cut_ms = std::uniform_int_distribution<int>(300, 1500)(rng);
            QElapsedTimer in_play;
            in_play.start();
            QStringList difference;
            bool cut_off = false;  // the room ended while the connection was down
            bool let_go = false;   // the server let go of the table before it stood equal again
            const bool finished = QTest::qWaitFor(
                [&] {
                    if (!table) {
                        cut_off = true;
                        return true;
                    }
                    const bool back = expected == 0 && !app->session().reconnecting &&
                                      app->net().state() == Net::CONNECTED;
                    const QJsonObject v =
                        server.ctl({{"cmd", "seat_view"}, {"room", room}, {"seat", me}});
                    // A control line waits in an event loop, where the table may have closed.
                    if (!table) {
                        cut_off = true;
                        return true;
                    }
                    if (v.value("ok").toBool() && v.contains("latest_seq")) {
                        latest = qint64(v.value("latest_seq").toDouble());
                        if (back && st.max_seq == latest &&
                            table->intake()->phase() == TableIntake::Phase::IDLE) {
                            const QStringList diff = differences(st, me, v);
                            if (difference.isEmpty() && !diff.isEmpty())
                                difference =
                                    QStringList{QStringLiteral("at seq %1").arg(latest)} + diff;
                            if (!verified) {
                                verified = true;
                                // The table as the player sees it, back from its first cut.
                                if (!shot) {
                                    QDir().mkpath(QStringLiteral(SHOT_DIR "/e2e"));
                                    shot = app->stage().grab().save(
                                        QStringLiteral(SHOT_DIR "/e2e/fault_soak_resumed.png"));
                                }
                                qInfo(
                                    "[soak] cut %d (%s), match %d: back and equal at seq %lld "
                                    "after %lld ms",
                                    planned, qPrintable(plan.name()), match, latest,
                                    since_cut.elapsed());
                                next_cut_ms = in_play.elapsed() +
                                              std::uniform_int_distribution<int>(50, 1500)(rng);
                            }
                        }
                    }
                    if (!verified && since_cut.elapsed() > SETTLE_MS) return true;
                    // The next cut, once the last one is mended and the table is in play.
                    if (verified && drops < budget && back && in_play.elapsed() >= next_cut_ms &&
                        v.value("ok").toBool() && st.round > 0 && !st.ended) {
                        plan = draw_plan(rng);
                        ++planned;
                        verified = false;
                        expected = plan.cuts();
                        drops_at_plan = drops;
                        since_cut.start();
                        static const int again_ids[] = {0, Cmd::LOGIN_REQ, Cmd::LOGIN_RESP,
                                                        Cmd::TABLE_SYNC_REQ, Cmd::TABLE_SYNC_RESP};
                        if (plan.again != Plan::Again::NONE) {
                            const bool in = plan.again == Plan::Again::LOGIN_IN ||
                                            plan.again == Plan::Again::SYNC_IN;
                            server.ctl({{"cmd", "drop"},
                                        {"at", again_ids[int(plan.again)]},
                                        {"dir", in ? "in" : "out"}});
                        }
                        switch (plan.first) {
                            case Plan::First::NOW:
                                server.ctl({{"cmd", "drop"}});
                                break;
                            case Plan::First::LATER:
                                server.ctl({{"cmd", "drop"}, {"ms", plan.later_ms}});
                                break;
                            case Plan::First::PUSH:
                                server.ctl({{"cmd", "drop"},
                                            {"at", Cmd::TABLE_EVENT_NTF},
                                            {"dir", "out"},
                                            {"flush", false}});
                                break;
                        }
                    }
                    if (!table) {
                        cut_off = true;
                        return true;
                    }
                    SettlePanel* settle = table->settle_panel();
                    if (table->flow()->card() == TableFlow::Card::ROUND_THEN_MATCH &&
                        settle->continue_button()->isVisible())
                        Q_EMIT settle->continue_button()->clicked();
                    if (table->flow()->card() != TableFlow::Card::MATCH) return false;
                    // A cut still waiting for its frame at the end of the match will not come.
                    if (expected > 0 && app->net().state() == Net::CONNECTED &&
                        !app->session().reconnecting) {
                        server.ctl({{"cmd", "drop"}, {"clear", true}});
                        expected = 0;
                        if (drops == drops_at_plan) {
                            --planned;
                            verified = true;
                        }
                    }
                    // Once the server has let go of the table there is nothing to compare.
                    let_go = !v.value("ok").toBool();
                    return verified || let_go;
                },
                MATCH_MS);
            if (table) QObject::disconnect(taking);
            // Drops still waiting for a frame that will not come now.
            server.ctl({{"cmd", "drop"}, {"clear", true}});
            QVERIFY2(order_fault.isEmpty(),
                     qPrintable(QStringLiteral("match %1: ").arg(match) + order_fault));
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("match %1, after cut %2 (%3):\n")
                                    .arg(match)
                                    .arg(planned)
                                    .arg(plan.name()) +
                                difference.join('\n')));
            QVERIFY2(finished && (verified || cut_off || let_go),
                     qPrintable(QStringLiteral(
                                    "match %1 stuck after cut %2 (%3): table at %4, server at %5, "
                                    "phase %6, reconnecting %7, card %8")
                                    .arg(match)
                                    .arg(planned)
                                    .arg(plan.name())
                                    .arg(table ? table->state().max_seq : -1)
                                    .arg(latest)
                                    .arg(table ? int(table->intake()->phase()) : -1)
                                    .arg(app->session().reconnecting)
                                    .arg(table ? int(table->flow()->card()) : -1)));
            if (cut_off)
                ++cut_off_ends;
            else if (!verified)
                ++unverified;
            expected = 0;
            if (table) {
                QVERIFY(st.ended);
                QVERIFY2(
                    st.max_seq >= latest,
                    qPrintable(QStringLiteral("match %1: the table holds up to %2, the server %3")
                                   .arg(match)
                                   .arg(st.max_seq)
                                   .arg(latest)));
                Q_EMIT table->settle_panel()->back_button()->clicked();
            }
            QVERIFY(QTest::qWaitFor(
                [&] { return app->host().current_path() == TableScene::HALL_PATH; }, 10000));
            QVERIFY(QTest::qWaitFor(
                [&] { return !app->session().in_room() && !app->session().reconnecting; }, 10000));
            // Measured in the same hall every time: the table taken down, the fade over, and the
            // game cards shown. A list asked for while the connection was down shows its retry
            // button instead, and a hall without its cards holds some megabytes less.
            auto* hall = qobject_cast<HallScene*>(app->host().current());
            QVERIFY(hall);
            if (hall->games()->empty()) {
                auto* retry = hall->findChild<Button*>(QStringLiteral("Retry"));
                QVERIFY(QTest::qWaitFor(
                    [&] { return !hall->games()->empty() || (retry && retry->isVisible()); },
                    SETTLE_MS));
                if (hall->games()->empty()) Q_EMIT retry->clicked();
            }
            QVERIFY(QTest::qWaitFor(
                [&] { return !table && !SceneFade::busy() && !hall->games()->empty(); }, 10000));
            // What the last screens left to free goes over the next second or two.
            QElapsedTimer settling;
            settling.start();
            for (double before = heap_mb();;) {
                QTest::qWait(250);
                const double now = heap_mb();
                if (std::abs(now - before) < 0.5 || settling.elapsed() > SETTLE_MS) break;
                before = now;
            }
            const double mb = resident_mb();
            if (match == 1) first_mb = mb;
            qInfo(
                "[soak] match %d: %lld ms, %lld events, %d drops%s, resident %.1f MB, heap %.1f MB, %s",
                match, took.elapsed(), latest, drops - drops_before,
                cut_off     ? ", ended while cut off: the hall's notice instead of its card"
                : !verified ? ", ended before the table was compared again"
                            : "",
                mb, heap_mb(), qPrintable(kept_by(*app->stage().scene())));
        }

        // Every match was recorded as finished by the server, once.
        QStringList keys;
        for (const auto& k : server.ctl({{"cmd", "records"}}).value("keys").toArray())
            keys << k.toString();
        for (const QString& room : rooms)
            QVERIFY2(keys.filter(room).size() == 1, qPrintable(room + " not recorded once"));

        const double last_mb = resident_mb();
        qInfo(
            "[soak] seed %u: %d drops, %d resumes, %d cuts, %lld matches (%d ended while cut off, "
            "%d before the "
            "table was compared again), %.1f s; "
            "resident %.1f MB after match 1, %.1f MB at the end (%+.1f %%)",
            seed, drops, resumes, planned, qlonglong(rooms.size()), cut_off_ends, unverified,
            double(total.elapsed()) / 1000.0, first_mb, last_mb, (last_mb / first_mb - 1) * 100);
        QVERIFY(drops >= budget);
        if (RESIDENT_IS_THE_PROGRAMS)
            QVERIFY2(last_mb <= first_mb * (1 + MAX_GROWTH),
                     qPrintable(QStringLiteral("resident memory grew from %1 MB to %2 MB")
                                    .arg(first_mb)
                                    .arg(last_mb)));
    }
};

QTEST_MAIN(FaultSoakE2eTest)
#include "fault_soak_e2e_test.moc"
