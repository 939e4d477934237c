// The game lobby against an in-process dev server: its tiers from the wallet configuration or
// the fallback, the entry and count lines of its cards, the friend bar's place, the room-number
// keypad, the back key, the ways to the room list and the table, and its pictures.
#include "core/event_bus.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scene_rig.h"
#include "scenes/lobby/create_room_dialog.h"
#include "scenes/lobby/friend_bar.h"
#include "scenes/lobby/game_lobby_scene.h"
#include "scenes/lobby/keypad.h"
#include "scenes/lobby/pin_pad.h"
#include "scenes/lobby/room_actions.h"
#include "scenes/lobby/tier_card.h"
#include "devserver/wallet_desk.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "support/fake_ws.h"
#include "ui/controls/segmented.h"
#include "ui/screens/screen_registry.h"
#include "ui/sound/sfx.h"

#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace mahjong;

namespace {

// Amounts are in millionths of a U: 100'000 is 0.1 U and 10'000'000 is 10 U. The order is that of
// the cards, from the lowest base up.
const QList<qint64> FALLBACK{100'000, 500'000, 1'000'000, 5'000'000, 10'000'000};
const QStringList FIVE_NAMES{"新手场", "普通场", "高手场", "专家场", "大师场"};

// Sends a real mouse click to the widget's centre through the viewport, so whatever lies on top at
// that point receives it. The widget must already be laid out, which is why callers settle the rig
// after opening something.
void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

QString text_of(const QGraphicsItem* root, const QString& name) {
    const auto* l = Nodes::find<Label>(root, name);
    return l ? l->text() : QStringLiteral("<none>");
}

// The room options the tests pass to RoomActions::create, with the base left to the caller.
QVariantMap std_opts(qint64 base) {
    return {{"ruleset", "wenshan_fanji"}, {"players", 4}, {"rounds", 4},
            {"base", base},               {"timeout", 15}, {"punish", false}};
}

// Builds a room for the scripted room list. Players get ids from 100 and seats from 0, so players
// = 2 gives users 100 and 101 in seats 0 and 1. Ids repeat between rooms, which is fine here as
// the expected counts add up players room by room.
RoomInfo room_at(const std::string& id, qint64 base, int players, RoomState state = RS_WAITING) {
    RoomInfo r;
    r.set_room_id(id);
    r.set_state(state);
    RoomOptions* o = r.mutable_options();
    o->set_ruleset("wenshan_fanji");
    o->set_player_count(4);
    o->set_rounds(4);
    o->set_base_micro(base);
    o->set_action_timeout_sec(15);
    for (int i = 0; i < players; ++i) {
        PlayerBrief* p = r.add_players();
        p->set_user_id(100 + i);
        p->set_seat(i);
    }
    return r;
}

// Pixels that the window, after its partial repaints, holds otherwise than a full repaint
// draws them (more than a rounding step apart); -1 when the sizes differ.
int stale_pixels(Stage& stage) {
    // Lets pending paint events reach the window first. Without this the grab could show a picture
    // older than the change under test.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // grabWindow reads what the window holds now, while grab() below renders the stage afresh.
    // Both become RGB32, so alpha or a differing pixel format can't count as a difference.
    const QImage held = stage.screen()->grabWindow(stage.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = stage.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (held.size() != fresh.size()) return -1;
    int n = 0;
    for (int y = 0; y < held.height(); ++y)
        for (int x = 0; x < held.width(); ++x) {
            const QRgb a = held.pixel(x, y), b = fresh.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            // The largest difference of the three channels decides: red 10 against 12 gives 2 and
            // passes, 10 against 13 gives 3 and counts as stale.
            n += d > 2 ? 1 : 0;
        }
    return n;
}

}  // namespace

// Tests build a rig with its own server, sign in and then show the lobby. Where the server or the
// session needs preparing, make_rig comes first and show_lobby after it. open() does both, with a
// hook in between. Afterwards the tests act by clicks or bus signals and pump the event loop until
// a condition holds, since replies arrive asynchronously.
class GameLobbyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    // Dereferences the pointer unchecked, so make_rig or open must have run earlier in the same
    // test.
    SceneRig& rig() { return *_rig; }

    // A rig with stand-ins for the screens the lobby leads to.
    void make_rig(QSize window = Stage::BASE_LANDSCAPE, const QStringList& args = {}, bool real_table = false) {
        _rig = std::make_unique<SceneRig>(args, window);
        ScreenRegistry::add(GameLobbyScene::ROOM_LIST_PATH, [] { return new Screen; });
        if (!real_table) ScreenRegistry::add(GameLobbyScene::TABLE_PATH, [] { return new Screen; });
    }
    // Signed in and on the lobby, its wallet configuration answered (unless withheld).
    GameLobbyScene* open(QSize window = Stage::BASE_LANDSCAPE, const QStringList& args = {},
                         const std::function<void(DevServer&)>& before = {}, bool answered = true) {
        make_rig(window, args);
        // Runs once the server exists but before sign-in and before the lobby is shown, so
        // scripted or withheld replies are in place for the lobby's first requests.
        if (before) before(*rig().server);
        return show_lobby("lobby_user", answered);
    }
    // Returns null when sign-in fails, so callers verify the pointer before using it. The balance
    // it sets is 1000 U, which clears even the top fallback tier: 10 U x 24 x 4 = 960 U. Tests
    // that need a dimmed card lower it later.
    GameLobbyScene* show_lobby(const std::string& account = "lobby_user", bool answered = true) {
        if (!rig().sign_in(account)) return nullptr;
        // What the hall's profile request would have left.
        rig().session().available_micro = 1'000'000'000;
        // Counted before the lobby is shown, so the wait below ends on a reply to this opening and
        // not on one logged earlier.
        const int before = frames_out(QStringLiteral("WalletConfigResp"));
        rig().show(GameLobbyScene::PATH);
        if (answered) rig().pump([&] { return frames_out(QStringLiteral("WalletConfigResp")) > before; });
        rig().settle(5);
        return rig().current<GameLobbyScene>();
    }
    // Directions in the log are the server's: "out" is a frame it sent, "in" one it received.
    [[nodiscard]] int frames_out(const QString& name) const {
        int n = 0;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("out") && e.name == name) ++n;
        return n;
    }
    // Gives an empty string while there is no current screen, so a condition polled during a
    // change of scene is simply false.
    [[nodiscard]] QString path() const { return _rig->host().current() ? _rig->host().current()->path() : QString(); }
    [[nodiscard]] QStringList names(GameLobbyScene* lobby) const {
        QStringList out;
        for (TierCard* c : lobby->cards()) out << text_of(c, QStringLiteral("Name"));
        return out;
    }
    // Replaces the tiers the server will send. The list is cleared first because
    // add_base_tiers_micro appends. Call it between make_rig and show_lobby, or the lobby will
    // already have its answer.
    void set_config(const QList<qint64>& tiers, int mult) {
        RespWalletConfig& cfg = rig().server->wallet().mutable_config();
        cfg.clear_base_tiers_micro();
        for (qint64 t : tiers) cfg.add_base_tiers_micro(t);
        cfg.set_round_cap_mult(mult);
    }
    // The room list the server answers with, from now on.
    void serve_rooms(std::shared_ptr<QList<RoomInfo>> rooms) {
        // The handler keeps a plain pointer to the server, which the rig owns. It shares the room
        // list with the test, so a change the test makes to the list afterwards appears in the
        // next reply.
        DevServer* server = rig().server.get();
        server->handle(Cmd::ROOM_LIST_REQ, [server, rooms](DevServer::Conn& c, const auto&) {
            RespRoomList resp;
            resp.set_ret(SUCCESS);
            for (const RoomInfo& r : *rooms) *resp.add_rooms() = r;
            server->respond(c, Cmd::ROOM_LIST_REQ, resp);
        });
    }
    // A room made by another player, who stays in it; the session is then theirs.
    QString room_by(const std::string& owner, const QString& password = {}) {
        // Returns an empty id when sign-in, the wait or the creation fails, so callers check for
        // that. The following show_lobby signs in as somebody else and so meets the room as an
        // outsider.
        if (!rig().sign_in(owner)) return {};
        RoomActions::Created made;
        bool done = false;
        // The task writes its result through pointers to made and done. It is declared after them
        // and is therefore destroyed before them, also on an early return.
        auto t = store(RoomActions::create(std_opts(100'000), {}, password), &made, &done);
        if (!rig().pump([&] { return done; }) || made.ret != SUCCESS) return {};
        return made.room_id;
    }
    void type(GameLobbyScene* lobby, const QString& keys) {
        // Maps "<" to the 删除 key and other characters to the key of that name, then clicks them
        // for real. The keypad must be open. A character without a key has no button to find.
        for (QChar k : keys) {
            const QString name = k == u'<' ? QStringLiteral("Key删除") : QStringLiteral("Key") + k;
            click(rig(), Nodes::find<Button>(lobby->keypad(), name));
        }
    }
    // A failing QVERIFY here returns from this helper alone. QtTest still records the failure, but
    // the calling test goes on.
    void shoot(const QString& name) { QVERIFY(rig().shoot(name, 3, true)); }

private Q_SLOTS:
    // QtTest calls this after each test and each data row, also when a check failed half way. The
    // rig goes first, so its scenes are gone when the sound state is reset.
    void cleanup() {
        _rig.reset();
        Sfx::reset();
    }

    // The first opening in the process, the configuration refused or unanswered.
    void failed_configuration_keeps_the_fallback_data() {
        // QtTest runs the slots in the order of their declaration, so this pair has to stay ahead
        // of the other tests to be the first opening.
        QTest::addColumn<bool>("answered");
        QTest::newRow("refused") << true;
        QTest::newRow("no answer") << false;
    }
    void failed_configuration_keeps_the_fallback() {
        QFETCH(bool, answered);
        GameLobbyScene* lobby = open(Stage::BASE_LANDSCAPE, {}, [answered](DevServer& s) {
            // The refused row gets an error reply, the other gets none. That is why answered is
            // also passed on to open(): waiting there for a withheld reply would be in vain.
            if (answered) s.script_ret(Cmd::WALLET_CONFIG_RESP, SYSTEM_ERROR);
            else s.withhold_next(Cmd::WALLET_CONFIG_RESP);
        }, answered);
        QVERIFY(lobby);
        const QString warning = QStringLiteral("底注档位拉取失败，先用默认档位");
        if (!answered) {
            // With no reply, the warning must not appear before the request has timed out. The
            // cards are up in the meantime.
            QVERIFY(!rig().has_toast(warning, "warn"));
            rig().run(Net::REQUEST_TIMEOUT);
        }
        QVERIFY(rig().pump([&] { return rig().has_toast(warning, "warn"); }));
        QCOMPARE(names(lobby), FIVE_NAMES);
        QStringList bases;
        for (TierCard* c : lobby->cards()) bases << text_of(c, QStringLiteral("Base"));
        QCOMPARE(bases, (QStringList{"底注 0.1 U", "底注 0.5 U", "底注 1 U", "底注 5 U", "底注 10 U"}));
        // The entry is base x round cap multiple x 4 rounds: 0.1 U x 24 x 4 = 9.60 U.
        QCOMPARE(text_of(lobby->cards().first(), QStringLiteral("Entry")), QStringLiteral("入场 ≥ 9.60 U"));
        QCOMPARE(rig().session().cache.base_tiers(), FALLBACK);
        QCOMPARE(rig().session().cache.round_cap_mult(), 24);
        QCOMPARE(rig().session().cache.table_back_scene(), GameLobbyScene::PATH);
    }

    void configuration_replies_data() {
        QTest::addColumn<QList<qint64>>("tiers");
        QTest::addColumn<int>("mult");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("first_entry");
        QTest::addColumn<int>("mult_used");
        // The multiple of 50 comes with an empty list and is dropped along with it. Had it been
        // used, the first entry would read 20.00 U.
        QTest::newRow("empty list: nothing changes")
            << QList<qint64>{} << 50 << FIVE_NAMES << QStringLiteral("入场 ≥ 9.60 U") << 24;
        // Taken literally, a multiple of 0 would make every entry 0. Read as 1 it gives 1 U x 1 x
        // 4 = 4.00 U.
        QTest::newRow("multiple 0 reads as 1")
            << QList<qint64>{1'000'000, 2'000'000} << 0 << QStringList{"新手场", "普通场"}
            << QStringLiteral("入场 ≥ 4.00 U") << 1;
        // Names go by position and not by amount, so three tiers take the first three names. The
        // first entry is 0.2 U x 10 x 4 = 8.00 U.
        QTest::newRow("server's list and multiple")
            << QList<qint64>{200'000, 2'000'000, 20'000'000} << 10 << QStringList{"新手场", "普通场", "高手场"}
            << QStringLiteral("入场 ≥ 8.00 U") << 10;
        // There are five names, so the sixth card is named after its base, 20 U.
        QTest::newRow("a sixth tier")
            << QList<qint64>{100'000, 500'000, 1'000'000, 5'000'000, 10'000'000, 20'000'000} << 24
            << QStringList{"新手场", "普通场", "高手场", "专家场", "大师场", "20 U 场"} << QStringLiteral("入场 ≥ 9.60 U")
            << 24;
    }
    void configuration_replies() {
        QFETCH(QList<qint64>, tiers);
        QFETCH(int, mult);
        QFETCH(QStringList, shown);
        QFETCH(QString, first_entry);
        QFETCH(int, mult_used);
        // The rig is made separately here, because the configuration must be in the server before
        // the lobby asks for it.
        make_rig();
        set_config(tiers, mult);
        GameLobbyScene* lobby = show_lobby();
        QVERIFY(lobby);
        QCOMPARE(names(lobby), shown);
        QCOMPARE(text_of(lobby->cards().first(), QStringLiteral("Entry")), first_entry);
        QCOMPARE(lobby->round_cap(), mult_used);
        QCOMPARE(rig().session().cache.round_cap_mult(), mult_used);
        // An empty reply must not wipe the cached tiers. A filled one replaces them whole.
        QCOMPARE(rig().session().cache.base_tiers(), tiers.isEmpty() ? FALLBACK : tiers);
        QVERIFY(rig().toasts().isEmpty());
        // Beyond the fifth, a tier looks like the fifth.
        TierCard* last = lobby->cards().last();
        // The last card shows as many tiles as its position, up to five: three tiers end in a card
        // with 3 tiles, six tiers in one with 5.
        QCOMPARE(last->tiles().size(), std::min<int>(int(shown.size()), 5));
        // The index is capped at 4, so a sixth tier takes the fifth colour and the lookup stays
        // inside the table.
        QCOMPARE(last->face()->current_style().bg.rgb(),
                 MatchTier::COLORS[size_t(std::min<int>(int(shown.size()) - 1, 4))]);
    }

    void balance_threshold_data() {
        QTest::addColumn<qint64>("below");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qreal>("opacity");
        // The comparison includes equality: a balance of exactly 96'000'000 is enough.
        QTest::newRow("exactly the entry") << qint64(0) << QStringLiteral("入场 ≥ 96.00 U") << 1.0;
        // A single millionth less dims the card and changes its line. The amount shown is still
        // the entry needed, not the player's balance.
        QTest::newRow("one micro short") << qint64(1) << QStringLiteral("余额不足 96.00 U") << TierCard::SHORT_ALPHA;
    }
    void balance_threshold() {
        QFETCH(qint64, below);
        QFETCH(QString, entry);
        QFETCH(qreal, opacity);
        GameLobbyScene* lobby = open();
        QVERIFY(lobby);
        // The third tier: 1 U x 24 x 4.
        TierCard* card = lobby->cards().at(2);
        // The new balance goes into the session and the signal carries an empty notice, so the
        // cards and the Balance button must read the session when the signal comes.
        rig().session().available_micro = 96'000'000 - below;
        Q_EMIT rig().bus().wallet_changed(NtfWalletChanged());
        QCOMPARE(text_of(card, QStringLiteral("Entry")), entry);
        QVERIFY(qAbs(card->opacity() - opacity) < 0.005);
        QCOMPARE(rig().find<Button>("Balance")->text(), Money::fmt(96'000'000 - below));
        // Either way the card opens its room list.
        click(rig(), card);
        // A dimmed card still answers a press. The tier travels to the room list through the
        // session cache, and the empty auto mode means that no automatic action is asked for.
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::ROOM_LIST_PATH; }));
        QCOMPARE(rig().session().cache.room_list_base(), 1'000'000);
        QCOMPARE(rig().session().cache.room_list_auto(), QString());
    }

    void counts_by_base() {
        make_rig();
        // The first tier has two rooms with 2 and 4 players, one waiting and one playing, hence "2
        // 间房 · 6 人". The room at 300'000 matches none of the fallback bases.
        auto rooms = std::make_shared<QList<RoomInfo>>(QList<RoomInfo>{
            room_at("100001", 100'000, 2), room_at("100002", 100'000, 4, RS_PLAYING),
            room_at("100003", 1'000'000, 4), room_at("100004", 300'000, 3)});
        serve_rooms(rooms);
        GameLobbyScene* lobby = show_lobby();
        QVERIFY(lobby);
        const auto count_lines = [&] {
            QStringList out;
            for (TierCard* c : lobby->cards()) out << text_of(c, QStringLiteral("Count"));
            return out;
        };
        const QString none = QStringLiteral("还没人开房，进去开一间");
        // show_lobby waits for the wallet configuration but not for the room list. The counts are
        // therefore polled until the first card drops its empty text.
        QVERIFY(rig().pump([&] { return count_lines().first() != none; }));
        // Every state counts; a base of no tier is shown nowhere.
        QCOMPARE(count_lines(), (QStringList{"2 间房 · 6 人在玩", none, "1 间房 · 4 人在玩", none, none}));

        // Five seconds later the counts are fetched again.
        rooms->removeFirst();
        // Room 100001 has left the shared list, so the first tier is down to room 100002 with its
        // 4 players.
        rig().run(GameLobbyScene::ROOM_REFRESH_SEC);
        QVERIFY(rig().pump([&] { return count_lines().first() == QStringLiteral("1 间房 · 4 人在玩"); }));

        // A fetch that fails keeps them, silently.
        const int asked = rig().frames_in(QStringLiteral("RoomListReq"));
        rig().server->script_ret(Cmd::ROOM_LIST_RESP, SYSTEM_ERROR);
        // Emptied as well, so if the old count still stands it can't have come from another
        // successful fetch.
        rooms->clear();
        rig().run(GameLobbyScene::ROOM_REFRESH_SEC);
        // asked is the number of requests before the refresh. More replies than that means the
        // refused one has been sent.
        QVERIFY(rig().pump([&] { return frames_out(QStringLiteral("RoomListResp")) > asked; }));
        // Sent by the server isn't yet handled by the lobby. These rounds let a wrong update or a
        // toast show up before the checks.
        rig().settle(5);
        QCOMPARE(count_lines().first(), QStringLiteral("1 间房 · 4 人在玩"));
        QVERIFY(rig().toasts().isEmpty());
    }

    void one_count_fetch_at_a_time() {
        // The reply is withheld before the lobby opens, so it is the very first fetch that hangs.
        GameLobbyScene* lobby = open(Stage::BASE_LANDSCAPE, {},
                                     [](DevServer& s) { s.withhold_next(Cmd::ROOM_LIST_RESP); });
        QVERIFY(lobby);
        QCOMPARE(rig().frames_in(QStringLiteral("RoomListReq")), 1);
        // The refresh comes while the first fetch is out: nothing is sent.
        rig().run(GameLobbyScene::ROOM_REFRESH_SEC + 0.5);
        rig().settle(3);
        // Still fetching after a full refresh period: this flag is what keeps the tick from
        // sending a second request on top of the first.
        QVERIFY(lobby->fetching());
        QCOMPARE(rig().frames_in(QStringLiteral("RoomListReq")), 1);
        // Once it has timed out, the next tick asks again.
        rig().run(GameLobbyScene::ROOM_REFRESH_SEC);
        // By now about 10.5 s have passed with a 5 s refresh, which takes in the second tick. The
        // total of 2 shows that the skipped tick wasn't made up for.
        QVERIFY(rig().pump([&] { return rig().frames_in(QStringLiteral("RoomListReq")) == 2; }));
        QVERIFY(rig().toasts().isEmpty());
    }

    void friend_bar_docking_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("tiers");
        QTest::addColumn<bool>("in_cell");
        // Portrait has two columns, so five cards leave the sixth cell free for the bar. Four
        // cards fill their rows, and in landscape all five share one row, so the bar then goes
        // below the grid.
        QTest::newRow("portrait, five tiers") << Stage::BASE_PORTRAIT << 5 << true;
        QTest::newRow("portrait, four tiers") << Stage::BASE_PORTRAIT << 4 << false;
        QTest::newRow("landscape, five tiers") << Stage::BASE_LANDSCAPE << 5 << false;
    }
    void friend_bar_docking() {
        QFETCH(QSize, window);
        QFETCH(int, tiers);
        QFETCH(bool, in_cell);
        make_rig(window);
        // Takes the first tiers of the fallback list: 4 leaves out 10 U.
        set_config(FALLBACK.mid(0, tiers), 24);
        GameLobbyScene* lobby = show_lobby();
        QVERIFY(lobby);
        QCOMPARE(lobby->cards().size(), tiers);
        FriendBar* bar = lobby->friend_bar();
        auto* grid = rig().find("Tiers");
        QCOMPARE(bar->parentItem(), in_cell ? static_cast<QGraphicsItem*>(grid) : rig().find("Body"));
        QCOMPARE(bar->docked_in_cell(), in_cell);
        // The bar's second line depends on its place too, with one text for the cell and another
        // for the full width.
        QCOMPARE(text_of(bar, QStringLiteral("FriendSub")), in_cell ? FriendBar::SUB_CELL : FriendBar::SUB_WIDE);
        const auto rect = [](QGraphicsWidget* w) { return w->mapRectToScene(w->rect()); };
        // This is the last card, whichever number that is. It is the fifth in the one row that
        // uses it.
        const QRectF fifth = rect(lobby->cards().at(tiers - 1));
        if (in_cell) {
            // Level with the fifth card, in the other column.
            QCOMPARE(rect(bar).top(), fifth.top());
            QVERIFY(rect(bar).left() > fifth.right());
        } else {
            QVERIFY(rect(bar).top() >= rect(grid).bottom());
        }
        // Checked for both places: wherever the bar sits, it must not cover a card.
        for (TierCard* c : lobby->cards()) QVERIFY(!rect(c).intersects(rect(bar)));
    }

    void layout_by_window_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("per_row");
        QTest::addColumn<bool>("fans");
        QTest::addColumn<bool>("balance");
        QTest::newRow("wide landscape") << Stage::BASE_LANDSCAPE << 5 << true << true;
        // Still landscape, so the fans stay, but with three cards to a row the five cards take two
        // rows.
        QTest::newRow("narrow landscape") << QSize(1024, 768) << 3 << true << true;
        QTest::newRow("portrait") << Stage::BASE_PORTRAIT << 2 << false << true;
        // The balance is what gives way in a narrow window. The two columns remain.
        QTest::newRow("narrow portrait") << QSize(400, 854) << 2 << false << false;
    }
    void layout_by_window() {
        QFETCH(QSize, window);
        QFETCH(int, per_row);
        QFETCH(bool, fans);
        QFETCH(bool, balance);
        GameLobbyScene* lobby = open(window);
        QVERIFY(lobby);
        const QList<TierCard*> cards = lobby->cards();
        const auto top = [](QGraphicsWidget* w) { return w->mapToScene(QPointF()).y(); };
        int first_row = 0;
        // Counts the cards that sit level with the first one: five cards at three to a row give 3.
        // The fuzzy comparison absorbs rounding from the scene mapping.
        for (TierCard* c : cards) first_row += qFuzzyCompare(top(c), top(cards.first())) ? 1 : 0;
        QCOMPARE(first_row, per_row);
        for (TierCard* c : cards) QCOMPARE(Nodes::find(c, QStringLiteral("Fan"))->isVisible(), fans);
        QCOMPARE(rig().find("Balance")->isVisible(), balance);
        auto* row = rig().find<BoxContainer>("Row");
        QCOMPARE(row->box_layout()->orientation(), fans ? Qt::Horizontal : Qt::Vertical);
    }

    void keypad_keys_data() {
        QTest::addColumn<QString>("keys");  // "<" is 删除
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("can_join");
        // Missing digits show as dots, and a gap follows the third place. Joining needs all six
        // digits.
        QTest::newRow("five digits") << "12345" << "12345" << QStringLiteral("123 45·") << false;
        // The extra digit is dropped and doesn't push out an earlier one.
        QTest::newRow("a seventh digit is ignored") << "1234567" << "123456" << "123 456" << true;
        QTest::newRow("删除 on an empty number") << "<" << "" << QStringLiteral("··· ···") << false;
        QTest::newRow("删除 takes the last digit") << "908<" << "90" << QStringLiteral("90· ···") << false;
    }
    void keypad_keys() {
        QFETCH(QString, keys);
        QFETCH(QString, code);
        QFETCH(QString, display);
        QFETCH(bool, can_join);
        GameLobbyScene* lobby = open();
        QVERIFY(lobby);
        click(rig(), rig().find("RoomCode"));
        // The keypad must be shown and laid out before type() clicks on the centres of its keys.
        rig().settle(3);
        Keypad* pad = lobby->keypad();
        QVERIFY(pad->isVisible());
        type(lobby, keys);
        QCOMPARE(pad->code(), code);
        QCOMPARE(text_of(pad, QStringLiteral("PadDisplay")), display);
        QCOMPARE(!pad->join_button()->is_disabled(), can_join);
        // Closing keeps the number; only the next opening clears it.
        click(rig(), rig().find("PadClose"));
        rig().settle(3);
        QVERIFY(!pad->isVisible());
        QCOMPARE(pad->code(), code);
        click(rig(), rig().find("RoomCode"));
        rig().settle(3);
        QCOMPARE(pad->code(), QString());
        QVERIFY(pad->join_button()->is_disabled());
        // A press on the dim layer hides it too.
        QTest::mouseClick(rig().stage().viewport(), Qt::LeftButton, {}, QPoint(6, 6));
        rig().settle(3);
        QVERIFY(!pad->isVisible());
        QCOMPARE(path(), GameLobbyScene::PATH);
    }

    void refused_number_brings_the_keypad_back() {
        GameLobbyScene* lobby = open();
        QVERIFY(lobby);
        click(rig(), rig().find("RoomCode"));
        rig().settle(3);
        type(lobby, "999999");
        // It goes while the join is under way and comes back with the refusal, which a slow
        // machine may bring within the frame of the press.
        QSignalSpy shown(lobby->keypad(), &QGraphicsObject::visibleChanged);
        click(rig(), lobby->keypad()->join_button());
        // The spy was set up after the keypad had opened, so two changes mean hidden and shown
        // again. Checking visibility alone would pass at once, before the join had even begun.
        QVERIFY(rig().pump([&] { return shown.size() >= 2 && lobby->keypad()->isVisible(); }));
        QVERIFY(rig().has_toast(QStringLiteral("加入失败：%1").arg(RetText::of(ROOM_NOT_FOUND)), "warn"));
        // The number is kept for correction, unlike an opening through the RoomCode button, which
        // clears it.
        QCOMPARE(lobby->keypad()->code(), QStringLiteral("999999"));
        QCOMPARE(path(), GameLobbyScene::PATH);
    }

    void number_joined_enters_the_table() {
        make_rig();
        // The owner makes the room and stays in it. Only then does the second account sign in, in
        // the same rig, so the join goes to a room that exists.
        const QString id = room_by("keypad_owner");
        QVERIFY(!id.isEmpty());
        GameLobbyScene* lobby = show_lobby("keypad_joiner");
        QVERIFY(lobby);
        click(rig(), rig().find("RoomCode"));
        rig().settle(3);
        type(lobby, id);
        click(rig(), lobby->keypad()->join_button());
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::TABLE_PATH; }));
        // Joining by number also records the room among the friend rooms in the session cache.
        QVERIFY(rig().session().cache.friend_rooms().contains(id));
    }

    // A room made elsewhere in this session reaches the lobby as a room notice.
    void room_notice_enters_the_table() {
        GameLobbyScene* lobby = open();
        QVERIFY(lobby);
        RoomActions::Created made;
        bool done = false;
        auto t = store(RoomActions::create(std_opts(100'000)), &made, &done);
        QVERIFY(rig().pump([&] { return done; }));
        QCOMPARE(made.ret, int(SUCCESS));
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::TABLE_PATH; }));
    }

    void back_key_closes_in_order() {
        GameLobbyScene* lobby = open();
        QVERIFY(lobby);
        click(rig(), rig().find("Create"));
        rig().settle(3);
        QVERIFY(lobby->dialog()->is_open());
        // Opened by a direct call, on top of the dialog. With the PIN pad below there are three
        // layers, and the back key must take them away in reverse order, one for each press.
        lobby->open_keypad();
        // A cancelled PIN pad answers with an empty string, so the starting text has to be
        // something else to tell "cancelled" from "no answer yet".
        QString answer = QStringLiteral("unanswered");
        bool asked = false;
        auto t = store(PinPad::ask(lobby, QStringLiteral("输入房间密码"), QString()), &answer, &asked);
        rig().settle(3);

        rig().ui().go_back();
        // The PIN pad's answer comes through a task, so it is pumped for. The two checks after it
        // show that this press went no further than the pad.
        QVERIFY(rig().pump([&] { return asked; }));
        QCOMPARE(answer, QString());
        QVERIFY(lobby->keypad()->isVisible());
        QVERIFY(lobby->dialog()->is_open());

        rig().ui().go_back();
        QVERIFY(!lobby->keypad()->isVisible());
        QVERIFY(lobby->dialog()->is_open());

        rig().ui().go_back();
        QVERIFY(!lobby->dialog()->is_open());
        QCOMPARE(path(), GameLobbyScene::PATH);

        rig().ui().go_back();
        // With nothing left open, the fourth press leaves the lobby for the hall.
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::HALL_PATH; }));
    }

    // A friend room of a base the player picks among the tiers, and the table once it is made.
    void friend_room_from_the_bar() {
        GameLobbyScene* lobby = open();
        QVERIFY(lobby);
        click(rig(), rig().find("Create"));
        rig().settle(3);
        CreateRoomDialog* dialog = lobby->dialog();
        QVERIFY(dialog->is_open());
        QCOMPARE(text_of(dialog, QStringLiteral("SheetTitle")), QStringLiteral("创建好友房"));
        // No tier was chosen beforehand, so the chip is hidden and the row of bases is offered,
        // with one button for each tier and the first one selected.
        QVERIFY(!Nodes::find(dialog, QStringLiteral("TierChip"))->isVisible());
        auto* base = Nodes::find<Segmented>(dialog, QStringLiteral("Base"));
        QVERIFY(base->isVisible());
        QCOMPARE(base->buttons().size(), FALLBACK.size());
        QCOMPARE(dialog->base_in_use(), FALLBACK.first());
        // Four rounds freeze the first tier's entry.
        QCOMPARE(text_of(dialog, QStringLiteral("FreezeAmount")), Money::fmt(lobby->entry_of(FALLBACK.first())));
        // Taken before confirm(), because the sheet closes on the way to the table.
        shoot(QStringLiteral("game_lobby_dialog_1280x720"));

        dialog->confirm();
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::TABLE_PATH; }));
        QVERIFY(!dialog->is_open());
        QVERIFY(rig().session().in_room());
        // Like a room joined by number, one created here is entered among the friend rooms, under
        // the id the server gave it.
        QVERIFY(rig().session().cache.friend_rooms().contains(QString::fromStdString(rig().session().room()->room_id())));
    }

    // The table screen goes back where the lobby told it to.
    void table_returns_to_the_lobby() {
        make_rig(Stage::BASE_LANDSCAPE, {}, true);
        // As the hall leaves it when a game is chosen.
        rig().session().cache.set_game_id(QStringLiteral("wenshan_fanji"));
        GameLobbyScene* lobby = show_lobby();
        QVERIFY(lobby);
        click(rig(), rig().find("Create"));
        rig().settle(3);
        lobby->dialog()->confirm();
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::TABLE_PATH; }));
        auto* leave = rig().find<Button>("WaitLeave");
        // The button is looked up again in each round: the table may be current before the button
        // exists or is shown, so the first lookup can be null.
        QVERIFY(rig().pump([&] { return (leave = rig().find<Button>("WaitLeave")) && Nodes::shown(leave); }));
        Q_EMIT leave->clicked();
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::PATH; }));
        // Being back on the lobby isn't enough. The session must have left the room as well.
        QVERIFY(!rig().session().in_room());
    }

    void automation_creates_a_friend_room() {
        GameLobbyScene* lobby = open(Stage::BASE_LANDSCAPE, {"--auto-create=3"});
        QVERIFY(lobby);
        // The automation waits AUTO_DELAY after the lobby opens, so time is moved just past it.
        rig().run(GameLobbyScene::AUTO_DELAY + 0.1);
        rig().settle(3);
        CreateRoomDialog* dialog = lobby->dialog();
        QVERIFY(dialog->is_open());
        QCOMPARE(Nodes::find<Segmented>(dialog, QStringLiteral("Players"))->value().toInt(), 3);
        // The sheet is open with its players chosen, but nothing has been sent. Confirming is a
        // later step of its own.
        QCOMPARE(rig().frames_in(QStringLiteral("CreateRoomReq")), 0);
        // The sheet's picture first, then the room.
        rig().run(0.7);
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::TABLE_PATH; }));
        QCOMPARE(rig().frames_in(QStringLiteral("CreateRoomReq")), 1);
        // Reads the logged request, to prove that the 3 from the argument reached the server and
        // not just the sheet. The count of 1 above guarantees that there is a request to look at.
        for (const auto& e : rig().server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("CreateRoomReq")) {
                const QJsonObject opts = QJsonDocument::fromJson(e.body.toUtf8()).object().value("options").toObject();
                QCOMPARE(opts.value("player_count").toInt(), 3);
            }
    }

    void automation_opens_the_room_list_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<QString>("mode");
        // Tiers are counted from 0, so 1 means the second base, 0.5 U.
        QTest::newRow("tier") << QStringList{"--auto-tier=1"} << qint64(500'000) << "quick";
        // An index past the end is held at the last tier, here 10 U.
        QTest::newRow("tier past the last") << QStringList{"--auto-tier=9"} << qint64(10'000'000) << "quick";
        // Without --auto-roomlist the first tier is used.
        QTest::newRow("create room") << QStringList{"--auto-create-room=4"} << qint64(100'000) << "create";
        // Given together, --auto-roomlist chooses the tier, index 2 being 1 U, while the mode
        // stays "create".
        QTest::newRow("create room in a tier")
            << QStringList{"--auto-create-room=2:1234", "--auto-roomlist=2"} << qint64(1'000'000) << "create";
        // On its own this just opens the list of the fourth tier. The mode stays empty.
        QTest::newRow("room list") << QStringList{"--auto-roomlist=3"} << qint64(5'000'000) << "";
    }
    void automation_opens_the_room_list() {
        QFETCH(QStringList, args);
        QFETCH(qint64, base);
        QFETCH(QString, mode);
        GameLobbyScene* lobby = open(Stage::BASE_LANDSCAPE, args);
        QVERIFY(lobby);
        // Stops 0.3 s short of the delay to show that nothing happens early. The 0.4 s below then
        // end 0.1 s past it.
        rig().run(GameLobbyScene::AUTO_DELAY - 0.3);
        rig().settle(3);
        QCOMPARE(path(), GameLobbyScene::PATH);
        rig().run(0.4);
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::ROOM_LIST_PATH; }));
        QCOMPARE(rig().session().cache.room_list_base(), base);
        QCOMPARE(rig().session().cache.room_list_auto(), mode);
    }

    void automation_joins_by_number() {
        make_rig();
        const QString id = room_by("auto_owner");
        QVERIFY(!id.isEmpty());
        // The number is known only once the room exists, so the arguments are set here and not
        // through make_rig. The server's address has to go along with it.
        AppConfig::set_args_for_tests(QStringList{"--server=" + rig().server->url(), "--auto-join=" + id});
        GameLobbyScene* lobby = show_lobby("auto_joiner");
        QVERIFY(lobby);
        rig().run(GameLobbyScene::AUTO_DELAY + 0.1);
        QVERIFY(rig().pump([&] { return path() == GameLobbyScene::TABLE_PATH; }));
        // One request in all: the automation must not join again while the first join is under
        // way.
        QCOMPARE(rig().frames_in(QStringLiteral("JoinRoomReq")), 1);
    }

    // Hover lifts, the keypad, a dimmed card and new counts leave no stale pixels behind.
    void repaints_match_a_full_repaint() {
        make_rig(QSize(1000, 600));
        auto rooms = std::make_shared<QList<RoomInfo>>();
        serve_rooms(rooms);
        GameLobbyScene* lobby = show_lobby();
        QVERIFY(lobby);
        rig().settle(5);
        // The untouched lobby has to match first, so that a later difference can be put down to
        // the step just before it.
        QCOMPARE(stale_pixels(rig().stage()), 0);
        // Moves the pointer onto the widget and lets 0.3 s pass, so that the hover lift has moved
        // before the pixels are compared.
        const auto point_at = [&](QGraphicsWidget* w) {
            QTest::mouseMove(rig().stage().viewport(), rig().stage().mapFromScene(w->mapToScene(w->rect().center())));
            rig().run(0.3);
        };
        point_at(lobby->cards().at(0));
        QCOMPARE(stale_pixels(rig().stage()), 0);
        // Moving on to the second card covers two repaints at once: the first card going down and
        // the second one rising.
        point_at(lobby->cards().at(1));
        QCOMPARE(stale_pixels(rig().stage()), 0);
        // 10 U still covers the first tier's 9.60 U but not the second's 48 U, so the other cards
        // dim and must be repainted.
        rig().session().available_micro = 10'000'000;
        Q_EMIT rig().bus().wallet_changed(NtfWalletChanged());
        QCOMPARE(stale_pixels(rig().stage()), 0);
        *rooms << room_at("100001", 100'000, 3);
        rig().run(GameLobbyScene::ROOM_REFRESH_SEC);
        // Waits for the new count, so that the comparison below covers the changed line and not
        // the old one.
        QVERIFY(rig().pump([&] { return text_of(lobby->cards().first(), "Count") == "1 间房 · 3 人在玩"; }));
        QCOMPARE(stale_pixels(rig().stage()), 0);
        click(rig(), rig().find("RoomCode"));
        rig().settle(3);
        QCOMPARE(stale_pixels(rig().stage()), 0);
        type(lobby, "12");
        QCOMPARE(stale_pixels(rig().stage()), 0);
        click(rig(), rig().find("PadClose"));
        rig().settle(3);
        QCOMPARE(stale_pixels(rig().stage()), 0);
    }

    void lobby_pictures_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("shot");
        QTest::newRow("landscape") << Stage::BASE_LANDSCAPE << QStringLiteral("文山翻鸡") << "game_lobby_1280x720";
        QTest::newRow("portrait") << Stage::BASE_PORTRAIT << QStringLiteral("文山翻鸡") << "game_lobby_480x854";
        // A long name widens the title where room is scarcest, between the back button and the
        // balance in portrait.
        QTest::newRow("portrait, a long name")
            << Stage::BASE_PORTRAIT << QStringLiteral("wenshan_fanji_classic") << "game_lobby_long_name_480x854";
    }
    void lobby_pictures() {
        QFETCH(QSize, window);
        QFETCH(QString, game);
        QFETCH(QString, shot);
        make_rig(window);
        serve_rooms(std::make_shared<QList<RoomInfo>>(
            QList<RoomInfo>{room_at("100001", 100'000, 2), room_at("100002", 500'000, 3)}));
        // The title is taken from the session cache, so the name is set before the lobby is shown.
        rig().session().cache.set_game_name(game);
        GameLobbyScene* lobby = show_lobby();
        QVERIFY(lobby);
        // With 30 U the first tier is in reach at 9.60 U and the second isn't at 48 U, so the
        // picture holds both looks of a card.
        rig().session().available_micro = 30'000'000;
        Q_EMIT rig().bus().wallet_changed(NtfWalletChanged());
        // Without this wait the picture could catch the cards before their counts arrive and
        // differ from run to run.
        QVERIFY(rig().pump([&] { return text_of(lobby->cards().first(), "Count") != "还没人开房，进去开一间"; }));
        rig().settle(5);
        const auto rect = [](QGraphicsWidget* w) { return w->mapRectToScene(w->rect()); };
        const QRectF screen = rig().stage().sceneRect();
        auto* plate = rig().find("TitlePlate");
        QCOMPARE(text_of(plate, QStringLiteral("Title")), game);
        QVERIFY(!rect(plate).intersects(rect(rig().find("Back"))));
        // A hidden balance would make the overlap check below meaningless, so it has to be visible
        // first.
        QVERIFY(rig().find("Balance")->isVisible());
        QVERIFY(!rect(plate).intersects(rect(rig().find("Balance"))));
        // Each card must lie wholly inside the scene, so one that is cut off at the edge fails
        // here too.
        for (TierCard* c : lobby->cards()) QVERIFY(screen.contains(rect(c)));
        QVERIFY(screen.contains(rect(lobby->friend_bar())));
        shoot(shot);
        click(rig(), rig().find("RoomCode"));
        type(lobby, "1234");
        // replace() changes shot itself, which is harmless as the first picture has been taken:
        // game_lobby_480x854 becomes game_lobby_keypad_480x854.
        shoot(shot.replace(QStringLiteral("game_lobby_"), QStringLiteral("game_lobby_keypad_")));
    }
};

// As the class is defined in this .cpp file, its moc output is included below it.
QTEST_MAIN(GameLobbyTest)
#include "game_lobby_test.moc"
