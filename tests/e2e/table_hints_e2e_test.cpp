// The table's hints against the dev server binary: a scripted round offers my seat waiting
// tiles. The first-time guide comes first (forced by --show-guide, which also walks it through);
// then choosing a ready discard shows its waits above the tile, the discard leaves the chip,
// and a tap opens the chip into the list. Each form is photographed.
#include "app/app.h"
#include "core/app_config.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "scenes/common/tile_view.h"
#include "scenes/scene_registry.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_guide.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/table_hud.h"
#include "scenes/table/views/ting_panel.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/stage.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "support/scenario_json.h"
#include "support/table_events.h"
#include "support/test_data_dir.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_host.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mahjong;
using namespace table_events;

namespace {

// My seat is dealt a hand that is ready after discarding 15 (waiting on 13 and 16) or 22
// (waiting on 11); the other seat has seen some of those tiles.
QJsonArray script() {
    TableEvent offer = turn(0, 0, true);
    for (auto [discard_tile, waits] :
         {std::pair{15, QList<int>{13, 16}}, std::pair{22, QList<int>{11}}}) {
        TingHint* h = offer.mutable_turn()->add_ting();
        h->set_discard(discard_tile);
        for (int w : waits) h->add_waits(w);
    }
    const QList<TableEvent> opening{round_start(0, 1, 0, 60),
                                    deal(0, 0, {11, 11, 12, 14, 15, 17, 18, 19, 22, 33, 33, 33, 45}),
                                    deal(0, 1, {13, 13, 16, 21, 23, 26, 27, 29, 34, 36, 38, 42, 44}),
                                    laizi(0, 24, 25),
                                    draw(0, 0, 45, 59),
                                    offer};
    QJsonArray steps{events_step(opening), QJsonObject{{"await", 0}},
                     events_step({discard(0, 0, 15), turn(0, 1)}), QJsonObject{{"await", 1}}};
    return steps;
}

}  // namespace

class TableHintsE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;

    static void shot(App& app, const QString& name) {
        QTest::qWait(400);  // entrances settle
        QDir().mkpath(SHOT_DIR);
        QVERIFY(app.stage().grab().save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
    }
    static void click(App& app, QGraphicsItem* item) { press(app, item); }

private Q_SLOTS:
    void guide_then_waiting_tiles() {
        DevServerProcess server(QStringLiteral(DEVSERVER));
        QVERIFY(server.start());
        QVERIFY(server.ctl({{"cmd", "add_account"}, {"account", "e2e_hints"}, {"password", "secret123"}})
                    .value("ok")
                    .toBool());
        const QJsonObject loaded = server.ctl({{"cmd", "scenario"}, {"script", script()}});
        QVERIFY2(loaded.value("ok").toBool(), qPrintable(loaded.value("error").toString()));
        const QJsonObject seated =
            server.ctl({{"cmd", "seat"}, {"account", "e2e_hints"}, {"seats", 2}, {"rounds", 1}});
        QVERIFY2(seated.value("ok").toBool(), qPrintable(seated.value("error").toString()));

        std::unique_ptr<App> app_holder;
        TableScene* table = open_at_table(app_holder, server.url, QStringLiteral("e2e_hints"),
                                          QStringLiteral("secret123"), {QStringLiteral("--show-guide")});
        QVERIFY(table);
        App& app = *app_holder;
        QVERIFY(QTest::qWaitFor([&] { return table->state().can(ACTION_DISCARD); }, 10000));

        // The guide, walked through by the automation under --show-guide; the table beneath
        // takes no tap meanwhile.
        QPointer<TableGuide> guide;
        QVERIFY(QTest::qWaitFor([&] { return (guide = Nodes::find<TableGuide>(table, "TableGuide")); }, 5000));
        for (int step = 0; step < 3; ++step) {
            QVERIFY(QTest::qWaitFor([&] { return guide && guide->step() == step && guide->opacity() == 1.0; }, 3000));
            click(app, table->board()->hand_tiles().first());
            QCOMPARE(table->board()->selected_tile(), 0);
            shot(app, QStringLiteral("table-guide-step%1").arg(step + 1));
        }
        QVERIFY(QTest::qWaitFor([&] { return !Nodes::find<TableGuide>(table, "TableGuide"); }, 3000));
        QVERIFY(TableGuide::done());

        TingPanel* panel = Nodes::find<TingPanel>(table, "TingPanel");
        QVERIFY(panel);
        shot(app, QStringLiteral("table-hud-discard-turn"));
        // A ready discard chosen: its waits above the lifted tile, passing taps through.
        TileView* fifteen = nullptr;
        for (TileView* t : table->board()->hand_tiles())
            if (t->code() == 15) fifteen = t;
        QVERIFY(fifteen);
        click(app, fifteen);
        QVERIFY(QTest::qWaitFor([&] { return panel->isVisible() && !panel->is_chip(); }, 2000));
        QVERIFY(panel->sceneBoundingRect().bottom() <= fifteen->sceneBoundingRect().top() + 1);
        shot(app, QStringLiteral("table-ting-anchored"));

        // Discarded: the waits stay as the chip; a tap opens the list.
        click(app, fifteen);
        QVERIFY(QTest::qWaitFor([&] { return panel->isVisible() && panel->is_chip(); }, 5000));
        shot(app, QStringLiteral("table-ting-chip"));
        click(app, panel);
        QVERIFY(QTest::qWaitFor([&] { return panel->isVisible() && !panel->is_chip(); }, 2000));
        shot(app, QStringLiteral("table-ting-expanded"));
        // The hint line keeps clear of the chip and the badges.
        Label* hint = table->hud()->hint();
        const auto box = [](QGraphicsWidget* w) { return w->mapRectToScene(w->rect()); };
        if (hint->isVisible()) QVERIFY(!box(hint).intersects(box(panel)));
    }
};

QTEST_MAIN(TableHintsE2eTest)
#include "table_hints_e2e_test.moc"
