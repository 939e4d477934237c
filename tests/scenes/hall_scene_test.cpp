// The hall against an in-process dev server: its profile, the game list with its cards, the
// failure states, choosing a game, going on to the table, and the grid by window shape.
#include "core/money.h"
#include "devserver/accounts.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/lobby/card_grid.h"
#include "scenes/lobby/coming_soon_card.h"
#include "scenes/lobby/game_card.h"
#include "scenes/lobby/game_icon.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/lobby/nick_label.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/panel_container.h"
#include "stage/texture_rect.h"
#include "ui/screens/screen_registry.h"

#include <QDir>
#include <QTemporaryDir>

using namespace mahjong;

namespace {

// Builds one entry of a scripted game list. Every entry offers 2 and 4 players, which
// choosing_a_card later expects back from the session cache. The sort value decides the place on
// screen, whatever the order in the list.
GameInfo game(const char* id, const char* name, int sort, bool enabled = true, int online = 0,
              const char* icon = "assets/tiles/46.svg") {
    GameInfo g;
    g.set_game_id(id);
    g.set_name(name);
    g.set_desc("翻出赖子当万能牌");
    g.set_icon(icon);
    g.add_player_counts(2);
    g.add_player_counts(4);
    g.set_enabled(enabled);
    g.set_online(online);
    g.set_sort(sort);
    return g;
}

// The spot is given in the widget's own coordinates, and a negative x stands for its centre. It is
// mapped from widget to scene to viewport because the press goes to the viewport, so it reaches
// the hall through the view's own hit testing, as a real press would.
void click(SceneRig& rig, QGraphicsWidget* w, QPointF at_local = {-1, -1}) {
    const QPointF local = at_local.x() < 0 ? w->rect().center() : at_local;
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {}, rig.stage().mapFromScene(w->mapToScene(local)));
}

// The pointer moved over a spot of the window, as a hover of the person's mouse.
void point_at(SceneRig& rig, QPoint at) { QTest::mouseMove(rig.stage().viewport(), at); }
void point_at(SceneRig& rig, QGraphicsWidget* w) { point_at(rig, rig.stage().mapFromScene(w->mapToScene(w->rect().center()))); }

}  // namespace

// Each test builds its own rig, through open() or by hand when the server has to be scripted
// before the hall shows. Requests are answered while the rig pumps, so tests wait on a condition
// before they look at the result. Several tests then call a request again on the living hall to
// watch one answer alone.
class HallSceneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    // What the server's game list answers while a test sets it.
    std::shared_ptr<QList<GameInfo>> _list;

    // Returns null when sign-in fails, so callers verify the pointer before using it. The lobby
    // and table paths get blank screens, which lets a test follow the hall to its next path
    // without the real scenes. The list handler goes in before the hall is shown, so that the
    // hall's first request already meets it.
    HallScene* open(QSize window = Stage::BASE_LANDSCAPE, const QStringList& args = {}) {
        _rig = std::make_unique<SceneRig>(args, window);
        ScreenRegistry::add(HallScene::GAME_LOBBY_PATH, [] { return new Screen; });
        ScreenRegistry::add(HallScene::TABLE_PATH, [] { return new Screen; });
        if (_list) {
            // The handler holds its own reference to the same list. A test can therefore change
            // *_list and have the next answer carry the change, with no new handler.
            auto list = _list;
            DevServer* server = _rig->server.get();
            server->handle(Cmd::GAME_LIST_REQ, [server, list](DevServer::Conn& c, const auto&) {
                RespGameList resp;
                for (const GameInfo& g : *list) *resp.add_games() = g;
                server->respond(c, Cmd::GAME_LIST_REQ, resp);
            });
        }
        if (!_rig->sign_in("hall_user")) return nullptr;
        _rig->show(HallScene::PATH);
        return _rig->current<HallScene>();
    }
    // Waits until a list request was seen and its outcome is on screen. An empty or failed list
    // leaves no cards, so a filled tip counts as an outcome too. Cards alone would not do, since
    // they can be drawn from the cache.
    bool listed(HallScene* hall) {
        return _rig->pump([&] { return _rig->frames_in("GameListReq") > 0 && !_rig->server->log().empty() &&
                                       (!hall->games()->empty() || !_rig->find<Label>("Tip")->text().isEmpty()); });
    }
    // Leaves out the ComingSoon card, so indices and sizes here count games only. For one listed
    // game this gives 1 where games()->cards() gives 2.
    QList<GameCard*> cards(HallScene* hall) {
        QList<GameCard*> out;
        for (QGraphicsWidget* w : hall->games()->cards())
            if (auto* c = qobject_cast<GameCard*>(w)) out << c;
        return out;
    }
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    void shoot(const QString& name) { QVERIFY((*_rig).shoot(name, 20, true)); }

private Q_SLOTS:
    // With no list set, open() leaves the dev server's own answer in place, which is where the
    // three games of the other tests come from.
    void init() { _list.reset(); }
    // Qt Test calls this after a failed test as well, so the next one starts without the old rig
    // and its server.
    void cleanup() { _rig.reset(); }

    // The rows cover both sides of each change of column count: 1280 wide still holds three cards,
    // 1000 holds two, and the two upright windows hold one, even at 720 wide.
    void columns_by_window_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("columns");
        QTest::newRow("1280x720") << QSize(1280, 720) << 3;
        QTest::newRow("1280x800") << QSize(1280, 800) << 3;
        QTest::newRow("1440x900") << QSize(1440, 900) << 3;
        QTest::newRow("1000x720") << QSize(1000, 720) << 2;
        QTest::newRow("portrait") << QSize(480, 854) << 1;
        QTest::newRow("720x1280") << QSize(720, 1280) << 1;
    }
    void columns_by_window() {
        QFETCH(QSize, window);
        QFETCH(int, columns);
        HallScene* hall = open(window);
        QVERIFY(hall);
        QVERIFY(listed(hall));
        // Everything below reads positions and sizes, so the layout has to come to rest first.
        _rig->settle(5);
        const QList<QGraphicsWidget*> all = hall->games()->cards();
        QCOMPARE(all.size(), 4);  // the dev server's three games and the ComingSoon card
        QVERIFY(qobject_cast<ComingSoonCard*>(all.last()));
        QCOMPARE(hall->games()->columns(), columns);
        // The first row holds `columns` cards side by side; the next card starts a new row.
        for (int i = 1; i < columns; ++i) {
            QCOMPARE(all[i]->y(), all[0]->y());
            QVERIFY(all[i]->x() >= all[i - 1]->x() + all[i - 1]->size().width());
        }
        // This index exists in every row, since there are four cards and at most three columns.
        // With three columns it is the ComingSoon card that opens the second row.
        QVERIFY(all[columns]->y() > all[0]->y());
        const bool portrait = columns == 1;
        // The ComingSoon card takes the game cards' width: the grid's in portrait, else the
        // game card's own.
        const qreal own = all[0]->effectiveSizeHint(Qt::MinimumSize).width();
        // The width the layout asks for can be above the constant, so the cards are compared with
        // the hint and the constant serves as a floor.
        QVERIFY(own >= GameCard::MIN_SIZE.width());
        for (QGraphicsWidget* c : all) {
            QCOMPARE(c->size().width(), portrait ? hall->games()->size().width() : own);
            QVERIFY(c->size().height() >= ComingSoonCard::MIN_SIZE.height());
        }
        // The header changes form together with the grid: in a one-column window the nickname
        // clips, its font goes from 22 to 18 pixels, and the spring is hidden.
        auto* nick = _rig->find<NickLabel>("Nick");
        QCOMPARE(nick->clips(), portrait);
        QCOMPARE(nick->theme_font().pixelSize(), portrait ? 18 : 22);
        QCOMPARE(_rig->find("TopSpring")->isVisible(), !portrait);
        // Everything stays on the screen's width; the header keeps to its edges, the grid to
        // its middle.
        const QRectF screen = _rig->stage().sceneRect();
        QCOMPARE(hall->mapRectToScene(hall->rect()), screen);
        for (QGraphicsWidget* c : all) QVERIFY(c->mapRectToScene(c->rect()).right() <= screen.right());
        const auto scene_rect = [](QGraphicsWidget* w) { return w->mapRectToScene(w->rect()); };
        QVERIFY(scene_rect(_rig->find("Avatar")).left() - screen.left() < 40);
        QVERIFY(screen.right() - scene_rect(_rig->find("BalanceBtn")).right() < 40);
        QCOMPARE(scene_rect(hall->games()).center().x(), screen.center().x());
        // The window size is part of the name, so each row keeps its own picture, such as
        // hall_1280x720.
        shoot(QStringLiteral("hall_%1x%2").arg(window.width()).arg(window.height()));
    }

    // A card hovered before the window changed lifts from where the layout put it since.
    void hover_lift_follows_the_layout() {
        // Three columns at this width put the third card at the end of the first row. At 1000 wide
        // only two fit, so the resize below moves it to the second row.
        HallScene* hall = open(QSize(1280, 720));
        QVERIFY(hall && listed(hall));
        _rig->settle(5);
        // value() gives null when there are fewer than three cards, which the next check reports
        // instead of reading past the end.
        GameCard* third = cards(hall).value(2);
        QVERIFY(third);
        // A spot near the bottom left corner, off the cards, which ends the hover.
        const QPoint away(4, _rig->stage().viewport()->height() - 4);
        point_at(*_rig, third);
        _rig->settle(20);
        point_at(*_rig, away);
        // The card has now risen and come back once at its old place. Waiting for that to finish
        // keeps the first hover's movement out of the positions measured after the resize.
        _rig->settle(20);

        _rig->stage().resize(1000, 720);
        _rig->settle(5);
        // Taken with the pointer away, so this is the resting place. The lift is 4 upwards from
        // it, and y grows downwards, hence the subtraction below.
        const QPointF placed = third->pos();
        QVERIFY(placed.y() > cards(hall).first()->y());  // on the second row now
        point_at(*_rig, third);
        _rig->settle(20);
        QCOMPARE(third->pos(), placed - QPointF(0, 4));
        point_at(*_rig, away);
        _rig->settle(20);
        QCOMPARE(third->pos(), placed);
    }

    void profile_fills_the_header() {
        HallScene* hall = open();
        QVERIFY(hall);
        _rig->server->accounts().by_account("hall_user")->nickname = "阿丽";
        // The hall asks for the profile by itself when shown. That first exchange has to be over,
        // so that the request made below is the one being checked.
        QVERIFY(_rig->pump([&] { return _rig->frames_in("UserInfoReq") >= 1 && _rig->session().cache.profile_loaded(); }));
        // With the name cleared, the session can only get it back from the answer to the next
        // request.
        _rig->session().nickname.clear();
        auto done = false;
        auto t = finish(hall->request_profile(), &done);
        QVERIFY(_rig->pump([&] { return done; }));
        QCOMPARE(_rig->find<NickLabel>("Nick")->full_text(), QStringLiteral("阿丽"));
        // The avatar shows the first character of the nickname.
        QCOMPARE(_rig->find<Label>("AvatarText")->text(), QStringLiteral("阿"));
        QCOMPARE(_rig->session().nickname, QStringLiteral("阿丽"));
        QCOMPARE(_rig->find<Button>("BalanceBtn")->text(), Money::fmt(_rig->session().available_micro));
        QVERIFY(!_rig->find("Crown")->isVisible());
    }

    void empty_nickname_reads_as_player_number() {
        HallScene* hall = open();
        QVERIFY(hall);
        // A profile answer still on its way could overwrite the values set by hand below.
        QVERIFY(_rig->pump([&] { return _rig->session().cache.profile_loaded(); }));
        _rig->session().nickname.clear();
        _rig->session().user_id = 1234567;
        hall->draw_profile();
        // The name is built from the last four digits of the user id and the avatar from the last
        // two: 1234567 gives 4567 and 67.
        QCOMPARE(_rig->find<NickLabel>("Nick")->full_text(), QStringLiteral("玩家4567"));
        QCOMPARE(_rig->find<Label>("AvatarText")->text(), QStringLiteral("67"));
    }

    void refused_profile_warns_and_changes_nothing() {
        // Built by hand because the refusal must be scripted before the hall is shown and sends
        // its request.
        _rig = std::make_unique<SceneRig>();
        QVERIFY(_rig->sign_in("hall_user"));
        // Set after sign-in, so the session could only learn this name from the profile answer.
        // The empty nickname at the end then shows that the refused answer was not applied.
        _rig->server->accounts().by_account("hall_user")->nickname = "阿丽";
        _rig->server->script_ret(Cmd::USER_INFO_RESP, AUTH_FAILED);
        _rig->show(HallScene::PATH);
        QVERIFY(_rig->pump([&] { return _rig->has_toast(QStringLiteral("拉取资料失败，稍后再试"), "warn"); }));
        QVERIFY(_rig->session().nickname.isEmpty());
    }

    void unchanged_list_keeps_its_cards() {
        // Listed against the sort order on purpose of the check below: 乙 with sort 2 comes first
        // here, yet 甲 with sort 1 has to be drawn first.
        _list = std::make_shared<QList<GameInfo>>(QList<GameInfo>{game("b", "乙", 2), game("a", "甲", 1)});
        HallScene* hall = open();
        QVERIFY(hall && listed(hall));
        const QList<GameCard*> before = cards(hall);
        QCOMPARE(before.size(), 2);
        QCOMPARE(before[0]->game_name, QStringLiteral("甲"));  // by sort
        bool done = false;
        auto again = finish(hall->request_game_list(), &done);
        QVERIFY(_rig->pump([&] { return done; }));
        // Compares pointers, so the very same card objects must still be there, not equal copies.
        QCOMPARE(cards(hall), before);

        // Any field of any game rebuilds the grid.
        (*_list)[0].set_online(3);
        // The flag is still true from the request before, and without this reset the pump would
        // return before the new answer.
        done = false;
        auto changed = finish(hall->request_game_list(), &done);
        QVERIFY(_rig->pump([&] { return done; }));
        const QList<GameCard*> after = cards(hall);
        QCOMPARE(after.size(), 2);
        // Both cards are new objects, including the one for 甲, whose data did not change.
        QVERIFY(after[0] != before[0] && after[1] != before[1]);
        QCOMPARE(_rig->session().cache.game_list_cache().size(), 2);
        QCOMPARE(_rig->session().cache.game_names().value("b"), QStringLiteral("乙"));
    }

    // The next visit draws the cached list at once, before the server answers.
    void next_visit_draws_the_cache_at_once() {
        // A QPointer turns null once its object is destroyed, which is how the check below knows
        // that the first hall is gone.
        QPointer<HallScene> hall = open();
        QVERIFY(hall && listed(hall));
        // With the answer held back, the cards of the second visit can only come from the cache.
        _rig->server->withhold_next(Cmd::GAME_LIST_RESP);
        ScreenRegistry::add(QStringLiteral("scenes/test/empty"), [] { return new Screen; });
        _rig->show(QStringLiteral("scenes/test/empty"));
        _rig->show(HallScene::PATH);
        auto* again = _rig->current<HallScene>();
        QVERIFY(again && !hall);  // a fresh instance
        // Read straight after show() with no pumping in between: three cached games and the
        // ComingSoon card.
        QCOMPARE(again->games()->cards().size(), 4);
    }

    void empty_and_single_lists() {
        // The list is empty but the pointer is set, so open() still installs the handler. A null
        // pointer would bring the dev server's own games instead.
        _list = std::make_shared<QList<GameInfo>>();
        HallScene* hall = open();
        QVERIFY(hall && listed(hall));
        QCOMPARE(_rig->find<Label>("Tip")->text(), QStringLiteral("暂无可玩的游戏"));
        // An empty list is a valid answer, not a failure: there is a tip but no Retry button, and
        // the grid stays without even the ComingSoon card.
        QVERIFY(hall->games()->empty());
        QVERIFY(!_rig->find("Retry")->isVisible());

        *_list = {game("a", "甲", 1)};
        bool done = false;
        auto t = finish(hall->request_game_list(), &done);
        QVERIFY(_rig->pump([&] { return done; }));
        QCOMPARE(hall->games()->cards().size(), 2);
        QVERIFY(qobject_cast<GameCard*>(hall->games()->cards()[0]));
        QVERIFY(qobject_cast<ComingSoonCard*>(hall->games()->cards()[1]));
        QCOMPARE(_rig->find<Label>("Tip")->text(), QString());
    }

    // The two ways to fail read differently: a missing answer names the network, a refusal carries
    // the server's message. The refused case is repeated in other window shapes for the placement
    // checks.
    void failed_list_data() {
        QTest::addColumn<bool>("withhold");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QSize>("window");
        const QString refused = QStringLiteral("拉游戏列表失败：服务器开小差了，请稍后再试");
        QTest::newRow("no answer") << true << QStringLiteral("拉游戏列表失败（网络超时或断线）") << QSize(1280, 720);
        QTest::newRow("refused") << false << refused << QSize(1280, 720);
        QTest::newRow("refused, 1000x720") << false << refused << QSize(1000, 720);
        QTest::newRow("refused, portrait") << false << refused << QSize(720, 1280);
    }
    void failed_list() {
        QFETCH(bool, withhold);
        QFETCH(QString, tip);
        QFETCH(QSize, window);
        QTemporaryDir shots;
        // Points the hall's own screenshots at a folder of this test. The folder is removed when
        // the variable goes out of scope, so it has to outlive the check for hall-*.png below.
        _rig = std::make_unique<SceneRig>(QStringList{QStringLiteral("--shot=") + shots.path()}, window);
        QVERIFY(_rig->sign_in("hall_user"));
        // Either script must be set before show(), because showing the hall sends the list
        // request.
        if (withhold) _rig->server->withhold_next(Cmd::GAME_LIST_RESP);
        else _rig->server->script_ret(Cmd::GAME_LIST_RESP, SYSTEM_ERROR);
        _rig->show(HallScene::PATH);
        auto* hall = _rig->current<HallScene>();
        // The withheld answer ends only when the request gives up waiting, so this pump gets a
        // longer limit.
        QVERIFY(_rig->pump([&] { return !_rig->find<Label>("Tip")->text().isEmpty(); }, 20000));
        QCOMPARE(_rig->find<Label>("Tip")->text(), tip);
        QVERIFY(_rig->find("Retry")->isVisible());
        _rig->settle(3);
        // The text and the button stand where the cards would: right under the (empty) grid,
        // just below the banner strip under the header, on the grid's middle.
        const auto scene_rect = [](QGraphicsWidget* w) { return w->mapRectToScene(w->rect()); };
        const QRectF grid = scene_rect(hall->games());
        const QRectF top = scene_rect(_rig->find("Banner"));
        const QRectF text = scene_rect(_rig->find("Tip"));
        const QRectF retry = scene_rect(_rig->find("Retry"));
        QVERIFY(grid.top() >= top.bottom() && grid.top() - top.bottom() < 40);
        QVERIFY(text.top() >= grid.bottom() && text.top() - grid.bottom() < 40);
        QVERIFY(retry.top() >= text.bottom() && retry.top() - text.bottom() < 40);
        QCOMPARE(text.center().x(), grid.center().x());
        QCOMPARE(retry.center().x(), grid.center().x());
        QCOMPARE(grid.center().x(), _rig->stage().sceneRect().center().x());
        shoot(QStringLiteral("hall_list_failed_%1x%2").arg(window.width()).arg(window.height()));
        // The hall's own picture is taken after a failed list too.
        QVERIFY(_rig->pump([&] { return !QDir(shots.path()).entryList({QStringLiteral("hall-*.png")}).isEmpty(); }));

        // The script covered only the first answer, so this try succeeds. The tip and the button
        // must vanish with the press itself, which is why they are checked before any pumping.
        click(*_rig, _rig->find("Retry"));
        QCOMPARE(_rig->find<Label>("Tip")->text(), QString());
        QVERIFY(!_rig->find("Retry")->isVisible());
        QVERIFY(_rig->pump([&] { return !hall->games()->empty(); }));
    }

    void failure_keeps_the_cards_shown() {
        HallScene* hall = open();
        QVERIFY(hall && listed(hall));
        const auto before = hall->games()->cards();
        _rig->server->script_ret(Cmd::GAME_LIST_RESP, SYSTEM_ERROR);
        bool done = false;
        auto t = finish(hall->request_game_list(), &done);
        QVERIFY(_rig->pump([&] { return done; }));
        // The same card objects stay, and neither tip nor button appears: the failure view is for
        // a hall with nothing to show.
        QCOMPARE(hall->games()->cards(), before);
        QCOMPARE(_rig->find<Label>("Tip")->text(), QString());
        QVERIFY(!_rig->find("Retry")->isVisible());
    }

    void card_texts_icon_and_badge() {
        _list = std::make_shared<QList<GameInfo>>(QList<GameInfo>{
            game("wenshan_fanji", "文山翻鸡", 1, true, 0), game("b", "乙", 2, true, 3, "http://127.0.0.1:1/x.png"),
            game("c", "丙", 3, false, 0, "assets/tiles/21.svg")});
        HallScene* hall = open();
        QVERIFY(hall && listed(hall));
        const QList<GameCard*> c = cards(hall);
        QCOMPARE(c.size(), 3);
        // With nobody online the line invites to play instead of showing a zero; the second game,
        // with 3 online, shows the count.
        QCOMPARE(Nodes::find<Label>(c[0], "Online")->text(), QStringLiteral("新手场到大师场，一键开打"));
        QCOMPARE(Nodes::find<Label>(c[1], "Online")->text(), QStringLiteral("3 人在玩"));
        // A path from the list is looked up among the built-in resources, so it gains the ":/"
        // prefix. The second game's web address is not used as a path and ends at the fallback
        // picture.
        QCOMPARE(Nodes::find<TextureRect>(c[0], "Icon")->path(), QStringLiteral(":/assets/tiles/46.svg"));
        QCOMPARE(Nodes::find<TextureRect>(c[1], "Icon")->path(), GameIcon::fallback());
        // The first game has its cover.
        QVERIFY(Nodes::find(c[0], "Cover"));
        QVERIFY(c[0]->size().height() >= GameCard::COVER_MIN_HEIGHT);
        QVERIFY(!Nodes::find(c[1], "Cover"));
        for (GameCard* card : c) {
            QStringList chips;
            // Child items need not be graphics objects. For those toGraphicsObject() gives null,
            // qobject_cast passes the null on, and the item is skipped.
            for (QGraphicsItem* i : Nodes::find(card, "Counts")->childItems())
                if (auto* l = qobject_cast<Label*>(i->toGraphicsObject())) chips << l->text();
            // The chips name the two ways to play and are the same on every card, although each
            // game here carries the player counts 2 and 4.
            QCOMPARE(chips, QStringList({"快速匹配", "好友房"}));
        }
        QVERIFY(!Nodes::find(c[0], "Badge")->isVisible());
        // The badge marks a game that is not enabled, and its Enter button is disabled along with
        // it.
        QVERIFY(Nodes::find(c[2], "Badge")->isVisible());
        QVERIFY(Nodes::find<Button>(c[2], "Enter")->is_disabled());
        shoot(QStringLiteral("hall_cards"));
    }

    void choosing_a_card() {
        _list = std::make_shared<QList<GameInfo>>(
            QList<GameInfo>{game("a", "甲", 1, true), game("closed", "丙", 2, false)});
        HallScene* hall = open();
        QVERIFY(hall && listed(hall));
        _rig->settle(5);
        const QList<GameCard*> c = cards(hall);
        // A closed game ignores its button and the card alike.
        click(*_rig, Nodes::find(c[1], "Enter"));
        click(*_rig, Nodes::find(c[1], "Desc"));
        // Gives a wrongly accepted press time to take effect before the checks that nothing was
        // chosen.
        _rig->settle();
        QVERIFY(!_rig->session().cache.has(SessionCache::GAME_ID));
        QCOMPARE(_rig->current<HallScene>(), hall);
        // A press on the text of an open card chooses it.
        click(*_rig, Nodes::find(c[0], "Desc"));
        // The choice is in the session cache as soon as the press is handled, before the lobby
        // screen is reached, so the next screen can read it from there.
        QCOMPARE(_rig->session().cache.game_id(QString()), QStringLiteral("a"));
        QCOMPARE(_rig->session().cache.game_name(QString()), QStringLiteral("甲"));
        QCOMPARE(_rig->session().cache.player_counts(), QList<int>({2, 4}));
        QVERIFY(_rig->pump([&] { return _rig->host().current_path() == HallScene::GAME_LOBBY_PATH; }));
    }

    void in_a_room_goes_on_to_the_table() {
        _rig = std::make_unique<SceneRig>();
        ScreenRegistry::add(HallScene::TABLE_PATH, [] { return new Screen; });
        QVERIFY(_rig->sign_in("hall_user"));
        // The session counts as in a room once an update arrives whose players include its own
        // user id, so the room is pushed from the server rather than set on the session.
        NtfRoomUpdate ntf;
        ntf.mutable_room()->set_room_id("123456");
        ntf.mutable_room()->set_state(RS_WAITING);
        auto* me = ntf.mutable_room()->add_players();
        me->set_user_id(_rig->session().user_id);
        _rig->server->push_to_user(_rig->session().user_id, Cmd::ROOM_UPDATE_NTF, ntf);
        // The hall must find the session already in the room when it is shown.
        QVERIFY(_rig->pump([&] { return _rig->session().in_room(); }));
        // The late list answer leaves time to see the hall on its own path first; only then does
        // it go on to the table.
        _rig->server->delay_next(Cmd::GAME_LIST_RESP, 300);
        _rig->show(HallScene::PATH);
        QCOMPARE(_rig->host().current_path(), HallScene::PATH);
        QVERIFY(_rig->pump([&] { return _rig->host().current_path() == HallScene::TABLE_PATH; }));
        // Going on to the table costs no second list request.
        QCOMPARE(_rig->frames_in("GameListReq"), 1);
    }

    void guest_tip_once_per_process() {
        _rig = std::make_unique<SceneRig>();
        bool done = false;
        int ret = -1;
        bool up = false;
        // Connects and logs in step by step, because this session must be a guest and not the
        // account user of the other tests.
        auto c = store(_rig->session().ensure_connected(), &up, &done);
        QVERIFY(_rig->pump([&] { return done; }));
        // Reset for reuse, as the next pump would otherwise end before the login has answered.
        done = false;
        auto g = store(_rig->session().guest_login(), &ret, &done);
        QVERIFY(_rig->pump([&] { return done; }));
        QCOMPARE(ret, int(SUCCESS));
        const QString tip = QStringLiteral("游客号只记在这台设备上，到「设置」里设置账号密码，换设备也能登录");
        _rig->show(HallScene::PATH);
        QVERIFY(_rig->has_toast(tip, "info"));
        _rig->settle(250);  // the toast goes
        QVERIFY(!_rig->has_toast(tip, "info"));
        ScreenRegistry::add(QStringLiteral("scenes/test/empty"), [] { return new Screen; });
        _rig->show(QStringLiteral("scenes/test/empty"));
        // A new visit by the same guest, with the earlier toast already gone, so a toast seen now
        // would be a second one.
        _rig->show(HallScene::PATH);
        _rig->settle();
        QVERIFY(!_rig->has_toast(tip, "info"));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(HallSceneTest)
#include "hall_scene_test.moc"
