// The table against the dev server binary: the program's services and screens in this process,
// signed in by the automation flags while the server has seated the account beside three bots.
// The table follows whole rounds, and a dropped connection, and must hold what the server shows
// that seat each time.
#include "app/app.h"
#include "core/app_config.h"
#include "core/session.h"
#include "core/table_state.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "scenes/scene_registry.h"
#include "scenes/table/table_intake.h"
#include "scenes/table/table_scene.h"
#include "stage/stage.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "support/fake_ws.h"
#include "support/seat_view_diff.h"
#include "support/test_data_dir.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_host.h"

#include <QJsonArray>
#include <QTest>

#include <algorithm>

namespace {

constexpr int ROUND_OVER = 4;  // the engine's phase between rounds

}  // namespace

class TableE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;

private Q_SLOTS:
    void follows_two_rounds_and_a_drop() {
        DevServerProcess server(QStringLiteral(DEVSERVER));
        QVERIFY(server.start());
        QVERIFY(
            server
                .ctl({{"cmd", "add_account"}, {"account", "e2e_table"}, {"password", "secret123"}})
                .value("ok")
                .toBool());
        // Quick bots, and a pause between rounds long enough to compare the table in.
        QVERIFY(
            server.ctl({{"cmd", "lobby_config"}, {"bot_delay_ms", 20}, {"round_delay_ms", 4000}})
                .value("ok")
                .toBool());
        const QJsonObject seated =
            server.ctl({{"cmd", "seat"}, {"account", "e2e_table"}, {"seats", 4}, {"rounds", 3}});
        QVERIFY2(seated.value("ok").toBool(), qPrintable(seated.value("error").toString()));
        const QString room = seated.value("room").toString();
        const int me = seated.value("seat").toInt();
        auto view = [&] {
            return server.ctl({{"cmd", "seat_view"}, {"room", room}, {"seat", me}});
        };

        std::unique_ptr<App> app_holder;
        auto* table = open_at_table(app_holder, server.url, QStringLiteral("e2e_table"),
                                    QStringLiteral("secret123"));
        QVERIFY(table);
        App& app = *app_holder;
        QCOMPARE(table->my_seat(), me);
        const TableState& st = table->state();
        // The table cannot play a tile yet: the server plays my seat.
        mahjong::ReqAutoPlay autoplay;
        autoplay.set_enable(true);
        auto answer = start_request(app.net(), Cmd::AUTO_PLAY_REQ, &autoplay);
        QVERIFY(QTest::qWaitFor([&] { return answer->done; }, 5000));
        auto resp = message_cast<mahjong::RespAutoPlay>(std::move(answer->msg));
        QVERIFY(resp && resp->ret() == mahjong::SUCCESS);

        // Between rounds the server stands still: the table must be what it shows my seat.
        auto matches_at_round_end = [&](int round) -> bool {
            QJsonObject v;
            const bool still = QTest::qWaitFor(
                [&] {
                    v = view();
                    return v.value("phase").toInt() == ROUND_OVER &&
                           v.value("round").toInt() == round && st.ended && st.round == round &&
                           st.max_seq == qint64(v.value("latest_seq").toDouble()) &&
                           table->intake()->phase() == TableIntake::Phase::IDLE;
                },
                60000);
            if (!still) {
                qWarning(
                    "round %d: server phase %d round %d seq %lld; client round %d ended %d seq "
                    "%lld",
                    round, v.value("phase").toInt(), v.value("round").toInt(),
                    qint64(v.value("latest_seq").toDouble()), st.round, int(st.ended), st.max_seq);
                return false;
            }
            const QStringList diff = differences(st, me, v);
            if (!diff.isEmpty()) qWarning("round %d:\n%s", round, qPrintable(diff.join('\n')));

            return diff.isEmpty();
        };
        QVERIFY(matches_at_round_end(1));

        // Mid-way through the next round the line goes. The next round is played slower from its
        // start: at full speed it can be over before a loaded machine looks at it.
        QVERIFY(server.ctl({{"cmd", "lobby_config"}, {"bot_delay_ms", 250}}).value("ok").toBool());
        auto discarded = [&] {
            qsizetype n = 0;
            for (const QList<int>& river : st.discards) n += river.size();
            return n;
        };
        if (!QTest::qWaitFor([&] { return st.round == 2 && !st.ended && discarded() >= 4; },
                             20000)) {
            const QJsonObject v = view();
            QFAIL(qPrintable(
                QStringLiteral("round 2 not under way: client round %1 ended %2 discards %3 seq "
                               "%4 phase %5; server phase %6 round %7 seq %8")
                    .arg(st.round)
                    .arg(st.ended)
                    .arg(discarded())
                    .arg(st.max_seq)
                    .arg(int(table->intake()->phase()))
                    .arg(v.value("phase").toInt())
                    .arg(v.value("round").toInt())
                    .arg(qint64(v.value("latest_seq").toDouble()))));
        }
        app.session().set_random_factor([] { return 1.0; });
        QVERIFY(server.ctl({{"cmd", "clear_log"}}).value("ok").toBool());
        QVERIFY(server.ctl({{"cmd", "drop"}}).value("ok").toBool());
        QVERIFY(QTest::qWaitFor([&] { return app.session().reconnecting; }, 3000));
        const qint64 held = st.max_seq;
        QVERIFY(QTest::qWaitFor(
            [&] { return qint64(view().value("latest_seq").toDouble()) > held; }, 5000));
        QVERIFY(!st.ended);

        // Back by its token; the table stops while the caught-up table is compared.
        QVERIFY(QTest::qWaitFor(
            [&] { return !app.session().reconnecting && server.connections() == 1; }, 15000));
        QVERIFY(
            server.ctl({{"cmd", "lobby_config"}, {"bot_delay_ms", 600000}}).value("ok").toBool());
        QJsonObject v;
        QVERIFY(QTest::qWaitFor(
            [&] {
                v = view();
                const qint64 latest = qint64(v.value("latest_seq").toDouble());
                return latest > held && st.max_seq == latest &&
                       table->intake()->phase() == TableIntake::Phase::IDLE &&
                       qint64(view().value("latest_seq").toDouble()) == latest;
            },
            15000));
        QStringList diff = differences(st, me, v);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));

        // The catch-up asked from the highest number held before the line went.
        QStringList asked;
        for (const auto& e : server.ctl({{"cmd", "log"}, {"after", 0}}).value("log").toArray()) {
            const QJsonObject o = e.toObject();
            if (o.value("dir").toString() != "in" || o.value("name").toString() != "TableSyncReq")
                continue;
            const auto m = QRegularExpression(QStringLiteral("\"since_seq\":\"(\\d+)\""))
                               .match(o.value("body").toString());
            asked << (m.hasMatch() ? m.captured(1) : QStringLiteral("0"));
        }
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.first(), QString::number(held));

        QVERIFY(server.ctl({{"cmd", "lobby_config"}, {"bot_delay_ms", 20}}).value("ok").toBool());
        QVERIFY(matches_at_round_end(2));
    }
};

QTEST_MAIN(TableE2eTest)
#include "table_e2e_test.moc"
