// Ten matches back to back in one process, played by the table's automation against the dev
// server binary at a fast pace: every match reaches its card and the server's records, the
// table holds exactly what the server shows its seat whenever the two stand at the same event,
// and the program's resident memory grows by no more than a tenth from the third match to the
// tenth. The figures of each match are printed with what the picture caches keep. The server
// runs as its own process, so its frame log (kept whole) is not counted.
#include "app/app.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/table_state.h"
#include "core/user_files.h"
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

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>


namespace {

constexpr int MATCHES = 10;
// The program's pauses (the automation's thinking, the win hold) run this many times faster.
constexpr double PACE = 3;
// From the third match on the caches are warm: what grows after that does not stop.
constexpr int WARM_MATCH = 3;
constexpr double MAX_GROWTH = 0.10;

// One match as the table saw it.
struct Played {
    qint64 latest = 0;  // the server's newest event while its table stood
    int compared = 0;   // times the table and the server stood at the same event
    QStringList first_difference;
};

}  // namespace

class TableSoakE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;

private Q_SLOTS:
    void ten_matches_in_a_row() {
        DevServerProcess server(QStringLiteral(DEVSERVER));
        QVERIFY(server.start());
        QVERIFY(server.ctl({{"cmd", "add_account"}, {"account", "e2e_soak"}, {"password", "secret123"}})
                    .value("ok")
                    .toBool());
        QVERIFY(server.ctl({{"cmd", "lobby_config"}, {"bot_delay_ms", 5}, {"round_delay_ms", 200}})
                    .value("ok")
                    .toBool());
        FastClock clock(PACE);
        std::unique_ptr<App> app;
        QVERIFY(open_at(app, server.url, QStringLiteral("e2e_soak"), QStringLiteral("secret123"),
                        TableScene::HALL_PATH, {QStringLiteral("--auto-ting")}));

        QStringList rooms;
        double warm_mb = 0;
        for (int match = 1; match <= MATCHES; ++match) {
            QElapsedTimer took;
            took.start();
            const QJsonObject seated =
                server.ctl({{"cmd", "seat"}, {"account", "e2e_soak"}, {"seats", 2}, {"rounds", 1}});
            QVERIFY2(seated.value("ok").toBool(), qPrintable(seated.value("error").toString()));
            const QString room = seated.value("room").toString();
            const int me = seated.value("seat").toInt();
            rooms << room;
            QVERIFY(QTest::qWaitFor([&] { return app->session().in_room(); }, 5000));
            if (!QTest::qWaitFor([&] { return app->host().current_path() == TableScene::PATH; }, 1000))
                SceneFade::change(app->host(), TableScene::PATH);
            QVERIFY(QTest::qWaitFor([&] { return app->host().current_path() == TableScene::PATH; }, 5000));
            auto* table = qobject_cast<TableScene*>(app->host().current());
            QVERIFY(table);
            const qint64 opened_ms = took.elapsed();
            const TableState& st = table->state();

            Played played;
            const bool finished = QTest::qWaitFor(
                [&] {
                    const QJsonObject v =
                        server.ctl({{"cmd", "seat_view"}, {"room", room}, {"seat", me}});
                    if (v.value("ok").toBool() && v.contains("latest_seq")) {
                        played.latest = qint64(v.value("latest_seq").toDouble());
                        if (st.max_seq == played.latest &&
                            table->intake()->phase() == TableIntake::Phase::IDLE) {
                            ++played.compared;
                            const QStringList diff = differences(st, me, v);
                            if (played.first_difference.isEmpty()) played.first_difference = diff;
                        }
                    }
                    // The automation reads no card: the match card waits behind the round's.
                    SettlePanel* settle = table->settle_panel();
                    if (table->flow()->card() == TableFlow::Card::ROUND_THEN_MATCH &&
                        settle->continue_button()->isVisible())
                        Q_EMIT settle->continue_button()->clicked();
                    return table->flow()->card() == TableFlow::Card::MATCH;
                },
                60000);
            QVERIFY2(finished, qPrintable(QStringLiteral("match %1 did not finish").arg(match)));
            QVERIFY(st.ended);
            QVERIFY2(played.latest > 0 && st.max_seq >= played.latest,
                     qPrintable(QStringLiteral("match %1: the table holds up to %2, the server sent %3")
                                    .arg(match)
                                    .arg(st.max_seq)
                                    .arg(played.latest)));
            QVERIFY2(played.compared > 0, qPrintable(QStringLiteral("match %1 never compared").arg(match)));
            QVERIFY2(played.first_difference.isEmpty(),
                     qPrintable(QStringLiteral("match %1:\n").arg(match) +
                                played.first_difference.join('\n')));

            Q_EMIT table->settle_panel()->back_button()->clicked();
            QVERIFY(QTest::qWaitFor([&] { return app->host().current_path() == TableScene::HALL_PATH; }, 5000));
            QVERIFY(QTest::qWaitFor([&] { return !app->session().in_room(); }, 5000));
            QTest::qWait(200);
            const double mb = resident_mb();
            if (match == WARM_MATCH) warm_mb = mb;
            qInfo("[soak] match %d: %lld ms (table after %lld ms), %lld events, resident %.1f MB, "
                  "heap %.1f MB, %s",
                  match, took.elapsed(), opened_ms, played.latest, mb, heap_mb(),
                  qPrintable(kept_by(*app->stage().scene())));
        }

        // Every match was recorded as finished by the server.
        QStringList keys;
        for (const auto& k : server.ctl({{"cmd", "records"}}).value("keys").toArray()) keys << k.toString();
        for (const QString& room : rooms)
            QVERIFY2(keys.filter(room).size() == 1, qPrintable(room + " not recorded once"));

        const double last_mb = resident_mb();
        const QString growth =
            QStringLiteral("resident %1 MB after match %2, %3 MB after match %4 (%5 %)")
                .arg(warm_mb, 0, 'f', 1)
                .arg(WARM_MATCH)
                .arg(last_mb, 0, 'f', 1)
                .arg(MATCHES)
                .arg((last_mb / warm_mb - 1) * 100, 0, 'f', 1);
        qInfo("[soak] %s", qPrintable(growth));
        if (RESIDENT_IS_THE_PROGRAMS)
            QVERIFY2(last_mb <= warm_mb * (1 + MAX_GROWTH),
                     qPrintable(growth + QStringLiteral(", more than %1 %").arg(MAX_GROWTH * 100)));
    }
};

QTEST_MAIN(TableSoakE2eTest)
#include "table_soak_e2e_test.moc"
