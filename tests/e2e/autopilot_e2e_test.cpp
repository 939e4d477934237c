// Whole matches played by the program's own automation, from sign-in through the first tier's
// quick join, against the dev server binary and its bots: the server records the match, and
// the pictures of the table and the cards are written. A connection dropped by the automation
// mid-match is resumed, the table equal to the server's view of the seat afterwards.
#include "core/session.h"
#include "core/table_state.h"
#include "core/user_files.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/table_intake.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/button.h"
#include "support/app_at_table.h"
#include "support/client_process.h"
#include "support/devserver_process.h"
#include "support/seat_view_diff.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>


namespace {

// An upper bound: the wait returns as soon as its condition holds, so only a failing run takes the
// full four minutes.
constexpr int MATCH_MS = 240000;

}  // namespace

// Qt Test runs init and cleanup around each test function, so no match sees the accounts, records
// or client files of another.
class AutopilotE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<QTemporaryDir> _data;
    // Kept apart from _data, whose directory is deleted with its object, so the pictures outlast
    // the test.
    const QString _shots = QStringLiteral(SHOT_DIR "/e2e");

    // Looks for the room id anywhere inside a record key. A reply without keys counts as not
    // recorded yet, so a polling caller just asks again.
    [[nodiscard]] bool recorded(const QString& room) {
        for (const auto& k : _server->ctl({{"cmd", "records"}}).value("keys").toArray())
            if (k.toString().contains(room)) return true;
        return false;
    }
    // A failed QVERIFY returns from this helper only: the test is marked failed, but its caller
    // carries on with the next picture.
    void keep(Client& client, const QString& tag) {
        const QString shot = client.shot(tag);
        QVERIFY2(!shot.isEmpty(), qPrintable(tag + ": no picture"));
        const QString path = _shots + QStringLiteral("/autopilot_%1.png").arg(tag);
        // QFile::copy refuses to overwrite, so a picture left by an earlier run has to go first.
        QFile::remove(path);
        QVERIFY(QFile::copy(shot, path));
    }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<DevServerProcess>(QStringLiteral(DEVSERVER));
        QVERIFY(_server->start());
        QVERIFY(_server->ctl({{"cmd", "lobby_config"}, {"bot_fill_ms", 300}, {"bot_delay_ms", 5}, {"round_delay_ms", 300}})
                    .value("ok")
                    .toBool());
        _data = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(_shots));
    }
    void cleanup() {
        _server.reset();
        _data.reset();
    }

    void plays_a_whole_match_by_itself() {
        QVERIFY(_server->ctl({{"cmd", "add_account"}, {"account", "auto_e2e"}, {"password", "secret12"}})
                    .value("ok")
                    .toBool());
        Client client(_data->path(), {"--server=" + _server->url, "--auto-login", "--account=auto_e2e",
                                      "--password=secret12", "--auto-tier=0", "--auto-ready", "--auto-ting",
                                      "--shot=" + _shots});
        const QString room = client.table_room();
        QVERIFY2(!room.isEmpty(), qPrintable(client.lines.join('\n')));
        // Waits on the server's own record, not on what the client reports; the pictures are
        // collected only after that.
        QVERIFY2(QTest::qWaitFor([&] { return recorded(room); }, MATCH_MS), qPrintable(client.lines.join('\n')));
        keep(client, QStringLiteral("table"));
        keep(client, QStringLiteral("settle"));
    }

    // The automation drops the connection 5 s into the table; the program resumes, finishes
    // the match, and its table is the server's whenever both stand at the same event.
    void a_dropped_connection_resumes_and_finishes() {
        QVERIFY(_server->ctl({{"cmd", "add_account"}, {"account", "drop_e2e"}, {"password", "secret12"}})
                    .value("ok")
                    .toBool());
        // The app runs inside the test process here, so the directory has to be set before the app
        // is built.
        UserFiles::set_data_dir_for_tests(_data->path());
        std::unique_ptr<App> app;
        TableScene* table = open_at_table(app, _server->url, "drop_e2e", "secret12",
                                          {"--auto-tier=0", "--auto-ready", "--auto-ting", "--auto-drop=5"});
        QVERIFY(table);
        QVERIFY(app->session().room());
        const QString room = QString::fromStdString(app->session().room()->room_id());
        // Seat 0 is a valid seat, so -1 stands for not found.
        int me = -1;
        for (const auto& s : app->session().room()->players())
            if (s.user_id() == app->session().user_id) me = s.seat();
        QVERIFY(me >= 0);
        // The order of the three waits matters: reconnecting is still false just after the drop,
        // so without the middle wait the last one could pass before any resume had begun.
        QVERIFY(QTest::qWaitFor([&] { return app->session().cache.auto_dropped(); }, 30000));
        QVERIFY(QTest::qWaitFor([&] { return app->session().reconnecting; }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return !app->session().reconnecting; }, 30000));

        int compared = 0;
        QStringList first_difference;
        // The condition also drives the match: each poll compares the table when it can and
        // presses the continue button when it shows.
        const bool finished = QTest::qWaitFor(
            [&] {
                auto* now = qobject_cast<TableScene*>(app->host().current());
                if (!now) return recorded(room);
                const QJsonObject v = _server->ctl({{"cmd", "seat_view"}, {"room", room}, {"seat", me}});
                // Unequal numbers mean lag, not an error: with the server at 57 and the table at
                // 55, this poll compares nothing. The intake must be idle as well.
                if (v.value("ok").toBool() && now->state().max_seq == qint64(v.value("latest_seq").toDouble()) &&
                    now->intake()->phase() == TableIntake::Phase::IDLE) {
                    ++compared;
                    // Only the earliest difference is kept, as later ones may merely follow from
                    // it.
                    if (first_difference.isEmpty()) first_difference = differences(now->state(), me, v);
                }
                SettlePanel* settle = now->settle_panel();
                if (now->flow()->card() == TableFlow::Card::ROUND_THEN_MATCH && settle->continue_button()->isVisible())
                    Q_EMIT settle->continue_button()->clicked();
                // The record is asked for only once the match card is up, and both are needed to
                // finish.
                return now->flow()->card() == TableFlow::Card::MATCH && recorded(room);
            },
            MATCH_MS);
        QVERIFY(finished);
        // Without one real comparison, the empty difference list below would prove nothing.
        QVERIFY(compared > 0);
        QVERIFY2(first_difference.isEmpty(), qPrintable(first_difference.join('\n')));
        // The app is destroyed before the process-wide overrides it was started with are cleared.
        app.reset();
        UserFiles::set_data_dir_for_tests(std::nullopt);
        AppConfig::set_args_for_tests(std::nullopt);
    }
};

QTEST_MAIN(AutopilotE2eTest)
#include "autopilot_e2e_test.moc"
