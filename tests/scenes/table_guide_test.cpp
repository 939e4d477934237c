// The first-time table guide: when a render shows it, the mark in the settings that keeps it
// away, its three steps and their buttons, the lit windows over the board wherever the board
// stands, the card above the window or in the middle, the badges of the claiming step, the fade
// in and out, and that no tap reaches the live table under it. Pictures of each step over a
// table go to SHOT_DIR.
#include "scenes/table/table_guide.h"

#include "core/session.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "live_table.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/layout/table_layout.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/claim_badge.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/paint_cache.h"
#include "stage/panel_container.h"
#include "support/recording_sound.h"
#include "support/table_events.h"
#include "ui/screens/screen_registry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace mahjong;
using namespace table_events;

namespace {

using Events = QList<TableEvent>;

// The focus windows of a desktop, in board coordinates.
const QList<QRectF> DESKTOP_FOCUS{QRectF(20, 562.2, 1240, 137.8), QRectF(922, 491, 310, 80),
                                  QRectF(892, 444, 340, 146)};

const QList<QRectF> PHONE_FOCUS{QRectF(20, 546.6, 1240, 153.4), QRectF(922, 476, 310, 80),
                                QRectF(892, 432, 340, 146)};

using live_table::opening;

RoomInfo room_of(int seats) {
    return live_table::room_of(seats, 0);
}

bool near(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6 &&
           std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
}

QString text_of(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A stand-in table screen: a plain board of the table's size wherever the case puts it.
struct PlainTable {
    Control* screen;
    Control* board;

    explicit PlainTable(QGraphicsItem* root, QPointF board_pos = {}, qreal board_scale = 1.0) {
        screen = new Control(root);
        screen->set_fill_parent(true);
        board = new Control(screen);
        board->resize(1280, 720);
        board->setPos(board_pos);
        board->setScale(board_scale);
        Sfx::attach(screen);
    }
    ~PlainTable() { delete screen; }
    TableGuide* guide() {
        auto* g = new TableGuide(screen);
        g->setup(board);
        return g;
    }
};

}  // namespace

class TableGuideTest : public QObject {
    Q_OBJECT

    static void click(SceneRig& rig, const QPointF& scene_point) {
        QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                          rig.stage().mapFromScene(scene_point));
        rig.settle(2);
    }
    static void click(SceneRig& rig, QGraphicsWidget* w) {
        click(rig, w->mapToScene(w->rect().center()));
    }
    static void shoot(SceneRig& rig, const QString& name) {
        QDir().mkpath(QStringLiteral(SHOT_DIR));
        const QImage shot = rig.stage().grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
    }
    // A replay table with a dealt hand: the board as the table places it, with no server.
    static TableScene* replay_table(SceneRig& rig) {
        auto* table = new TableScene(TableScene::Replay{room_of(2), 0}, rig.stage().root());
        rig.settle(3);
        table->take_events(opening());
        rig.settle(5);
        return table;
    }
    // As the table adds it: over everything but the settlement card.
    static TableGuide* guide_over(TableScene* table) {
        auto* guide = new TableGuide(table);
        guide->stackBefore(table->settle_panel());
        guide->setup(table->board());
        return guide;
    }

private Q_SLOTS:
    void show_condition_data() {
        QTest::addColumn<bool>("shown_before");
        QTest::addColumn<int>("round");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("show");
        const QStringList none;
        const QStringList server{"--server=ws://127.0.0.1:8080/ws"};
        QTest::newRow("first round in play") << false << 1 << false << false << server << true;
        QTest::newRow("a later round") << false << 3 << false << false << none << true;
        QTest::newRow("already shown on this table")
            << true << 1 << false << false << none << false;
        QTest::newRow("waiting room, no round yet")
            << false << 0 << false << false << none << false;
        QTest::newRow("the round has ended") << false << 1 << true << false << none << false;
        QTest::newRow("done on this device") << false << 1 << false << true << none << false;
        QTest::newRow("done, forced")
            << false << 1 << false << true << QStringList{"--show-guide"} << true;
        QTest::newRow("forced with a value")
            << false << 1 << false << true << QStringList{"--show-guide=1"} << true;
        QTest::newRow("an empty value is no flag")
            << false << 1 << false << true << QStringList{"--show-guide="} << false;
        QTest::newRow("an automation flag")
            << false << 1 << false << false << QStringList{"--auto-ting"} << false;
        QTest::newRow("an automation flag with a value")
            << false << 1 << false << false << (server + QStringList{"--auto-join=550123"})
            << false;
        QTest::newRow("automation, forced")
            << false << 1 << false << false << QStringList{"--auto-ting", "--show-guide"} << true;
        QTest::newRow("forced is not twice on one table")
            << true << 1 << false << false << QStringList{"--show-guide"} << false;
        QTest::newRow("forced is not between rounds")
            << false << 2 << true << false << QStringList{"--show-guide"} << false;
        QTest::newRow("forced is not in the waiting room")
            << false << 0 << false << false << QStringList{"--show-guide"} << false;
        QTest::newRow("auto only as a prefix")
            << false << 1 << false << false << QStringList{"-auto-x", "x--auto-"} << true;
    }
    void show_condition() {
        QFETCH(bool, shown_before);
        QFETCH(int, round);
        QFETCH(bool, ended);
        QFETCH(bool, done);
        QFETCH(QStringList, args);
        QFETCH(bool, show);
        QCOMPARE(TableGuide::should_show(shown_before, round, ended, done, args), show);
    }

    // Finishing either way marks the device done; leaving halfway does not. Other settings
    // survive, and a settings file that cannot be read is not written over.
    void marks_done_data() {
        QTest::addColumn<QString>("how");   // "skip", "finish" or "leave"
        QTest::addColumn<QString>("file");  // "none", "other keys" or "unreadable"
        QTest::addColumn<bool>("done_after");
        QTest::newRow("skipped") << "skip"
                                 << "none" << true;
        QTest::newRow("skipped at the last step") << "skip last"
                                                  << "none" << true;
        QTest::newRow("finished") << "finish"
                                  << "none" << true;
        QTest::newRow("finished, other keys kept") << "finish"
                                                   << "other keys" << true;
        QTest::newRow("left halfway") << "leave"
                                      << "none" << false;
        QTest::newRow("unreadable file left alone") << "skip"
                                                    << "unreadable" << false;
    }
    void marks_done() {
        QFETCH(QString, how);
        QFETCH(QString, file);
        QFETCH(bool, done_after);
        SceneRig rig;
        const QString path = UserFiles::settings_path();
        if (file == QLatin1String("other keys"))
            QVERIFY(UserFiles::set_setting("audio/sfx", false));
        if (file == QLatin1String("unreadable")) QVERIFY(QDir().mkpath(path));
        QVERIFY(!TableGuide::done());

        auto table = std::make_unique<PlainTable>(rig.stage().root());
        QPointer<TableGuide> guide = table->guide();
        QSignalSpy finished(guide.data(), &TableGuide::finished);
        if (how == QLatin1String("skip")) {
            guide->skip();
        } else if (how == QLatin1String("skip last")) {
            guide->advance();
            guide->advance();
            guide->skip();  // its button is gone there, but it still ends the guide
        } else if (how == QLatin1String("finish")) {
            for (int i = 0; i < 3; ++i) guide->advance();
        } else {
            guide->advance();
            table.reset();
        }
        rig.settle(3);
        QCOMPARE(TableGuide::done(), done_after);
        QCOMPARE(finished.size(), how == QLatin1String("leave") ? 0 : 1);
        if (how != QLatin1String("leave")) QVERIFY(!guide);
        if (file == QLatin1String("other keys"))
            QCOMPARE(UserFiles::setting("audio/sfx", true).toBool(), false);
        if (file == QLatin1String("unreadable")) QVERIFY(QFileInfo(path).isDir());
    }

    // The steps' texts and buttons, the sound of each next press and none of a skip.
    void steps_and_buttons() {
        RecordingSound sound;
        SceneRig rig;
        PlainTable table(rig.stage().root());
        TableGuide* guide = table.guide();
        QCOMPARE(guide->objectName(), QStringLiteral("TableGuide"));
        QCOMPARE(guide->size(), table.screen->size());
        const QStringList titles{"① 选牌", "② 出牌", "③ 吃 碰 杠 胡"};
        const QStringList nexts{"下一步", "下一步", "知道了"};
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                click(rig, guide->next_button());
                QCOMPARE(sound.played.size(), i);
            }
            rig.settle(2);
            QCOMPARE(guide->step(), i);
            QCOMPARE(guide->title()->text(), titles[i]);
            QCOMPARE(guide->next_button()->text(), nexts[i]);
            QCOMPARE(guide->skip_button()->isVisible(), i < 2);
            QVERIFY(near(guide->focus(), DESKTOP_FOCUS[i]));
            QCOMPARE(guide->demo() != nullptr, i == 2);
        }
        QCOMPARE(guide->body()->text(),
                 QStringLiteral("别人打的牌你能吃 / 碰 / 杠 / 胡时，\n"
                                "手牌上方会弹出圆形按钮，点它就行；不要就点「过」。"));
        QCOMPARE(sound.played, (QStringList{"ui-click", "ui-click"}));
        QPointer<TableGuide> alive(guide);
        QSignalSpy finished(guide, &TableGuide::finished);
        click(rig, guide->next_button());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(sound.played.size(), 3);
        // Pressed again while it fades: nothing more.
        if (alive) guide->advance();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(sound.played.size(), 3);
        rig.settle(3);
        QVERIFY(!alive);

        // The skip button ends it at once, without a sound.
        sound.played.clear();
        QPointer<TableGuide> second(table.guide());
        rig.settle(2);
        QSignalSpy skipped(second.data(), &TableGuide::finished);
        click(rig, second->skip_button());
        QCOMPARE(skipped.size(), 1);
        QVERIFY(sound.played.isEmpty());
        rig.settle(3);
        QVERIFY(!second);
    }

    // The windows of each layout, from its hand tile, its lift and the discard buttons' edge.
    void windows_of_the_layout_data() {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QList<QRectF>>("focus");
        QTest::newRow("desktop") << false << DESKTOP_FOCUS;
        QTest::newRow("phone") << true << PHONE_FOCUS;
    }
    void windows_of_the_layout() {
        QFETCH(bool, phone);
        QFETCH(QList<QRectF>, focus);
        const QList<TableGuide::Step> steps = TableGuide::steps(phone);
        QCOMPARE(steps.size(), focus.size());
        for (int i = 0; i < steps.size(); ++i)
            QVERIFY2(near(steps[i].focus, focus[i]), qPrintable(text_of(steps[i].focus)));
    }

    // On the table's own board, wherever the window's shape puts it.
    void focus_over_the_table_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPointF>("offset");  // the board's place in the screen
        QTest::newRow("1280x720") << QSize(1280, 720) << QPointF(0, 0);
        QTest::newRow("wider") << QSize(1600, 720) << QPointF(160, 0);
        QTest::newRow("taller") << QSize(1280, 900) << QPointF(0, 90);
    }
    void focus_over_the_table() {
        QFETCH(QSize, window);
        QFETCH(QPointF, offset);
        SceneRig rig({}, window);
        rig.stage().resize(window);
        rig.settle(3);
        TableScene* table = replay_table(rig);
        QCOMPARE(table->board()->pos(), offset);
        TableGuide* guide = guide_over(table);
        rig.settle(3);
        QCOMPARE(guide->size(), table->size());
        for (int i = 0; i < 3; ++i) {
            if (i > 0) guide->advance();
            rig.settle(2);
            const QRectF want = DESKTOP_FOCUS[i].translated(offset);
            QVERIFY2(near(guide->focus(), want), qPrintable(text_of(guide->focus())));
            // The card stands above its window, over it as far as the screen allows.
            const QRectF card = guide->card()->geometry();
            QCOMPARE(card.bottom() + TableGuide::CARD_GAP, want.top());
            QVERIFY(card.left() >= TableGuide::CARD_MARGIN);
            QVERIFY(card.right() <= table->size().width() - TableGuide::CARD_MARGIN);
            if (card.right() < table->size().width() - TableGuide::CARD_MARGIN)
                QCOMPARE(card.center().x(), want.center().x());
        }
        // A window that changes its shape takes the lit window along with the board.
        rig.stage().resize(window + QSize(200, 0));
        rig.settle(3);
        QVERIFY(near(guide->focus(), DESKTOP_FOCUS[2].translated(table->board()->pos())));
        QVERIFY(table->board()->pos() != offset);
        delete table;
    }

    // A board placed high or scaled into a box: the window follows through its transform, the
    // card goes to the middle when it cannot stand 16 px from the top, and the demo badges
    // scale with the window.
    void focus_follows_the_board_data() {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("centred");
        QTest::newRow("the table's place") << QPointF(0, 0) << 1.0 << false;
        QTest::newRow("moved up") << QPointF(0, -380) << 1.0 << true;
        QTest::newRow("scaled into a box") << QPointF(100, 40) << 0.5 << false;
        QTest::newRow("scaled near the top") << QPointF(200, -150) << 0.5 << true;
    }
    void focus_follows_the_board() {
        QFETCH(QPointF, pos);
        QFETCH(qreal, scale);
        QFETCH(bool, centred);
        SceneRig rig;
        PlainTable table(rig.stage().root(), pos, scale);
        TableGuide* guide = table.guide();
        for (int i = 0; i < 3; ++i) {
            if (i > 0) guide->advance();
            rig.settle(2);
            const QRectF b = DESKTOP_FOCUS[i];
            const QRectF want(pos + b.topLeft() * scale, b.size() * scale);
            QVERIFY2(near(guide->focus(), want), qPrintable(text_of(guide->focus())));
        }
        const QRectF card = guide->card()->geometry();
        const qreal h = guide->size().height();
        if (centred)
            QCOMPARE(card.center().y(), h / 2);
        else
            QCOMPARE(card.bottom() + TableGuide::CARD_GAP, guide->focus().top());

        // Pong then pass from the right, the size of the live ones, centred on the window.
        rig.run(0.6);
        const QRectF f = guide->focus();
        const qreal k = f.height() / 146;
        auto* pass = Nodes::find<ClaimBadge>(guide->demo(), QStringLiteral("GuideBadge_pass"));
        auto* pong = Nodes::find<ClaimBadge>(guide->demo(), QStringLiteral("GuideBadge_pong"));
        QVERIFY(pass && pong);
        QCOMPARE(pass->art(), QStringLiteral("pass"));
        QCOMPARE(pong->art(), QStringLiteral("pong"));
        QCOMPARE(pass->diameter(), 106 * k);
        QCOMPARE(pong->diameter(), 106 * 1.15 * k);
        const auto centre = [guide](ClaimBadge* c) {
            return guide->mapFromItem(c, QPointF(c->side() / 2, c->side() / 2));
        };
        const qreal pass_x = f.right() - 14 * k - pass->diameter() / 2;
        QVERIFY(qFuzzyCompare(centre(pass).x(), pass_x));
        QVERIFY(qFuzzyCompare(centre(pong).x(),
                              pass_x - pass->diameter() / 2 - 22 * k - pong->diameter() / 2));
        QVERIFY(qFuzzyCompare(centre(pass).y(), f.center().y()));
        QVERIFY(qFuzzyCompare(centre(pong).y(), f.center().y()));
        for (ClaimBadge* badge : {pass, pong}) {
            QCOMPARE(badge->mouse_filter(), Control::MouseFilter::IGNORE);
            QCOMPARE(badge->acceptedMouseButtons(), Qt::NoButton);
            QCOMPARE(badge->scale(), 1.0);
        }
        // Under the card.
        QCOMPARE(guide->childItems().indexOf(guide->demo()), 0);
    }

    // In over 0.2 s; once finished, out over 0.15 s and freed.
    void fades_in_and_out() {
        SceneRig rig;
        PlainTable table(rig.stage().root());
        Motion::set_scale(1);
        QPointer<TableGuide> guide = table.guide();
        QCOMPARE(guide->opacity(), 0.0);
        rig.run(0.1);
        QVERIFY(guide->opacity() > 0.2 && guide->opacity() < 0.8);
        rig.run(0.15);
        QCOMPARE(guide->opacity(), 1.0);

        // While the demo's badges breathe, the dim and the rings under them are blitted from
        // their picture, not drawn again.
        guide->advance();
        guide->advance();
        rig.settle(40);
        auto* pong = Nodes::find<ClaimBadge>(guide->demo(), QStringLiteral("GuideBadge_pong"));
        QVERIFY(pong && pong->glowing());
        const quint64 renders = PaintCache::renders();
        rig.settle(30);
        QCOMPARE(PaintCache::renders(), renders);

        guide->skip();
        rig.run(0.08);
        QVERIFY(guide);
        QVERIFY(guide->opacity() > 0.2 && guide->opacity() < 0.8);
        rig.run(0.1);
        QVERIFY(!guide);
        Motion::set_scale(0);
    }

    // Over a live table in play, neither a hand tile, a claim badge nor a button of the table
    // takes a click, while the table goes on underneath; once the guide has gone, the same
    // clicks do what they do.
    void no_tap_reaches_the_table() {
        // The table's own guide stays away (the live table marks it done); this test puts its
        // guides up by hand.
        live_table::LiveTable live;
        QVERIFY(live.open("guide_player"));
        SceneRig& rig = *live.rig;
        TableScene* table = live.table;
        const auto feed = [&](const Events& events) { return live.feed(events); };
        QVERIFY(feed(opening()));
        rig.settle(3);

        QPointer<TableGuide> guide = guide_over(table);
        rig.settle(3);
        TileView* tile = table->board()->hand_tiles().first();
        click(rig, tile);
        QCOMPARE(table->board()->selected_tile(), 0);
        click(rig, table->board()->exit_button());
        QVERIFY(!rig.ui().confirm_open());
        click(rig, table->board()->auto_button());
        guide->skip();
        rig.settle(3);
        QVERIFY(!guide);
        click(rig, tile);
        QCOMPARE(table->board()->selected_tile(), tile->code());

        // The other seat discards and I may pong: the badges come up under another guide.
        TableEvent offer = turn(8, 0);
        auto* pong = offer.mutable_turn()->add_allowed();
        pong->set_action(ACTION_PONG);
        pong->add_tiles(22);
        offer.mutable_turn()->add_allowed()->set_action(ACTION_PASS);
        QVERIFY(feed({turn(6, 1), discard(7, 1, 22), offer}));
        guide = guide_over(table);
        rig.settle(20);
        ClaimBadge* badge = table->action_bar()->badge(QStringLiteral("pong"));
        QVERIFY(badge && badge->isVisible());
        const QPointF badge_at = badge->mapToScene(QPointF(badge->side() / 2, badge->side() / 2));
        click(rig, badge_at);
        rig.settle(10);
        QCOMPARE(rig.frames_in("TableActionReq") + rig.frames_in("AutoPlayReq"), 0);

        guide->skip();
        rig.settle(3);
        QVERIFY(!guide);
        click(rig, badge_at);
        QVERIFY(rig.pump_paced([&] { return rig.frames_in("TableActionReq") == 1; }));
        QCOMPARE(rig.frames_in("AutoPlayReq"), 0);
    }

    // Each step over a table with a hand, on a desktop and on a phone.
    void pictures_data() {
        QTest::addColumn<bool>("phone");
        QTest::newRow("desktop") << false;
        QTest::newRow("phone") << true;
    }
    void pictures() {
        QFETCH(bool, phone);
        SceneRig rig;
        rig.shell->native_mobile = phone;
        TableScene* table = replay_table(rig);
        TableGuide* guide = guide_over(table);
        for (int i = 0; i < 3; ++i) {
            if (i > 0) guide->advance();
            rig.run(0.6);
            const QRectF card = guide->card()->geometry();
            QVERIFY(card.top() >= TableGuide::CARD_MARGIN);
            QVERIFY(card.right() <= guide->size().width() - TableGuide::CARD_MARGIN);
            shoot(rig, QStringLiteral("table_guide_%1_step%2")
                           .arg(phone ? "phone" : "desktop")
                           .arg(i + 1));
        }
        delete table;
        TableLayout::use_phone(false);
    }
};

QTEST_MAIN(TableGuideTest)
#include "table_guide_test.moc"
