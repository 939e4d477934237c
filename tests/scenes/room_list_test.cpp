// The room list against an in-process dev server holding rooms of every kind: rows kept by
// their signature and moved with the server's order, the empty and error states, the refresh
// timer, row joins, quick join with its candidates and balance check, the back key, the seat
// dots, and pictures of each state.
#include "core/match_tier.h"
#include "core/money.h"
#include "devserver/lobby.h"
#include "devserver/room.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/lobby/create_room_dialog.h"
#include "scenes/lobby/pin_pad.h"
#include "scenes/lobby/room_list_scene.h"
#include "scenes/lobby/room_actions.h"
#include "scenes/lobby/room_pick.h"
#include "scenes/lobby/room_row.h"
#include "scenes/lobby/seat_dots.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/paint_cache.h"
#include "stage/theme_keys.h"
#include "support/fake_ws.h"
#include "ui/overlay/confirm_card.h"
#include "ui/screens/screen_registry.h"
#include "ui/sound/sfx.h"
#include "ui/theme/palette.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>

#include <map>

using namespace mahjong;

namespace {

const std::string GAME = "wenshan_fanji";
// In micro-units: 100'000 is 0.1 U, the first tier.
constexpr qint64 BASE = 100'000;

// The defaults describe the standard room that quick join looks for: four players, four rounds, 15
// s, no penalty. A test overrides just the value it is about.
RoomOptions options(int players = 4, int rounds = 4, int timeout = 15, bool punish = false, qint64 base = BASE,
                    const std::string& ruleset = GAME) {
    RoomOptions o;
    o.set_ruleset(ruleset);
    o.set_player_count(players);
    o.set_rounds(rounds);
    o.set_action_timeout_sec(timeout);
    o.set_punish_discarder(punish);
    o.set_base_micro(base);
    return o;
}

// A room record as the server sends it, with `seated` players in seats 0, 1, ...
RoomInfo info(const RoomOptions& o, int seated, bool locked = false, RoomState state = RS_WAITING) {
    RoomInfo r;
    // The id follows from the number seated: two players give "10002". Records with the same count
    // share an id, so a test that needs to tell them apart has to rename one.
    r.set_room_id("1000" + std::to_string(seated));
    *r.mutable_options() = o;
    r.set_state(state);
    r.set_locked(locked);
    // Seats and user ids run together: seated = 2 puts users 700 and 701 in seats 0 and 1.
    for (int i = 0; i < seated; ++i) {
        PlayerBrief* p = r.add_players();
        p->set_seat(i);
        p->set_user_id(700 + i);
        p->set_nickname("p" + std::to_string(i));
    }
    return r;
}

// Sends a real mouse click through the view, from the widget's centre to scene to viewport
// coordinates. It therefore reaches whatever lies on top at that point, as a player's click would.
void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

}  // namespace

// There is no init here. Tests that need rooms call make_rig, seat the rooms on the server, and
// then open the list, because the first fetch goes out as the scene opens; the other tests leave
// the rig to open(). Qt runs all slots on one object, so members keep their values from test to
// test unless cleanup or the test itself resets them.
class RoomListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    quint64 _next_user = 800001;
    bool _hold_first_list = false;  // the first list never answers, so its wait can be seen

    SceneRig& rig() { return *_rig; }
    Lobby& lobby() { return rig().server->lobby(); }
    RoomListScene* list() { return rig().current<RoomListScene>(); }
    [[nodiscard]] PinPad* pad() const { return Nodes::find<PinPad>(_rig->host().current(), QStringLiteral("PinPad")); }

    // Stand-ins seated in a room that the server lists but nobody plays.
    Room& room(const RoomOptions& o, int seated, const std::string& title = {}, const std::string& password = {},
               RoomState state = RS_WAITING) {
        // Seats are written straight into the lobby's room, without any join request, so
        // joined_ids() holds the joins of the player under test and nothing else. The returned
        // reference lets a test change the room later.
        Room& r = lobby().add_room(o, title, password);
        for (int i = 0; i < seated; ++i) {
            Room::Seat& s = r.seat(i);
            s.user_id = _next_user++;
            // The last two digits name the player: 800001 becomes 玩家1.
            s.nickname = "玩家" + std::to_string(s.user_id % 100);
        }
        r.set_state(state);
        return r;
    }

    // Signs in with that balance and opens the list of base, its first fetch answered.
    RoomListScene* open(qint64 base = BASE, QSize window = Stage::BASE_LANDSCAPE, qint64 balance = 1'000'000'000,
                        const QString& auto_mode = {}, const QStringList& args = {}) {
        // Builds a rig only if the test has not made one; window and args have no effect on a rig
        // that is already there.
        if (!_rig) make_rig(window, false, args);
        if (!rig().sign_in("list_player")) return nullptr;
        // Sets the client's idea of the balance only. The server's account is separate, which
        // quick_join_refused_for_balance uses to make the two disagree.
        rig().session().available_micro = balance;
        SessionCache& cache = rig().session().cache;
        // The cache has to be filled before show(), since the scene takes its game, base and
        // automation from it when it opens.
        cache.set_game_id(QString::fromStdString(GAME));
        cache.set_game_name(QStringLiteral("文山翻鸡"));
        cache.set_base_tiers(SessionCache::FALLBACK_BASE_TIERS);
        // With a multiple of 24 the entry for a standard room is 96 times the base: 100'000 gives
        // 9'600'000, or 9.60 U.
        cache.set_round_cap_mult(24);
        cache.set_room_list_base(base);
        cache.set_room_list_auto(auto_mode);
        // Set before show(), because opening the scene sends the first fetch.
        if (_hold_first_list) rig().server->withhold_next(Cmd::ROOM_LIST_RESP);
        rig().show(RoomListScene::PATH);
        if (_hold_first_list && list()) {
            // The QTest functions are called directly because QVERIFY and QCOMPARE contain a plain
            // return, which does not compile in a function with a result. A failure here is
            // recorded, but open() runs on.
            QTest::qVerify(list()->empty_mode() == RoomListScene::EmptyMode::LOADING, "loading", "", __FILE__, __LINE__);
            QTest::qCompare(text_of("EmptyTitle"), QStringLiteral("正在找房间…"), "title", "", __FILE__, __LINE__);
        }
        RoomListScene* s = list();
        // Waits for the fetch to end, not to succeed, so a refused or unanswered first list still
        // gives the scene, in its error state. Null means that the sign-in, the scene or the wait
        // failed.
        if (!s || !rig().pump([&] { return !s->refreshing(); })) return nullptr;
        rig().settle(3);
        return s;
    }
    // real_table: the table screen itself rather than a stand-in.
    void make_rig(QSize window = Stage::BASE_LANDSCAPE, bool real_table = false, const QStringList& args = {}) {
        _rig = std::make_unique<SceneRig>(args, window);
        // Plain Screens stand in for the neighbours, so a test can see where the list leads by the
        // path alone.
        ScreenRegistry::add(RoomListScene::GAME_LOBBY_PATH, [] { return new Screen; });
        if (!real_table) ScreenRegistry::add(RoomListScene::TABLE_PATH, [] { return new Screen; });
        // Rooms are filled by the tests alone.
        lobby().config().bot_fill_ms = -1;
    }
    // A fetch of the list, after any already out.
    bool refresh_now(bool manual = false) {
        // An earlier fetch has to be over first, since a refresh during a running one sends
        // nothing. The result says that the fetch ended, not that the server agreed to it.
        if (!rig().pump([&] { return !list()->refreshing(); })) return false;
        auto t = list()->refresh(manual);
        const bool ok = rig().pump([&] { return !list()->refreshing(); });
        rig().settle(2);
        return ok;
    }
    // Whether the refresh timer starts a fetch within that time, the clock moved by hand.
    bool refreshes_within(double seconds) {
        // Counts 0.016 s a tick, so 5 s are some 313 ticks. When a fetch starts it is also seen
        // through to its end, which lets calls follow one another and measure from one fetch to
        // the next.
        for (double t = 0; t < seconds; t += 0.016) {
            rig().tick();
            if (list()->refreshing()) return rig().pump([&] { return !list()->refreshing(); });
        }
        return false;
    }
    [[nodiscard]] QString text_of(const QString& name) const {
        auto* l = Nodes::find<Label>(_rig->host().current(), name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    [[nodiscard]] QString row_text(RoomRow* row, const QString& name) const {
        // Accepts a null row, so a row that is gone fails the comparison and does not crash the
        // test.
        auto* l = row ? Nodes::find<Label>(row, name) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Lists the joins in the order sent, the refused ones included.
    [[nodiscard]] QStringList joined_ids() const {
        QStringList out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("JoinRoomReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object().value("room_id").toString();
        return out;
    }
    [[nodiscard]] bool at(const QString& path) const {
        // False also while no screen is current, so it can be polled in the middle of a change of
        // screens.
        return _rig->host().current() && _rig->host().current()->path() == path;
    }
    // QVERIFY leaves only this helper when it fails; the failure is recorded and the calling test
    // goes on.
    void shoot(const QString& name) { QVERIFY(rig().shoot(name, 4, true)); }

private Q_SLOTS:
    void cleanup() {
        _rig.reset();
        // The sound state is static and would otherwise outlive the rig into the next test.
        Sfx::reset();
    }

    // What rebuilds a row and what does not.
    void signature_data() {
        // Each row is one change to a room with two players, and whether it must alter the
        // signature. The nickname, the base and the online mark must not, so a kept row may go on
        // showing an old nickname.
        QTest::addColumn<std::function<void(RoomInfo&)>>("change");
        QTest::addColumn<bool>("rebuilt");
        using C = std::function<void(RoomInfo&)>;
        QTest::newRow("nickname") << C([](RoomInfo& r) { r.mutable_players(0)->set_nickname("new"); }) << false;
        QTest::newRow("base") << C([](RoomInfo& r) { r.mutable_options()->set_base_micro(500'000); }) << false;
        QTest::newRow("online") << C([](RoomInfo& r) { r.mutable_players(0)->set_online(true); }) << false;
        // Index 1 exists because signature() starts from a record with two players.
        QTest::newRow("ready") << C([](RoomInfo& r) { r.mutable_players(1)->set_ready(true); }) << true;
        QTest::newRow("player joins") << C([](RoomInfo& r) {
            PlayerBrief* p = r.add_players();
            p->set_seat(2);
            p->set_user_id(9);
        }) << true;
        // Same seat and same nickname but another user id: the signature tells players apart by
        // id.
        QTest::newRow("player swapped") << C([](RoomInfo& r) { r.mutable_players(1)->set_user_id(42); }) << true;
        QTest::newRow("seat moved") << C([](RoomInfo& r) { r.mutable_players(1)->set_seat(3); }) << true;
        QTest::newRow("state") << C([](RoomInfo& r) { r.set_state(RS_PLAYING); }) << true;
        QTest::newRow("title") << C([](RoomInfo& r) { r.set_title("周末"); }) << true;
        QTest::newRow("locked") << C([](RoomInfo& r) { r.set_locked(true); }) << true;
        QTest::newRow("player count") << C([](RoomInfo& r) { r.mutable_options()->set_player_count(3); }) << true;
        QTest::newRow("rounds") << C([](RoomInfo& r) { r.mutable_options()->set_rounds(8); }) << true;
        QTest::newRow("time-out") << C([](RoomInfo& r) { r.mutable_options()->set_action_timeout_sec(20); }) << true;
        QTest::newRow("penalty") << C([](RoomInfo& r) { r.mutable_options()->set_punish_discarder(true); }) << true;
    }
    void signature() {
        QFETCH(std::function<void(RoomInfo&)>, change);
        QFETCH(bool, rebuilt);
        // Both signatures come from the same record, so any difference is due to the one change.
        const RoomInfo before = info(options(), 2);
        RoomInfo after = before;
        change(after);
        QCOMPARE(RoomPick::signature(after) != RoomPick::signature(before), rebuilt);
    }

    // Only open standard rooms of the game that someone can still sit in.
    void candidates_data() {
        // Each refused row departs from the standard room in the thing its name says; the locked,
        // penalty and playing ones still have two free seats.
        QTest::addColumn<RoomInfo>("room");
        QTest::addColumn<bool>("tried");
        QTest::newRow("standard, waiting") << info(options(), 2) << true;
        QTest::newRow("empty standard") << info(options(), 0) << true;
        // The candidates are not filtered by base; that is left to fetch_rooms, which drops other
        // bases as the list arrives.
        QTest::newRow("another base") << info(options(4, 4, 15, false, 500'000), 1) << true;
        QTest::newRow("locked") << info(options(), 2, true) << false;
        QTest::newRow("discarder penalty") << info(options(4, 4, 15, true), 2) << false;
        QTest::newRow("three players") << info(options(3), 1) << false;
        QTest::newRow("eight rounds") << info(options(4, 8), 1) << false;
        QTest::newRow("20 s") << info(options(4, 4, 20), 1) << false;
        QTest::newRow("another game") << info(options(4, 4, 15, false, BASE, "other"), 1) << false;
        // Four seated of four: still waiting, but with no seat left.
        QTest::newRow("full") << info(options(), 4) << false;
        QTest::newRow("playing") << info(options(), 2, false, RS_PLAYING) << false;
        QTest::newRow("settling") << info(options(), 4, false, RS_SETTLING) << false;
    }
    void candidates() {
        QFETCH(RoomInfo, room);
        QFETCH(bool, tried);
        // A list of one room comes back with one entry or none.
        QCOMPARE(RoomPick::candidates({room}, QString::fromStdString(GAME)).size(), tried ? 1 : 0);
    }

    void candidates_fullest_first() {
        QList<RoomInfo> rooms;
        // Gives the ids 10003, 10001, 10002 and 10002 again; the last is renamed so that the two
        // rooms with two players can be told apart.
        for (int n : {3, 1, 2, 2}) rooms << info(options(), n);
        rooms[3].set_room_id("second-two");
        QStringList ids;
        for (const RoomInfo& r : RoomPick::candidates(rooms, QString::fromStdString(GAME)))
            ids << QString::fromStdString(r.room_id());
        // Fullest first, and rooms equally full keep the order in which they were listed.
        QCOMPARE(ids, (QStringList{"10003", "10002", "second-two", "10001"}));
    }

    void count_text_data() {
        QTest::addColumn<QList<RoomInfo>>("rooms");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<RoomInfo>{} << QStringLiteral("0 间");
        // Three rooms are counted but one can be joined: the second is full at 4 of 4, the third
        // has free seats but is already playing.
        QTest::newRow("one of three waiting")
            << QList<RoomInfo>{info(options(), 1), info(options(), 4), info(options(), 2, false, RS_PLAYING)}
            << QStringLiteral("3 间 · 1 间可加入");
    }
    void count_text() {
        QFETCH(QList<RoomInfo>, rooms);
        QFETCH(QString, text);
        QCOMPARE(RoomPick::count_text(rooms), text);
    }

    // Discs at taken seats, rings at free ones, at the spaced centres.
    void seat_dots_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("seated");
        QTest::newRow("two of four") << 4 << QList<int>{0, 2};
        QTest::newRow("full three") << 3 << QList<int>{0, 1, 2};
        QTest::newRow("empty two") << 2 << QList<int>{};
        // Seats are marked by their index and not filled from the left, so one player in seat 3
        // must leave the first three as rings.
        QTest::newRow("last seat only") << 4 << QList<int>{3};
    }
    void seat_dots() {
        QFETCH(int, total);
        QFETCH(QList<int>, seated);
        SeatDots dots;
        dots.set_total(total);
        dots.set_seated(seated);
        const QSizeF least = dots.effectiveSizeHint(Qt::MinimumSize);
        // One step for each seat less 4 at the end, so the width follows the number of seats, not
        // of players.
        QCOMPARE(least, QSizeF(total * SeatDots::STEP - 4, SeatDots::HEIGHT));
        dots.resize(least);
        QImage img(least.toSize(), QImage::Format_ARGB32_Premultiplied);
        // On a black ground an unpainted pixel stays black, which is what the centre of a free
        // seat has to be.
        img.fill(Qt::black);
        QPainter p(&img);
        dots.paint(&p, nullptr, nullptr);
        // The painter has to be finished with the image before its pixels are read.
        p.end();
        for (int i = 0; i < total; ++i) {
            const QPoint centre(int(SeatDots::FIRST_X + i * SeatDots::STEP), 8);
            const QColor c = img.pixelColor(centre);
            if (seated.contains(i)) QCOMPARE(c, Palette::GOLD);
            else QCOMPARE(c, QColor(Qt::black));
            // A free seat's ring at radius 6 shows through faintly; a disc is gold there too.
            const QColor ring = img.pixelColor(centre + QPoint(6, 0));
            QVERIFY2(ring != QColor(Qt::black), qPrintable(QStringLiteral("seat %1").arg(i)));
        }
    }

    void header_by_tier_data() {
        QTest::addColumn<qint64>("base");
        QTest::addColumn<int>("tier");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("game");
        // The entry in the header is 96 times the base: 0.1 U gives 9.60 U here, 5 U gives 480.00
        // U and 2 U gives 192.00 U in the rows below.
        QTest::newRow("first tier") << qint64(100'000) << 0 << QStringLiteral("新手场") << QStringLiteral("底注 0.1 U")
                                    << QStringLiteral("文山翻鸡 · 标准局入场 ≥ 9.60 U");
        QTest::newRow("fourth tier") << qint64(5'000'000) << 3 << QStringLiteral("专家场") << QStringLiteral("底注 5 U")
                                     << QStringLiteral("文山翻鸡 · 标准局入场 ≥ 480.00 U");
        // A base outside the tiers has index -1 and is named after its amount.
        QTest::newRow("not a tier") << qint64(2'000'000) << -1 << QStringLiteral("2 U 场") << QStringLiteral("底注 2 U")
                                    << QStringLiteral("文山翻鸡 · 标准局入场 ≥ 192.00 U");
    }
    void header_by_tier() {
        QFETCH(qint64, base);
        QFETCH(int, tier);
        QFETCH(QString, name);
        QFETCH(QString, chip);
        QFETCH(QString, game);
        RoomListScene* s = open(base);
        QVERIFY(s);
        QCOMPARE(s->tier_index(), tier);
        QCOMPARE(text_of("TierName"), name);
        QCOMPARE(text_of("BaseChip"), chip);
        QCOMPARE(text_of("GameName"), game);
        // The pill of an unknown base takes the first tier's colour.
        auto* pill = rig().find<Label>("TierName");
        QCOMPARE(pill->theme_style(ThemeKey::NORMAL).bg, QColor(MatchTier::color_of(std::max(0, tier))));
        // The list names itself as the place the table goes back to.
        QCOMPARE(rig().session().cache.table_back_scene(), RoomListScene::PATH);
        QCOMPARE(rig().session().cache.room_list_auto(), QString());
    }

    // Rows are kept while their signature holds, moved with the server's order, and dropped
    // with their room; only rooms that come up later fade in.
    void rows_follow_the_server() {
        make_rig();
        // Runs animations at their full length, so that the fade of a new row can be caught
        // half-way.
        Motion::set_scale(1);
        Room& a = room(options(), 1);
        Room& b = room(options(), 2);
        RoomListScene* s = open();
        QVERIFY(s);
        const QString ida = QString::fromStdString(a.id()), idb = QString::fromStdString(b.id());
        QCOMPARE(s->shown_ids(), (QStringList{ida, idb}));
        // Rows of the first list are there at full opacity; the fade is for later arrivals.
        QCOMPARE(s->row(ida)->opacity(), 1.0);
        // QPointer turns null when its row is deleted, so the test can tell a kept row from a
        // rebuilt one without touching freed memory.
        QPointer<RoomRow> row_a = s->row(ida), row_b = s->row(idb);
        const QString name_b = row_text(row_b, "Players");

        // A nickname alone keeps the row and what it shows.
        b.seat(0).nickname = "改名了";
        QVERIFY(refresh_now());
        // The same object, not just an equal one: the signature was unchanged.
        QCOMPARE(s->row(idb), row_b.data());
        // The kept row still shows the old nickname, as nothing rebuilt it.
        QCOMPARE(row_text(row_b, "Players"), name_b);

        // Readiness rebuilds it, with the nickname of now.
        b.seat(1).ready = true;
        QVERIFY(refresh_now());
        // The old row is gone, and the new one takes over at full opacity, because its room was
        // already listed.
        QVERIFY(row_b.isNull());
        QVERIFY(row_text(s->row(idb), "Players").startsWith(QStringLiteral("改名了、")));
        QCOMPARE(s->row(idb)->opacity(), 1.0);
        // The pointer went null with the old row, so it is set to the new one for the checks
        // below.
        row_b = s->row(idb);

        // The server's new order moves the rows without building them again.
        rig().server->amend(Cmd::ROOM_LIST_RESP, [](DevServer::Conn&, google::protobuf::Message& m) {
            auto& rooms = *static_cast<RespRoomList&>(m).mutable_rooms();
            std::reverse(rooms.begin(), rooms.end());
        });
        QVERIFY(refresh_now());
        QCOMPARE(s->shown_ids(), (QStringList{idb, ida}));
        QCOMPARE(s->row(ida), row_a.data());
        QCOMPARE(s->row(idb), row_b.data());
        // At landscape width the rows stand side by side: the first is to the left of the second
        // and no lower.
        QVERIFY(row_b->geometry().top() <= row_a->geometry().top());
        QVERIFY(row_b->geometry().left() < row_a->geometry().left());

        // A new room fades in; a room no longer listed loses its row at once.
        Room& c = room(options(), 0);
        // ida is captured by value, as the hook runs later, when the answer is sent. Room ids are
        // unique, so at most one record is deleted and the loop need not step back after it.
        rig().server->amend(Cmd::ROOM_LIST_RESP, [ida](DevServer::Conn&, google::protobuf::Message& m) {
            auto& rooms = *static_cast<RespRoomList&>(m).mutable_rooms();
            for (int i = 0; i < rooms.size(); ++i)
                if (rooms.Get(i).room_id() == ida.toStdString()) rooms.DeleteSubrange(i, 1);
        });
        QVERIFY(refresh_now());
        const QString idc = QString::fromStdString(c.id());
        QCOMPARE(s->shown_ids(), (QStringList{idc, idb}));
        // The lookup loses the row at once, while the object itself is deleted a little later;
        // hence the pump on row_a.
        QVERIFY(!s->row(ida));
        QVERIFY(rig().pump([&] { return row_a.isNull(); }));
        QVERIFY(s->row(idc)->opacity() < 1.0);
        // Slightly more than the length of the fade, so rounding of the ticks can't leave it
        // unfinished.
        rig().run(Motion::ROW_FADE_IN.seconds + 0.05);
        QCOMPARE(s->row(idc)->opacity(), 1.0);
        QCOMPARE(s->row(idb), row_b.data());
        // Both remaining rooms have free seats: c is empty and b holds two of four.
        QCOMPARE(text_of("Count"), QStringLiteral("2 间 · 2 间可加入"));
    }

    // A list that stays the same draws nothing new.
    void still_list_repaints_nothing() {
        make_rig();
        room(options(), 2);
        room(options(3, 8, 20, true), 3, "好友局", "1234");
        room(options(), 4, {}, {}, RS_PLAYING);
        RoomListScene* s = open();
        QVERIFY(s);
        // First paints have to be over before the counter is read, or they would count as
        // repaints.
        rig().settle(10);
        const quint64 before = PaintCache::renders();
        QVERIFY(refresh_now());
        rig().settle(10);
        // The counter covers the whole paint cache, so a repaint outside the rows would fail this
        // too.
        QCOMPARE(PaintCache::renders(), before);
    }

    void rows_show_their_room() {
        make_rig();
        const Room& open_room = room(options(), 2, "  周末局 ");
        const Room& locked = room(options(4, 8, 20, true), 1, {}, "2468");
        const Room& full = room(options(3), 3);
        const Room& playing = room(options(), 4, {}, {}, RS_PLAYING);
        RoomListScene* s = open();
        QVERIFY(s);
        // The open and the locked room count as joinable: a password keeps a room out of quick
        // join, but not out of this number.
        QCOMPARE(text_of("Count"), QStringLiteral("4 间 · 2 间可加入"));

        RoomRow* r = s->row(QString::fromStdString(open_room.id()));
        QCOMPARE(row_text(r, "Title"), QStringLiteral("周末局"));
        QCOMPARE(row_text(r, "Number"), QStringLiteral("#%1").arg(QString::fromStdString(open_room.id())));
        QCOMPARE(row_text(r, "Status"), QStringLiteral("等待中"));
        QCOMPARE(row_text(r, "Rules"), QStringLiteral("4 人 · 4 局 · 出牌 15 秒"));
        QCOMPARE(row_text(r, "GameChip"), QStringLiteral("文山翻鸡"));
        QCOMPARE(row_text(r, "Seats"), QStringLiteral("2/4"));
        QVERIFY(r->join_button());
        // The marks are absent from the row, not merely hidden.
        QVERIFY(!Nodes::find<QGraphicsWidget>(r, "Lock"));
        QVERIFY(!Nodes::find<QGraphicsWidget>(r, "Punish"));
        QCOMPARE(Nodes::find<SeatDots>(r, "SeatDots")->seated(), (QList<int>{0, 1}));

        r = s->row(QString::fromStdString(locked.id()));
        QVERIFY(r->locked() && r->join_button());
        QCOMPARE(Nodes::find<QGraphicsWidget>(r, "Lock")->toolTip(), QStringLiteral("有密码"));
        QCOMPARE(row_text(r, "Punish"), QStringLiteral("惩炮"));

        r = s->row(QString::fromStdString(full.id()));
        // A full room loses its join button although its state is still waiting; the status text
        // follows the seats as well.
        QVERIFY(!r->join_button());
        QCOMPARE(row_text(r, "Status"), QStringLiteral("已满"));
        QCOMPARE(row_text(r, "Note"), QStringLiteral("人满了，等准备"));
        // The number of dots comes from the room's player count.
        QCOMPARE(Nodes::find<SeatDots>(r, "SeatDots")->total(), 3);

        r = s->row(QString::fromStdString(playing.id()));
        QVERIFY(!r->join_button());
        QCOMPARE(row_text(r, "Status"), QStringLiteral("游戏中"));
        QCOMPARE(row_text(r, "Note"), QStringLiteral("对局中，稍后再来"));
    }

    void empty_list() {
        // No rooms are needed, so open() builds the rig itself.
        RoomListScene* s = open();
        QVERIFY(s);
        QCOMPARE(s->empty_mode(), RoomListScene::EmptyMode::NONE);
        QCOMPARE(text_of("Count"), QStringLiteral("0 间"));
        QCOMPARE(text_of("EmptyTitle"), QStringLiteral("还没有房间"));
        QVERIFY(rig().toasts().isEmpty());
        // The container of the rows is hidden, so the empty notice stands alone.
        QVERIFY(!rig().find("Rows")->isVisible());
    }

    // Which failed fetches are told, and what stays on screen.
    void failed_fetch_data() {
        QTest::addColumn<bool>("shown_before");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("toast");
        QTest::newRow("first fetch") << false << false << true;
        // Has the same values as the row above; failed_fetch() goes by the word "unanswered" in
        // the name to withhold the answer in place of a refusal.
        QTest::newRow("first fetch unanswered") << false << false << true;
        QTest::newRow("manual, nothing shown yet") << false << true << true;
        QTest::newRow("manual, list shown") << true << true << true;
        // A timer fetch that fails behind a shown list stays silent, since the player did not ask
        // for it.
        QTest::newRow("timer, list shown") << true << false << false;
    }
    void failed_fetch() {
        QFETCH(bool, shown_before);
        QFETCH(bool, manual);
        QFETCH(bool, toast);
        make_rig();
        const Room& r = room(options(), 1);
        const QString id = QString::fromStdString(r.id());
        _hold_first_list = QByteArray(QTest::currentDataTag()).endsWith("unanswered");
        // Scripted before open(), so the refusal meets the first fetch. With shown_before that
        // fetch succeeds and the failure comes later.
        if (!shown_before && !_hold_first_list) rig().server->script_ret(Cmd::ROOM_LIST_RESP, SYSTEM_ERROR);
        RoomListScene* s = open();
        // The member outlives this row, so it is cleared or the next open() would withhold its
        // list too.
        _hold_first_list = false;
        QVERIFY(s);
        const QString told = QStringLiteral("房间列表没拉到，检查一下网络");
        if (!shown_before) {
            QCOMPARE(s->empty_mode(), RoomListScene::EmptyMode::ERROR);
            QVERIFY(rig().has_toast(told, "warn"));
            QCOMPARE(text_of("EmptyTitle"), QStringLiteral("房间列表没拉到"));
            QVERIFY(rig().find<Button>("Retry"));
        }
        if (shown_before || manual) {
            // The first failure may already have left the same toast, so the increase is compared
            // and not the total.
            const qsizetype toasts = rig().toasts().count(told);
            rig().server->script_ret(Cmd::ROOM_LIST_RESP, SYSTEM_ERROR);
            // With manual false this stands for the timer's fetch.
            QVERIFY(refresh_now(manual));
            QCOMPARE(rig().toasts().count(told), toasts + (toast ? 1 : 0));
            if (shown_before) {
                // The rows fetched before stay on screen after the failure.
                QCOMPARE(s->empty_mode(), RoomListScene::EmptyMode::ROWS);
                QVERIFY(s->row(id));
            } else {
                QCOMPARE(s->empty_mode(), RoomListScene::EmptyMode::ERROR);
            }
        }
        // A later success replaces the error.
        if (!shown_before) {
            // The error state offers its own key, and a press on it has to lead back to the normal
            // list.
            click(rig(), rig().find<Button>("Retry"));
            QVERIFY(rig().pump([&] { return s->loaded(); }));
            QCOMPARE(s->empty_mode(), RoomListScene::EmptyMode::ROWS);
            QVERIFY(s->row(id));
        }
    }

    // The timer refreshes every 5 s, but not while the dialog is up; a join in progress does
    // not stop it.
    void refresh_timer() {
        make_rig();
        // The password makes the join at the end stop at the pad, which keeps the scene busy for
        // as long as the test needs.
        room(options(), 1, {}, "2468");
        RoomListScene* s = open();
        QVERIFY(s);
        QVERIFY(refreshes_within(RoomListScene::REFRESH_SEC + 0.1));
        // Together with the next line this brackets the interval: nothing for 4.4 s after the last
        // fetch, then a fetch within another 0.7 s, so between 4.4 and 5.1 s.
        QVERIFY(!refreshes_within(RoomListScene::REFRESH_SEC - 0.6));
        QVERIFY(refreshes_within(0.7));

        click(rig(), rig().find<Button>("Create"));
        rig().settle(2);
        QVERIFY(s->dialog()->is_open());
        // Three whole intervals without a fetch, so the timer is held back and not just late.
        QVERIFY(!refreshes_within(3 * RoomListScene::REFRESH_SEC));
        s->dialog()->close();
        // Once the dialog is closed, the timer fetches again within one interval.
        QVERIFY(refreshes_within(RoomListScene::REFRESH_SEC + 0.1));

        RoomRow* row = s->row(s->shown_ids().first());
        click(rig(), row->join_button());
        QVERIFY(rig().pump([&] { return pad() != nullptr; }));
        // The pad is up and the join unfinished, yet the refresh below must still come.
        QVERIFY(s->busy());
        QVERIFY(refreshes_within(RoomListScene::REFRESH_SEC + 0.1));
    }

    // A manual press while a fetch is out only turns the key.
    void refresh_key_while_fetching() {
        RoomListScene* s = open();
        QVERIFY(s);
        // The late answer leaves time to press the key while the fetch is out.
        rig().server->delay_next(Cmd::ROOM_LIST_RESP, 300);
        const int sent = rig().frames_in("RoomListReq") + 1;
        auto t = s->refresh();
        // Waits until the request has reached the server, so that the count can only grow through
        // a second one.
        QVERIFY(rig().pump([&] { return rig().frames_in("RoomListReq") == sent; }));
        QVERIFY(s->refreshing());
        // With animation at full length the turn of the key can be seen part-way.
        Motion::set_scale(1);
        click(rig(), rig().find<Button>("Refresh"));
        rig().tick(0.1);
        QVERIFY(rig().find("Refresh")->rotation() > 0);
        rig().settle(3);
        // The press turned the key but sent no request of its own.
        QCOMPARE(rig().frames_in("RoomListReq"), sent);
        QVERIFY(rig().pump([&] { return !s->refreshing(); }));
        rig().run(Motion::REFRESH_TURN.seconds);
        // After a whole turn the rotation is back at 0, so turns do not add up.
        QCOMPARE(rig().find("Refresh")->rotation(), 0.0);
    }

    // The busy spinner hides the two texts of a key as it hides a plain key's text.
    void key_texts_under_the_spinner() {
        RoomListScene* s = open();
        QVERIFY(s);
        // The quick key has two labels of its own in place of a button text, so hiding the
        // button's text would not cover them.
        auto* quick = rig().find<Button>("Quick");
        QVERIFY(rig().find("QuickTitle")->isVisible());
        UI::spinner_on(quick);
        QVERIFY(!rig().find("QuickTitle")->isVisible());
        QVERIFY(!rig().find("QuickLine")->isVisible());
        UI::spinner_off(quick);
        QVERIFY(rig().find("QuickTitle")->isVisible());
        // Being visible again is not enough: the title also has to have its ink colour.
        QCOMPARE(rig().find<Label>("QuickTitle")->theme_color(ThemeKey::FONT_COLOR), Palette::INK);
    }

    void row_join_enters_the_table() {
        make_rig();
        const Room& r = room(options(), 1);
        RoomListScene* s = open();
        QVERIFY(s);
        click(rig(), s->row(QString::fromStdString(r.id()))->join_button());
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        // One request, for the row that was clicked.
        QCOMPARE(joined_ids(), QStringList{QString::fromStdString(r.id())});
        // Joining from a row marks a friend room; quick join does not, as its tests check.
        QVERIFY(rig().session().cache.friend_rooms().contains(QString::fromStdString(r.id())));
    }

    // A cancelled pad sends nothing and fetches the list again; busy is over.
    void cancelled_row_join_refreshes() {
        make_rig();
        const Room& r = room(options(), 1, {}, "2468");
        RoomListScene* s = open();
        QVERIFY(s);
        // Taken before the click, so a later fetch shows as a higher count.
        const int fetched = rig().frames_in("RoomListReq");
        click(rig(), s->row(QString::fromStdString(r.id()))->join_button());
        QVERIFY(rig().pump([&] { return pad() != nullptr; }));
        // Busy: quick join is ignored.
        auto quick = s->quick_join();
        rig().settle(5);
        // -1 means that no quick join has begun: the press was ignored because the row's join was
        // still waiting at the pad.
        QCOMPARE(rig().session().cache.quick_match_at(), -1);
        pad()->cancel();
        QVERIFY(rig().pump([&] { return !s->busy() && rig().frames_in("RoomListReq") > fetched; }));
        // The list knows the room is locked and asks for the password first, so a cancelled pad
        // leaves no join at all in the log.
        QVERIFY(joined_ids().isEmpty());
        QVERIFY(at(RoomListScene::PATH));
    }

    // The back key: the pad, then the dialog, then the game lobby.
    void back_order() {
        make_rig();
        const Room& r = room(options(), 1, {}, "2468");
        RoomListScene* s = open();
        QVERIFY(s);
        // The dialog is opened first and join_row called directly after it, so both layers are up
        // at once; one back key must then close one layer.
        s->open_create();
        auto t = s->join_row(s->row(QString::fromStdString(r.id())));
        QVERIFY(rig().pump([&] { return pad() != nullptr; }));

        rig().ui().go_back();
        // The pad takes some frames to go, whereas the dialog below is closed as soon as go_back()
        // returns.
        QVERIFY(rig().pump([&] { return pad() == nullptr; }));
        QVERIFY(s->dialog()->is_open());
        rig().ui().go_back();
        QVERIFY(!s->dialog()->is_open());
        QVERIFY(at(RoomListScene::PATH));
        rig().ui().go_back();
        QVERIFY(rig().pump([&] { return at(RoomListScene::GAME_LOBBY_PATH); }));
    }

    // Candidates are tried fullest first, the others never; when all refuse a standard room is
    // made of this base, with no title and no password.
    void quick_join_tries_then_creates() {
        make_rig();
        // The candidates filled up since they were listed: each join is refused as full.
        const Room& one = room(options(), 4);
        const Room& three = room(options(), 4);
        const Room& two = room(options(), 4);
        // What the list will claim, against the four players who really sit in each room. The
        // rooms were made in the order 1, 3, 2, so trying them as 3, 2, 1 proves the sorting.
        const std::map<std::string, int> listed{{one.id(), 1}, {three.id(), 3}, {two.id(), 2}};
        // Four rooms that quick join must pass over: locked, with penalty, for three players, and
        // already playing.
        room(options(), 2, {}, "2468");
        room(options(4, 4, 15, true), 2);
        room(options(3), 2);
        room(options(), 2, {}, {}, RS_PLAYING);
        RoomListScene* s = open();
        QVERIFY(s);
        // Keeps the first it->second players and cuts the rest: for the room listed with 3 it
        // deletes one entry from index 3, for the one listed with 1 three entries from index 1.
        // The map is captured by value because the hook runs when the answer is sent.
        rig().server->amend(Cmd::ROOM_LIST_RESP, [listed](DevServer::Conn&, google::protobuf::Message& m) {
            for (RoomInfo& r : *static_cast<RespRoomList&>(m).mutable_rooms())
                if (auto it = listed.find(r.room_id()); it != listed.end())
                    r.mutable_players()->DeleteSubrange(it->second, r.players_size() - it->second);
        });
        // Moves the clock away from the time the list was opened, so the stamp checked below has
        // to be that of the press.
        rig().clock.advance(1234);
        const qint64 pressed_at = rig().clock.now_ms();
        click(rig(), rig().find<Button>("Quick"));
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        QCOMPARE(joined_ids(), (QStringList{QString::fromStdString(three.id()), QString::fromStdString(two.id()),
                                            QString::fromStdString(one.id())}));
        const qint64 at_ms = rig().session().cache.quick_match_at();
        // The stamp is taken at the press, not after the refused joins or the creation.
        QVERIFY(at_ms >= pressed_at && at_ms < pressed_at + 100);
        // The joins refused on the way are quiet.
        QVERIFY(rig().toasts().isEmpty());
        QCOMPARE(rig().frames_in("CreateRoomReq"), 1);

        const Room* made = lobby().room_of(rig().session().user_id);
        QVERIFY(made);
        // The new room is checked on the server, field by field, against the standard options and
        // the base of this list.
        QCOMPARE(made->options().player_count(), 4);
        QCOMPARE(made->options().rounds(), 4);
        QCOMPARE(made->options().action_timeout_sec(), 15);
        QCOMPARE(made->options().base_micro(), BASE);
        QVERIFY(!made->options().punish_discarder());
        QCOMPARE(made->options().ruleset(), GAME);
        QVERIFY(!made->locked());
        QCOMPARE(made->info({}).title(), std::string());
        // A room made by quick join is not a friend room either.
        QVERIFY(!rig().session().cache.friend_rooms().contains(QString::fromStdString(made->id())));
    }

    void quick_join_sits_in_the_fullest() {
        make_rig();
        room(options(), 1);
        const Room& two = room(options(), 2);
        RoomListScene* s = open();
        QVERIFY(s);
        auto t = s->quick_join();
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        // The first join succeeded, so no other candidate was tried and, as the next line checks,
        // no room was created.
        QCOMPARE(joined_ids(), QStringList{QString::fromStdString(two.id())});
        QCOMPARE(rig().frames_in("CreateRoomReq"), 0);
        QCOMPARE(lobby().room_of(rig().session().user_id), lobby().room(two.id()));
        QVERIFY(rig().session().cache.friend_rooms().isEmpty());
    }

    // A refusal for balance ends quick join with the deposit offer; nothing is created.
    void quick_join_refused_for_balance() {
        make_rig();
        room(options(), 2);
        room(options(), 1);
        RoomListScene* s = open();
        QVERIFY(s);
        // Enough on the client's last word, too little on the server's.
        rig().server->accounts().by_account("list_player")->available_micro = 1'000'000;
        // The client believes in 1'000 U while the account holds 1 U, below the entry of 9.60 U.
        // The local check therefore passes and the refusal comes from the server, in answer to the
        // join.
        auto t = s->quick_join();
        QVERIFY(rig().pump([&] { return rig().ui().confirm_open(); }));
        QVERIFY(rig().ui().confirm_card()->body()->text().contains(QStringLiteral("加入房间")));
        Q_EMIT rig().ui()._confirm_done(false);
        QVERIFY(rig().pump([&] { return !s->busy(); }));
        rig().settle(10);
        // A second candidate was there, but a refusal for balance ends the search, where a full
        // room would have moved it on.
        QCOMPARE(joined_ids().size(), 1);
        QCOMPARE(rig().frames_in("CreateRoomReq"), 0);
        QVERIFY(at(RoomListScene::PATH));
    }

    // The entry amount is enough; one micro-U less offers a deposit and sends nothing.
    void quick_join_balance_data() {
        QTest::addColumn<qint64>("short_by");
        QTest::newRow("exactly the entry") << qint64(0);
        QTest::newRow("one micro short") << qint64(1);
    }
    void quick_join_balance() {
        QFETCH(qint64, short_by);
        // 100'000 × 96 at a multiple of 24. The limit is inclusive: 9'600'000 passes and 9'599'999
        // does not.
        const qint64 entry = RoomPick::entry_micro(BASE, 24);
        QCOMPARE(entry, 9'600'000);
        // Held weakly: a quick join that goes ahead can reach the table and free the list
        // within a few frames.
        QPointer<RoomListScene> s = open(BASE, Stage::BASE_LANDSCAPE, entry - short_by);
        QVERIFY(s);
        QCOMPARE(s->entry_micro(), entry);
        const int fetched = rig().frames_in("RoomListReq");
        auto t = s->quick_join();
        if (short_by == 0) {
            // Busy is already set when quick_join() returns, before any event has been handled, so
            // a second press finds it.
            QVERIFY(s->busy());
            QVERIFY(rig().session().cache.quick_match_at() >= 0);
            // Quick join begins with a list of its own and does not rely on the rows on screen.
            QVERIFY(rig().pump([&] { return rig().frames_in("RoomListReq") > fetched; }));
            QVERIFY(!rig().ui().confirm_open());
        } else {
            rig().settle(5);
            QVERIFY(rig().pump([&] { return rig().ui().confirm_open(); }));
            QVERIFY(rig().ui().confirm_card()->body()->text().startsWith(QStringLiteral("新手场")));
            // The deposit offer does not count as busy: the quick join never started, so there is
            // no stamp and no request.
            QVERIFY(!s->busy());
            QCOMPARE(rig().session().cache.quick_match_at(), -1);
            rig().settle(5);
            QCOMPARE(rig().frames_in("RoomListReq"), fetched);
            QCOMPARE(rig().frames_in("JoinRoomReq") + rig().frames_in("CreateRoomReq"), 0);
        }
    }

    // Quick join after the fetch failed goes straight to creating a room.
    void quick_join_without_a_list_creates() {
        make_rig();
        room(options(), 2);
        RoomListScene* s = open();
        QVERIFY(s);
        // Scripted after open(), so the refusal meets the fetch made by quick join and not the
        // first one.
        rig().server->script_ret(Cmd::ROOM_LIST_RESP, SYSTEM_ERROR);
        auto t = s->quick_join();
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        // The room with two players was still on screen, but it is not tried: the candidates come
        // from the new fetch or not at all.
        QVERIFY(joined_ids().isEmpty());
        QCOMPARE(rig().frames_in("CreateRoomReq"), 1);
    }

    void automation_quick() {
        make_rig();
        const Room& r = room(options(), 3);
        RoomListScene* s = open(BASE, Stage::BASE_LANDSCAPE, 1'000'000'000, QStringLiteral("quick"));
        QVERIFY(s);
        // The mode is cleared when the scene takes it, so coming back to the list does not start
        // the automation again.
        QCOMPARE(rig().session().cache.room_list_auto(), QString());
        // After one second the quick join has not begun yet; it waits for AUTO_DELAY.
        rig().run(1.0);
        QVERIFY(!s->busy());
        rig().run(RoomListScene::AUTO_DELAY);
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        QCOMPARE(joined_ids(), QStringList{QString::fromStdString(r.id())});
    }

    // Create opens the dialog on this tier's fixed base; the room it makes brings the table.
    void create_from_the_list() {
        // A base other than the default, so the dialog has to take it from the list.
        RoomListScene* s = open(5'000'000);
        QVERIFY(s);
        click(rig(), rig().find<Button>("Create"));
        rig().settle(3);
        CreateRoomDialog* dialog = s->dialog();
        QVERIFY(dialog->is_open());
        QCOMPARE(dialog->game_id(), QString::fromStdString(GAME));
        QCOMPARE(dialog->base_in_use(), 5'000'000);
        dialog->preset(3, QStringLiteral("2468"));
        dialog->confirm();
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        // Looked up on the server by the signed-in player, so the options checked are those that
        // arrived.
        const Room* made = lobby().room_of(rig().session().user_id);
        QVERIFY(made);
        QCOMPARE(made->options().player_count(), 3);
        QCOMPARE(made->options().base_micro(), 5'000'000);
        QVERIFY(made->locked());
    }

    // The dialog tells of its room also after the back key closed it: that alone brings the table.
    void created_enters_the_table() {
        RoomListScene* s = open();
        QVERIFY(s);
        s->open_create();
        rig().ui().go_back();
        QVERIFY(!s->dialog()->is_open());
        QVERIFY(at(RoomListScene::PATH));
        // No room was made for this number: the signal is emitted by hand, so the change of screen
        // can only come from it.
        Q_EMIT s->dialog()->created(QStringLiteral("123456"));
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
    }

    // Automation: the dialog preset from the command line, then confirmed.
    void automation_create() {
        // No rig exists yet, so the argument reaches the one that open() builds. The part before
        // the colon is the number of players, the part after it the password.
        RoomListScene* s = open(BASE, Stage::BASE_LANDSCAPE, 1'000'000'000, QStringLiteral("create"),
                                {QStringLiteral("--auto-create-room=2:13579")});
        QVERIFY(s);
        // Goes tick by tick and stops as soon as the dialog is open, so the moment before the
        // automatic confirm can be checked.
        for (double t = 0; t < RoomListScene::AUTO_DELAY + 0.1 && !s->dialog()->is_open(); t += 0.016) rig().tick();
        QVERIFY(s->dialog()->is_open());
        QVERIFY(!s->dialog()->busy());
        // The dialog stays up for DIALOG_SHOT_SEC before it is confirmed; the small surplus covers
        // the rounding of ticks.
        rig().run(RoomListScene::DIALOG_SHOT_SEC + 0.05);
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        const Room* made = lobby().room_of(rig().session().user_id);
        QVERIFY(made);
        QCOMPARE(made->options().player_count(), 2);
        QVERIFY(made->password_fits("13579"));
    }

    void room_notice_enters_the_table() {
        make_rig();
        Room& r = room(options(), 1);
        RoomListScene* s = open();
        QVERIFY(s);
        // Seated from elsewhere (another device of the same account): the notice alone brings the table.
        int ret = -1;
        bool done = false;
        // The join bypasses the scene's own join_row and quick_join, so neither of them can be
        // what opens the table.
        auto t = store(RoomActions::join(QString::fromStdString(r.id())), &ret, &done);
        QVERIFY(rig().pump([&] { return done; }));
        QCOMPARE(ret, int(SUCCESS));
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
    }

    // The table goes back to the list it was entered from.
    void table_returns_to_the_list() {
        // The real table is needed, since it is the one that has to react to the dismissal.
        make_rig(Stage::BASE_LANDSCAPE, true);
        RoomListScene* s = open();
        QVERIFY(s);
        // No rooms were seated, so this creates one and the player is alone in it.
        auto t = s->quick_join();
        QVERIFY(rig().pump([&] { return at(RoomListScene::TABLE_PATH); }));
        QVERIFY(rig().session().in_room());
        // The room is dismissed on the server: the table leaves, to the list.
        Room* mine = lobby().room_of(rig().session().user_id);
        QVERIFY(mine);
        // The state is set before the push: the notice itself is empty and tells the table nothing
        // about the dismissal.
        mine->set_state(RS_DISMISSED);
        rig().server->push(Cmd::ROOM_UPDATE_NTF, NtfRoomUpdate{});
        // Waits until the list has loaded, so coming back includes a successful fetch and not just
        // the change of screen.
        QVERIFY(rig().pump([&] { return at(RoomListScene::PATH) && list() && list()->loaded(); }));
        QCOMPARE(rig().session().cache.table_back_scene(), RoomListScene::PATH);
    }

    // Pictures of the list with rooms of every kind, empty, and failed, at both orientations.
    void pictures_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QSize>("window");
        for (const QString state : {"rooms", "empty", "error", "dialog"}) {
            // Four states in two windows give eight rows; the name of each holds state and size,
            // such as rooms_1280x720.
            QTest::newRow(qPrintable(state + "_1280x720")) << state << QSize(1280, 720);
            QTest::newRow(qPrintable(state + "_480x854")) << state << QSize(480, 854);
        }
    }
    void pictures() {
        QFETCH(QString, state);
        QFETCH(QSize, window);
        make_rig(window);
        if (state == QLatin1String("rooms") || state == QLatin1String("dialog")) {
            // Covers the kinds of row: titled, locked with penalty, full, playing, an empty one
            // for two players, and one with three of four seats taken.
            room(options(), 2, "周五晚上来两圈，新手勿进哦");
            room(options(3, 8, 20, true), 1, "好友局", "1234");
            room(options(), 4);
            room(options(), 4, {}, {}, RS_PLAYING);
            room(options(2, 1, 10), 0, {}, "8888");
            room(options(4, 4, 15, true), 3);
        }
        // Has to be scripted before open(), whose first fetch it refuses.
        if (state == QLatin1String("error")) rig().server->script_ret(Cmd::ROOM_LIST_RESP, SYSTEM_ERROR);
        RoomListScene* s = open(BASE, window);
        QVERIFY(s);
        if (state == QLatin1String("dialog")) {
            click(rig(), rig().find<Button>("Create"));
            // Gives the dialog half a second to settle before the picture is taken.
            rig().run(0.5);
        }
        shoot(QStringLiteral("room_list_%1_%2x%3").arg(state).arg(window.width()).arg(window.height()));
        // Nothing sticks out of the view, and the keys keep their least height.
        const QRectF view = rig().stage().sceneRect();
        for (const char* name : {"Back", "Balance", "Quick", "Create", "Refresh", "ListPanel"}) {
            auto* w = rig().find(name);
            // Compared in scene coordinates, since each widget's own rectangle starts at its local
            // origin.
            QVERIFY2(view.contains(w->mapRectToScene(w->rect())), name);
        }
        // The least height depends on the orientation: 72 in portrait, 76 in landscape.
        QCOMPARE(rig().find("Quick")->size().height() >= (window.width() < window.height() ? 72 : 76), true);
        QCOMPARE(rig().find("AutoNote")->isVisible(), true);
        // Rows keep within the list's width.
        auto* scroll = rig().find("Scroll");
        const QRectF band = scroll->mapRectToScene(scroll->rect());
        for (const QString& id : s->shown_ids()) {
            const QRectF r = s->row(id)->mapRectToScene(s->row(id)->rect());
            // Half a unit is allowed for rounding. Top and bottom are not checked, because the
            // list scrolls and rows may lie below its edge; with no rows shown the loop checks
            // nothing.
            QVERIFY2(r.left() >= band.left() - 0.5 && r.right() <= band.right() + 0.5, qPrintable(id));
        }
    }
};

// Supplies main() for this test program, with the moc output included below it because the class
// is declared in a .cpp file.
QTEST_MAIN(RoomListTest)
#include "room_list_test.moc"
