// The table's motion against the dev server binary, with the program's own controls: in a
// scripted round my discard flies to the river, my pong bursts over my seat, the other seat's
// win bursts with confetti; then an everyday emote and, as a member, a thrown prop come back
// relayed from the server. Each moment is photographed.
#include "core/user_files.h"
#include "net/cmd.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/emotes/emote_cell.h"
#include "scenes/table/emotes/emote_panel.h"
#include "scenes/table/emotes/table_emotes.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/claim_badge.h"
#include "scenes/table/views/seat_view.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/button.h"
#include "stage/nodes.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "support/scenario_json.h"
#include "support/table_events.h"
#include "support/test_data_dir.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mahjong;
using namespace table_events;

namespace {

// I discard 46, pong the other seat's 22, discard 11; the other seat then draws and wins.
QJsonArray script() {
    TableEvent offer = turn(0, 0);
    auto* pong = offer.mutable_turn()->add_allowed();
    pong->set_action(ACTION_PONG);
    pong->add_tiles(22);
    offer.mutable_turn()->add_allowed()->set_action(ACTION_PASS);
    // The scores cancel out: seat 0 pays the 8 that seat 1 wins.
    TableEvent end = round_end(0, {{0, -8}, {1, 8}});
    end.mutable_round_end()->mutable_settlement()->add_patterns("self_drawn");
    end.mutable_round_end()->mutable_settlement()->set_multiplier(2);
    return {events_step({round_start(0, 1, 0, 60),
                  deal(0, 0, {11, 12, 13, 22, 22, 31, 32, 33, 41, 41, 43, 44, 45}),
                  deal(0, 1, {14, 15, 16, 17, 18, 19, 21, 23, 24, 26, 27, 28, 29}),
                  laizi(0, 34, 35), draw(0, 0, 46, 59), turn(0, 0, true)}),
            QJsonObject{{"await", 0}},
            events_step({discard(0, 0, 46), turn(0, 1), draw(0, 1, 22, 58), discard(0, 1, 22), offer}),
            QJsonObject{{"await", 0}},
            events_step({meld(0, 0, MELD_PONG, {22, 22, 22}, 22), turn(0, 0, true)}),
            QJsonObject{{"await", 0}},
            events_step({discard(0, 0, 11), turn(0, 1), draw(0, 1, 25, 57)}),
            QJsonObject{{"delay_ms", 600}},
            events_step({win(0, {1}, true), end}),
            QJsonObject{{"await", 1}}};
}

}  // namespace

// One long test, since each moment grows out of the one before. Waits on a condition follow the
// server and the table; the fixed waits only pick the instant of an animation to photograph or let
// it settle before a click.
class TableFxE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;
    // A member and not a local, because a failed QVERIFY returns from the test at once;
    // cleanupTestCase then still takes the program down.
    std::unique_ptr<App> _app;

    // For a target given as a point of the scene, such as an avatar, where click needs an item.
    void click_at(QPointF scene_pos) { press_at(*_app, scene_pos, 20); }
    void click(QGraphicsItem* item) { press(*_app, item, 20); }
    // Makes the folder if it is missing and overwrites an older picture of the same name. A failed
    // save marks the test as failed but returns only from here, so the test goes on.
    void shot(const QString& name) {
        QDir().mkpath(SHOT_DIR);
        QVERIFY(_app->stage().grab().save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
    }
    // The first tile in hand with this code, or null, which lets it serve as a wait condition. The
    // two tiles asked for, 46 and 11, are each held once, so there is no doubt which is meant.
    TileView* tile(TableScene* table, int code) {
        for (TileView* t : table->board()->hand_tiles())
            if (t->code() == code) return t;
        return nullptr;
    }
    // Searches the panel's whole item tree, as cells may sit at any depth. Hidden cells do not
    // count, so a cell of the tab not shown gives null. If several match, the last one found is
    // returned.
    EmoteCell* cell(EmotePanel* panel, int id) {
        EmoteCell* found = nullptr;
        // The walk calls itself, which a lambda can do through a named std::function.
        const std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* n) {
            for (QGraphicsItem* c : n->childItems()) {
                // The type is compared before the cast, because a child can be any kind of
                // graphics item. In Qt an item under a hidden parent is not visible either.
                if (c->type() == EmoteCell::Type && static_cast<EmoteCell*>(c)->id() == id && c->isVisible())
                    found = static_cast<EmoteCell*>(c);
                walk(c);
            }
        };
        walk(panel);
        return found;
    }

private Q_SLOTS:
    // Frees the program while the application object and the data directory still exist.
    void cleanupTestCase() {
        _app.reset();
    }

    void a_round_in_motion_and_emotes() {
        DevServerProcess server(QStringLiteral(DEVSERVER));
        QVERIFY(server.start());
        QVERIFY(server.ctl({{"cmd", "add_account"}, {"account", "e2e_fx"}, {"password", "secret123"},
                            {"vip_days", 30}})
                    .value("ok")
                    .toBool());
        // No pause is required between emotes, so the prop can follow the face without being
        // turned down.
        server.ctl({{"cmd", "lobby_config"}, {"emote_interval_ms", 0}});
        // Loaded before the account is seated, so the round that starts follows the script.
        const QJsonObject loaded = server.ctl({{"cmd", "scenario"}, {"script", script()}});
        QVERIFY2(loaded.value("ok").toBool(), qPrintable(loaded.value("error").toString()));
        QVERIFY(server.ctl({{"cmd", "seat"}, {"account", "e2e_fx"}, {"seats", 2}, {"rounds", 1}})
                    .value("ok")
                    .toBool());
        TableScene* table = open_at_table(_app, server.url, QStringLiteral("e2e_fx"),
                                          QStringLiteral("secret123"));
        QVERIFY(table);
        const TableState& st = table->state();
        // Both are needed: the turn may be known to the state before the tile stands in the hand.
        QVERIFY(QTest::qWaitFor([&] { return st.can(ACTION_DISCARD) && tile(table, 46); }, 10000));
        QTest::qWait(800);  // the deal's fan settles

        // My discard in flight.
        click(tile(table, 46));
        // A discard takes two clicks on the same tile. It is looked up again in case the first
        // click changed the hand.
        click(tile(table, 46));
        // Short on purpose: the picture must catch the tile before it lands.
        QTest::qWait(60);
        shot(QStringLiteral("e2e-fx-discard-flight"));

        // The pong: its burst over my seat.
        QVERIFY(QTest::qWaitFor([&] { return table->action_bar()->badge(QStringLiteral("pong")); }, 5000));
        // The badge has just appeared; give it time to come to rest before it is clicked.
        QTest::qWait(300);
        click(table->action_bar()->badge(QStringLiteral("pong")));
        // The value call gives an empty list while seat 0 has no meld, so it can be asked from the
        // start.
        QVERIFY(QTest::qWaitFor([&] { return st.melds.value(0).size() == 1; }, 5000));
        QTest::qWait(150);
        shot(QStringLiteral("e2e-fx-pong-burst"));

        // The other seat's win: the big burst with confetti.
        QVERIFY(QTest::qWaitFor([&] { return st.can(ACTION_DISCARD) && tile(table, 11); }, 5000));
        QTest::qWait(300);
        click(tile(table, 11));
        click(tile(table, 11));
        // The win follows my discard of 11 by way of the other seat's draw and the script's 600
        // ms.
        QVERIFY(QTest::qWaitFor([&] { return !st.winners.isEmpty(); }, 5000));
        QTest::qWait(450);
        shot(QStringLiteral("e2e-fx-win-burst"));
        QVERIFY(QTest::qWaitFor([&] { return table->settle_panel()->showing_round(); }, 5000));
        QTest::qWait(600);
        click(table->settle_panel()->continue_button());
        // The panel must be gone before the emote controls are used.
        QVERIFY(QTest::qWaitFor([&] { return !table->settle_panel()->isVisible(); }, 3000));

        // An everyday emote: shown only when the server relays it.
        auto* emotes = table->findChild<TableEmotes*>();
        QVERIFY(emotes);
        click(emotes->button());
        QVERIFY(QTest::qWaitFor([&] { return emotes->panel() != nullptr; }, 2000));
        QTest::qWait(300);
        shot(QStringLiteral("e2e-fx-picker-faces"));
        click(emotes->panel()->tab_button(1));
        QTest::qWait(200);
        shot(QStringLiteral("e2e-fx-picker-props"));
        // Tab 1 was opened for its picture only. Face 1 is on tab 0, and cell finds it only while
        // that tab is shown.
        click(emotes->panel()->tab_button(0));
        QTest::qWait(100);
        QVERIFY(cell(emotes->panel(), 1));
        click(cell(emotes->panel(), 1));
        QVERIFY(QTest::qWaitFor([&] { return emotes->bubble_of(table->my_seat()) != nullptr; }, 5000));
        QTest::qWait(300);
        shot(QStringLiteral("e2e-fx-emote-bubble"));

        // A member's prop, thrown at the other seat.
        QStringList fx;
        // Connected after the face was shown, so the list holds the effects from here on.
        connect(emotes, &TableEmotes::fx_shown, this, [&](const QString& kind) { fx << kind; });
        click(emotes->button());
        QVERIFY(QTest::qWaitFor([&] { return emotes->panel() != nullptr; }, 2000));
        QTest::qWait(200);
        click(emotes->panel()->tab_button(1));
        QTest::qWait(150);
        QVERIFY(cell(emotes->panel(), 105));
        click(cell(emotes->panel(), 105));
        // Picking a prop sends nothing yet: the table first waits for a seat to throw it at.
        QCOMPARE(emotes->mode(), TableEmotes::Mode::TARGET);
        click_at(table->board()->zones().value(1).view->avatar_center_global());
        QVERIFY(QTest::qWaitFor([&] { return fx.contains(QStringLiteral("fly")); }, 5000));
        QTest::qWait(250);
        shot(QStringLiteral("e2e-fx-prop-flight"));
        QVERIFY(QTest::qWaitFor([&] { return fx.contains(QStringLiteral("hit")); }, 5000));
        // One request for the face and one for the prop; the click that chose the prop added none.
        QCOMPARE(server.received().count(QStringLiteral("EmoteReq")), 2);
    }
};

// Widgets and the stage are drawn here, so a full QApplication is needed.
QTEST_MAIN(TableFxE2eTest)
#include "table_fx_e2e_test.moc"
