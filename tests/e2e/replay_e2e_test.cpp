// A finished match replayed by the program itself against the dev server binary: one match is
// played to its end on auto-play, then the program starts again under --auto-replay, which goes
// from the hall to the records and plays the newest match to its final card; the replay's last
// board holds the same hands and melds as the live table had at the match's end.
#include "app/app.h"
#include "core/app_config.h"
#include "core/table_state.h"
#include "core/user_files.h"
#include "scenes/record/record_list_scene.h"
#include "scenes/record/replay_scene.h"
#include "scenes/table/table_flow.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/button.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "support/test_data_dir.h"
#include "ui/screens/screen_host.h"

#include <QDir>
#include <QTest>

using namespace mahjong;

namespace {

const QString ACCOUNT = QStringLiteral("e2e_replay");
const QString PASSWORD = QStringLiteral("secret123");

// The hands and melds of every seat, as text.
QStringList board_of(const TableState& st) {
    QStringList out;
    for (int s = 0; s < st.seat_count(); ++s) {
        QStringList hand;
        for (int t : st.hands[s]) hand << QString::number(t);
        QStringList melds;
        if (s < st.melds.size())
            for (const Meld& m : st.melds[s]) melds << QString::fromLatin1(QByteArray::fromStdString(m.SerializeAsString()).toHex());
        out << QStringLiteral("%1: [%2] {%3}").arg(s).arg(hand.join(',')).arg(melds.join(';'));
    }
    return out;
}

}  // namespace

class ReplayE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;
    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<App> _app;

private Q_SLOTS:
    void cleanupTestCase() {
        _app.reset();
        _server.reset();
    }

    void a_finished_match_replays_to_its_end() {
        _server = std::make_unique<DevServerProcess>(QStringLiteral(DEVSERVER));
        QVERIFY(_server->start());
        QVERIFY(_server->ctl({{"cmd", "add_account"}, {"account", ACCOUNT}, {"password", PASSWORD}})
                    .value("ok")
                    .toBool());
        _server->ctl({{"cmd", "lobby_config"}, {"bot_delay_ms", 10}, {"round_delay_ms", 300}});
        _server->ctl({{"cmd", "scenario"}, {"seed", 23}});
        QVERIFY(_server->ctl({{"cmd", "seat"}, {"account", ACCOUNT}, {"seats", 2}, {"rounds", 1}})
                    .value("ok")
                    .toBool());

        // The match, played out by auto-play.
        QVERIFY(open_at(_app, _server->url, ACCOUNT, PASSWORD, TableScene::PATH, {"--auto-trust"}));
        auto* table = qobject_cast<TableScene*>(_app->host().current());
        QVERIFY(table);
        QVERIFY(QTest::qWaitFor([&] { return table->flow()->match_settling(); }, 120000));
        QTest::qWait(300);
        const QStringList live = board_of(table->state());
        QVERIFY(table->state().ended);
        // The player's own hand is known tile by tile.
        bool known = false;
        for (const QList<int>& hand : table->state().hands)
            for (int t : hand) known = known || t > 0;
        QVERIFY2(known, qPrintable(live.join(" | ")));
        QVERIFY(QTest::qWaitFor([&] { return _server->ctl({{"cmd", "records"}}).value("keys").toArray().size() == 1; },
                                10000));
        _app.reset();

        // The program again: the hall leads to the records, the records to the replay.
        QVERIFY(open_at(_app, _server->url, ACCOUNT, PASSWORD, RecordListScene::PATH, {"--auto-replay"}));
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() == ReplayScene::PATH; }, 20000));
        auto* replay = qobject_cast<ReplayScene*>(_app->host().current());
        QVERIFY(replay);
        QVERIFY(QTest::qWaitFor([&] { return replay->loaded(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return replay->final_shown(); }, 240000));
        QVERIFY(replay->cursor().at_end());
        QCOMPARE(replay->speed(), 4);
        QTest::qWait(1200);
        SettlePanel* panel = replay->table()->settle_panel();
        QVERIFY(panel->isVisible() && !panel->showing_round());
        QCOMPARE(panel->back_button()->text(), ReplayScene::BACK_TEXT);
        QCOMPARE(board_of(replay->table()->state()), live);
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_app->stage().grab().save(QStringLiteral(SHOT_DIR "/replay-e2e-final.png")));

        // Its back button leads to the records again.
        press(*_app, panel->back_button(), 0);
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() == RecordListScene::PATH; }, 5000));
        QCOMPARE(_server->received().count(QStringLiteral("MatchReplayReq")), 1);
    }
};

QTEST_MAIN(ReplayE2eTest)
#include "replay_e2e_test.moc"
