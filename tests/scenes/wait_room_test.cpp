// The waiting room against the dev server: its sounds as occupants come, the readout and hint,
// the quick-join ready, the ready and leave replies, the clipboard texts and tags, the drawn
// table's fit and the seats on its rim. Pictures of tier and friend rooms go to SHOT_DIR.
#include "scenes/table/waiting/wait_room.h"

#include "core/match_tier.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "devserver/dev_server.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scene_rig.h"
#include "scenes/table/waiting/seat_spot.h"
#include "scenes/table/waiting/table_art.h"
#include "stage/button.h"
#include "stage/label.h"
#include "support/recording_sound.h"
#include "ui/overlay/confirm_card.h"
#include "ui/screens/screen_registry.h"
#include "ui/theme/themes.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <numbers>

using namespace mahjong;

namespace {

constexpr double PI = std::numbers::pi;
const QString HOLDER = QStringLiteral("tests/wait_holder");
// Base stakes in millionths of a U: 1'000'000 is shown as "底注 1 U" and 20'000'000 as "底注 20 U".
// The position decides the tier, so the tag rows below depend on this order. 300'000 is left out
// of the list, which lets a row test a base that belongs to no tier.
const QList<qint64> TIERS{100'000, 500'000, 1'000'000, 5'000'000, 10'000'000, 20'000'000};
// Added to the first letter's code to make another player's id: "a" is 97, so its id is 9097. The
// same letter in two renders is therefore the same occupant, and two players in one room need
// different letters.
constexpr quint64 OTHER = 9000;

// Who sits where: one entry per seat, "" for an empty one. "me" is the signed-in player; a
// trailing "+" marks ready, "~" offline.
struct Seat {
    // The marks may follow the name in either order, as ready() and offline() only look for their
    // sign: "a+~" is both ready and offline. me() tests the start, so "me+" is still the signed-in
    // player.
    QString who;
    [[nodiscard]] bool empty() const { return who.isEmpty(); }
    [[nodiscard]] bool me() const { return who.startsWith(u"me"); }
    [[nodiscard]] bool ready() const { return who.contains(u'+'); }
    [[nodiscard]] bool offline() const { return who.contains(u'~'); }
};

// A standard room (a tier room unless its id is marked as a friend's) with seats as given.
RoomInfo room_of(quint64 me, const QStringList& seats, const char* id = "330001", qint64 base = 500'000) {
    RoomInfo room;
    room.set_room_id(id);
    room.set_state(RS_WAITING);
    // The list's length is the room's size, so empty seats must be written out. {"me", "", "b",
    // ""} gives a player count of 4 but only two player entries, for seats 0 and 2.
    room.mutable_options()->set_player_count(int(seats.size()));
    room.mutable_options()->set_rounds(4);
    room.mutable_options()->set_action_timeout_sec(15);
    room.mutable_options()->set_base_micro(base);
    for (int s = 0; s < seats.size(); ++s) {
        const Seat seat{seats[s]};
        if (seat.empty()) continue;
        PlayerBrief* p = room.add_players();
        p->set_seat(s);
        // The id comes from the letter alone, while the nickname below comes from the seat:
        // whoever else sits in seat 1 is 玩家101.
        p->set_user_id(seat.me() ? me : OTHER + seat.who.at(0).unicode());
        p->set_nickname(seat.me() ? "我自己" : QStringLiteral("玩家%1").arg(100 + s).toStdString());
        p->set_ready(seat.ready());
        p->set_online(!seat.offline());
        // Seat 0's occupant owns the room. Tests make me a guest by putting me in another seat;
        // with seat 0 empty no owner is set.
        if (s == 0) room.set_owner_id(p->user_id());
    }
    return room;
}

// The server's side of one kind of request: each is recorded and answered with `ret`, or left
// unanswered while `ret` is negative.
template <class Req, class Resp>
struct Desk {
    // Not owned: the rig keeps the server, so a desk is made after open() and must not be used
    // once the rig is gone.
    DevServer* server;
    int req_id;
    QList<Req> got;
    // Read anew on each request, so a test may set it after the desk is made, as long as it does
    // so before the click that sends the request.
    int ret = SUCCESS;
    Desk(DevServer* s, int id) : server(s), req_id(id) {
        // The handler keeps a pointer to this desk, so the desk must stay where it is while such
        // requests can still arrive. Copying one would leave the server filling the first.
        server->handle(id, [this](DevServer::Conn& c, const google::protobuf::Message& m) {
            // The cast is unchecked: Req must be the message type that belongs to the id given to
            // the constructor. The message is copied into got, so tests can read it after the
            // handler returns.
            got << static_cast<const Req&>(m);
            if (ret < 0) return;
            Resp r;
            r.set_ret(RetCode(ret));
            server->respond(c, req_id, r);
        });
    }
};
using ReadyDesk = Desk<ReqReady, RespReady>;
using LeaveDesk = Desk<ReqLeaveRoom, RespLeaveRoom>;

// Paint events of a widget.
struct PaintCount : QObject {
    // Tests may set this back to 0 to count afresh from a later moment.
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on, so the widget still paints while it is being counted.
        return false;
    }
};

}  // namespace

// Each test opens its own rig and room with open(), renders RoomInfo values made by room_of() and
// reads the result from the room's labels, seats, sounds or toasts. Tests that send requests put a
// Desk on the dev server first and wait for both the request and its reply. table_fit and
// radar_clock need no server and work on a TableArt alone.
class WaitRoomTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingSound> _sound;
    std::unique_ptr<SceneRig> _rig;
    // Built on the rig's current screen and not deleted here; null until open() has succeeded and
    // again after cleanup().
    WaitRoom* _wait = nullptr;

    SceneRig& rig() { return *_rig; }
    // Valid only after sign-in, which is why the data rows write "me" and leave the id to
    // room_of().
    quint64 me() const { return _rig->session().user_id; }
    SessionCache& cache() { return _rig->session().cache; }

    // A waiting room over a plain screen, signed in as account.
    bool open(const char* account, QSize window = Stage::BASE_LANDSCAPE) {
        // Made before the rig and, in cleanup(), released after it, so the recorder is there for
        // as long as a screen can play a sound.
        _sound = std::make_unique<RecordingSound>();
        _rig = std::make_unique<SceneRig>(QStringList{}, window);
        ScreenRegistry::add(HOLDER, [] {
            auto* s = new Screen;
            s->set_theme(Themes::dark());
            s->set_fill_parent(true);
            // As the table screen does: the room's sounds play on its pool.
            Sfx::attach(s);
            return s;
        });
        // Callers wrap open() in QVERIFY, so a failed sign-in ends the test before _wait, still
        // null, is used.
        if (!_rig->sign_in(account)) return false;
        // The tiers go in before the room is built and rendered, since its tags name the tier that
        // matches the base.
        cache().set_base_tiers(TIERS);
        _rig->show(HOLDER);
        _wait = new WaitRoom(_rig->host().current());
        _rig->settle(3);
        return true;
    }
    // Two frames pass after the render, so an animation it starts has already moved on. A test
    // that needs the first state calls _wait->render() itself, as seat_motion does.
    void render(const RoomInfo& room) {
        _wait->render(room);
        _rig->settle(2);
    }
    void friend_room(const RoomInfo& room) {
        // The mark is kept by room id in the session's cache, so it has to be set before the
        // render, and a tier room in the same test needs another id.
        MatchTier::mark_friend_room(cache(), QString::fromStdString(room.room_id()));
    }
    void click(QGraphicsItem* item) {
        // The click goes through the viewport at the item's centre, so it reaches whatever lies on
        // top there, and the item has to be in view.
        const QPointF at = item->mapToScene(item->boundingRect().center());
        QTest::mouseClick(_rig->stage().viewport(), Qt::LeftButton, {}, _rig->stage().mapFromScene(at));
        _rig->settle(2);
    }
    bool wait(const std::function<bool()>& done) { return _rig->pump_paced(done, 10000); }
    // Every reply the server sent so far has reached the screen: a request sent now comes back
    // after them on the one line. A fixed number of frames is not enough on a loaded machine.
    bool replies_in() {
        bool done = false;
        // The flag is passed as a parameter, not captured: a coroutine keeps its parameters in its
        // own frame, whereas captures live in the lambda object. The reply's content does not
        // matter, only that it has come.
        auto ask = [](bool* answered) -> QCoro::Task<> {
            (void)co_await Net::instance().request(Cmd::USER_INFO_REQ, nullptr);
            *answered = true;
        };
        auto task = ask(&done);
        return wait([&] { return done; });
    }
    void shot(const QString& name) {
        _rig->settle(3);
        QDir().mkpath(SHOT_DIR);
        // A QVERIFY that fails here marks the test as failed but returns only from this helper;
        // the caller goes on to its next step.
        QVERIFY(_rig->stage().grab().save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
    }

private Q_SLOTS:
    void cleanup() {
        // Qt Test runs this after each data row, also after a failed one. The pointer is cleared
        // first because the room goes with the rig.
        _wait = nullptr;
        _rig.reset();
        _sound.reset();
    }

    // Each row renders its rooms one after another, signed in as a fresh player each time.
    void sounds_data() {
        QTest::addColumn<QList<QStringList>>("renders");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("a full room at first") << QList<QStringList>{{"me", "a", "b", "c"}} << QStringList{"room-join"};
        QTest::newRow("the same occupants again")
            << QList<QStringList>{{"me", "a", "", ""}, {"me+", "a", "", ""}} << QStringList{"room-join"};
        QTest::newRow("a newcomer") << QList<QStringList>{{"me", "", "", ""}, {"me", "", "b", ""}}
                                    << QStringList{"room-join", "player-join"};
        // The first render, without me in a seat, adds no sound of its own; the only "room-join"
        // is for my sitting down.
        QTest::newRow("I take a seat")
            << QList<QStringList>{{"", "a", "", ""}, {"me", "a", "", ""}} << QStringList{"room-join"};
        QTest::newRow("the last seat taken")
            << QList<QStringList>{{"me", "a", "b", ""}, {"me", "a", "b", "c"}}
            << QStringList{"room-join", "player-join", "match-found"};
        // The room of two is full before and after, so b taking over from a is a newcomer but no
        // "match-found".
        QTest::newRow("a seat changing hands")
            << QList<QStringList>{{"me", "a"}, {"me", "b"}} << QStringList{"room-join", "player-join"};
        // Here the room drops to one player in between, so a's return fills it again and plays
        // both sounds.
        QTest::newRow("a seat left and taken again")
            << QList<QStringList>{{"me", "a"}, {"me", ""}, {"me", "a"}}
            << QStringList{"room-join", "player-join", "match-found"};
    }
    void sounds() {
        QFETCH(QList<QStringList>, renders);
        QFETCH(QStringList, played);
        QVERIFY(open("wait_sounds"));
        // The renders go to the same WaitRoom, because the sounds depend on how each differs from
        // the one before.
        for (const QStringList& seats : renders) render(room_of(me(), seats));
        QCOMPARE(_sound->played, played);
    }

    // A new room id is a first render again; a room coming back to waiting with the same id is not.
    void a_new_room_starts_over() {
        QVERIFY(open("wait_new_room"));
        render(room_of(me(), {"me", "a", "", ""}, "330001"));
        // Three players are new compared with the last render, yet only "room-join" is expected:
        // with a new id they are not compared. The third render repeats the second and adds
        // nothing.
        render(room_of(me(), {"me", "a", "b", "c"}, "330002"));
        render(room_of(me(), {"me", "a", "b", "c"}, "330002"));
        QCOMPARE(_sound->played, (QStringList{"room-join", "room-join"}));
    }

    void readout_data() {
        QTest::addColumn<bool>("tier");
        QTest::addColumn<QStringList>("seats");
        QTest::addColumn<QString>("count");
        // Only the start is compared, as the matching line goes on with dots that change over
        // time.
        QTest::addColumn<QString>("state");  // a prefix
        QTest::addColumn<QString>("sub");    // "" when hidden
        QTest::addColumn<QString>("hint");
        QTest::newRow("matching") << true << QStringList{"me", "a", "", ""} << "2/4" << "正在为你匹配牌友"
                                  << "已等 0 秒" << "匹配到的牌友会自动坐下；先点「准备」，人齐就开打";
        QTest::newRow("matching, ready") << true << QStringList{"me+", "", "", ""} << "1/4" << "正在为你匹配牌友"
                                         << "已等 0 秒" << "已准备，匹配到的牌友坐满就开打";
        QTest::newRow("friends missing") << false << QStringList{"me+", "", "b", ""} << "2/4" << "还差 2 人" << ""
                                         << "点「邀请好友」把房号发给朋友，或等别人从房间列表加入";
        // The ready ones are a and b, so 2/4: being offline does not take a player out of the
        // count, although seat_marks expects the seat itself to show 离线 and no tick.
        QTest::newRow("full, an offline player ready")
            << true << QStringList{"me", "a+~", "b+", "c"} << "4/4" << "人齐了" << "2/4 已准备"
            << "人齐了！点「准备」，所有人都准备后自动开局";
        QTest::newRow("full, me ready") << false << QStringList{"me+", "a", "b+"} << "3/3" << "人齐了"
                                        << "2/3 已准备" << "人齐了，等其他人准备…";
        QTest::newRow("everyone ready, one offline")
            << true << QStringList{"me+", "a+", "b+~", "c+"} << "4/4" << "马上开局" << ""
            << "都准备好了，马上开局…";
        QTest::newRow("not seated, full") << false << QStringList{"a", "b"} << "2/2" << "人齐了" << "0/2 已准备"
                                          << "人齐了！点「准备」，所有人都准备后自动开局";
    }
    void readout() {
        QFETCH(bool, tier);
        QFETCH(QStringList, seats);
        QFETCH(QString, count);
        QFETCH(QString, state);
        QFETCH(QString, sub);
        QFETCH(QString, hint);
        QVERIFY(open("wait_readout"));
        const RoomInfo room = room_of(me(), seats);
        if (!tier) friend_room(room);
        render(room);
        QCOMPARE(_wait->count_label()->text(), count);
        QVERIFY2(_wait->state_label()->text().startsWith(state), qPrintable(_wait->state_label()->text()));
        QCOMPARE(_wait->sub_label()->isVisible(), !sub.isEmpty());
        if (!sub.isEmpty()) QCOMPARE(_wait->sub_label()->text(), sub);
        QCOMPARE(_wait->hint_label()->text(), hint);
        // players_size() counts occupied seats and seats.size() the whole room: {"me", "a", "",
        // ""} is 2 < 4, so a tier room is matching, while a friend room with free seats is not.
        QCOMPARE(_wait->table_art()->matching(), tier && room.players_size() < seats.size());
    }

    // The matching line keeps its width as its dots cycle, and the waited seconds count on the
    // half-second timer without a render.
    void matching_line_cycles() {
        QVERIFY(open("wait_dots"));
        render(room_of(me(), {"me", "", "", ""}));
        QSet<QString> lines;
        // Six steps of half a second cover 3 s and must show exactly three different lines. The
        // length is checked each time, since a change would make the centred text jump.
        for (int i = 0; i < 6; ++i) {
            lines << _wait->state_label()->text();
            QCOMPARE(_wait->state_label()->text().size(), QStringLiteral("正在为你匹配牌友...").size());
            rig().run(0.5);
        }
        QCOMPARE(lines.size(), 3);
        // About 3.6 s have now passed since the render and the label says 3: waited time is cut to
        // whole seconds, not rounded.
        rig().run(0.6);
        QCOMPARE(_wait->sub_label()->text(), QStringLiteral("已等 3 秒"));
    }

    void quick_join_data() {
        QTest::addColumn<bool>("tier");
        QTest::addColumn<bool>("seated");
        // The age of the quick-join entry at the render; 5000 lies inside the 20 s limit and 25000
        // beyond it.
        QTest::addColumn<int>("age_ms");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("consumed");
        QTest::newRow("just joined") << true << true << 5000 << 1 << true;
        // An entry that is too old is used up without a request, so it cannot ready me in a later
        // room. The two rows below leave the entry alone.
        QTest::newRow("too late") << true << true << 25000 << 0 << true;
        QTest::newRow("a friend room") << false << true << 5000 << 0 << false;
        QTest::newRow("not seated") << true << false << 5000 << 0 << false;
    }
    void quick_join() {
        QFETCH(bool, tier);
        QFETCH(bool, seated);
        QFETCH(int, age_ms);
        QFETCH(int, sent);
        QFETCH(bool, consumed);
        QVERIFY(open("wait_quick"));
        ReadyDesk desk(rig().server.get(), Cmd::READY_REQ);
        // Taken from the rig's own clock, the one the tests step, so the age is exact however
        // slowly the machine runs.
        const qint64 at = rig().clock.now_ms() - age_ms;
        cache().set_quick_match_at(at);
        const RoomInfo room = room_of(me(), {seated ? "me" : "", "a", "", ""});
        if (!tier) friend_room(room);
        render(room);
        // For the rows that expect no request, these frames are the time in which an unwanted one
        // would show up.
        rig().settle(20);
        if (sent) QVERIFY(wait([&] { return desk.got.size() == sent; }));
        QCOMPARE(desk.got.size(), sent);
        if (sent) QVERIFY(desk.got[0].ready());
        // -1 is the cache's value for no entry; otherwise the time must be the very one that was
        // stored.
        QCOMPARE(cache().quick_match_at(), consumed ? -1 : at);
    }

    // A friend room leaves the entry for a tier room rendered within the 20 s.
    void quick_join_waits_for_a_tier_room() {
        QVERIFY(open("wait_quick_later"));
        ReadyDesk desk(rig().server.get(), Cmd::READY_REQ);
        cache().set_quick_match_at(rig().clock.now_ms());
        RoomInfo friends = room_of(me(), {"me", "", "", ""}, "330101");
        friend_room(friends);
        render(friends);
        rig().run(2);
        // The entry is about 2 s old here and untouched by the friend room, so this render under
        // another id sends the one request and clears it.
        render(room_of(me(), {"me", "", "", ""}, "330102"));
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        QCOMPARE(cache().quick_match_at(), -1);
    }

    void ready_replies_data() {
        QTest::addColumn<QStringList>("seats");
        QTest::addColumn<int>("ret");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("deposit");
        QTest::newRow("ready") << QStringList{"me", "a"} << int(SUCCESS) << true << QStringList{"ui-click", "ready"}
                               << "" << false;
        QTest::newRow("cancel") << QStringList{"me+", "a"} << int(SUCCESS) << false << QStringList{"ui-click"} << ""
                                << false;
        QTest::newRow("not seated") << QStringList{"a", ""} << int(SUCCESS) << true
                                    << QStringList{"ui-click", "ready"} << "" << false;
        // Too little money opens the deposit dialog in place of a toast; other refusals show the
        // text of their code.
        QTest::newRow("no money") << QStringList{"me", "a"} << int(WALLET_INSUFFICIENT) << true
                                  << QStringList{"ui-click"} << "" << true;
        QTest::newRow("refused") << QStringList{"me", "a"} << int(ILLEGAL_OPERATE) << true << QStringList{"ui-click"}
                                 << RetText::of(ILLEGAL_OPERATE) << false;
        // -1 makes the desk stay silent, so the request runs into its time-out: no "ready" sound,
        // no toast and no dialog.
        QTest::newRow("no reply") << QStringList{"me", "a"} << -1 << true << QStringList{"ui-click"} << "" << false;
    }
    void ready_replies() {
        QFETCH(QStringList, seats);
        QFETCH(int, ret);
        QFETCH(bool, wanted);
        QFETCH(QStringList, played);
        QFETCH(QString, toast);
        QFETCH(bool, deposit);
        QVERIFY(open("wait_ready"));
        ReadyDesk desk(rig().server.get(), Cmd::READY_REQ);
        desk.ret = ret;
        const RoomInfo room = room_of(me(), seats);
        render(room);
        QCOMPARE(_wait->ready_button()->text(), Seat{seats[0]}.ready() ? QStringLiteral("取消准备")
                                                                         : QStringLiteral("准  备"));
        // Drops the sounds of the render, so that played holds only what the click and its reply
        // cause.
        _sound->played.clear();
        click(_wait->ready_button());
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        // The desk having the request does not mean that the screen has the answer, so the replies
        // are waited for before anything is compared.
        QVERIFY(replies_in());
        rig().settle(10);
        // Past the request's time-out.
        if (ret < 0) rig().run(9);
        QCOMPARE(desk.got[0].ready(), wanted);
        QCOMPARE(_sound->played, played);
        if (!toast.isEmpty()) QVERIFY(rig().has_toast(toast, QStringLiteral("warn")));
        if (toast.isEmpty()) QCOMPARE(rig().toasts(), QStringList{});
        QCOMPARE(rig().ui().confirm_open(), deposit);
        // The dialog's text names the action that needed the money.
        if (deposit) QVERIFY(rig().ui().confirm_card()->body()->text().contains(QStringLiteral("准备")));
    }

    void leave_replies_data() {
        QTest::addColumn<int>("ret");
        QTest::newRow("left") << int(SUCCESS);
        QTest::newRow("refused") << int(ILLEGAL_OPERATE);
        QTest::newRow("no reply") << -1;
    }
    void leave_replies() {
        QFETCH(int, ret);
        QVERIFY(open("wait_leave"));
        LeaveDesk desk(rig().server.get(), Cmd::LEAVE_ROOM_REQ);
        desk.ret = ret;
        NtfRoomUpdate ntf;
        *ntf.mutable_room() = room_of(me(), {"me", "a"});
        // The room comes by a push, not just a render, because leaving is also judged by the
        // session: in_room() must be true first for its change to mean anything.
        rig().server->push_to_user(me(), Cmd::ROOM_UPDATE_NTF, ntf);
        QVERIFY(wait([&] { return rig().session().in_room(); }));
        render(*rig().session().room());
        QSignalSpy left(_wait, &WaitRoom::left);
        click(_wait->leave_button());
        QVERIFY(wait([&] { return desk.got.size() == 1; }));
        QVERIFY(replies_in());
        rig().settle(10);
        if (ret < 0) rig().run(9);
        QCOMPARE(left.size(), ret == SUCCESS ? 1 : 0);
        // Only a successful reply takes the session out of the room. Refused or unanswered, the
        // player stays in and can try again.
        QCOMPARE(rig().session().in_room(), ret != SUCCESS);
        // With no reply there is no code to show, so the toast carries the text of SYSTEM_ERROR.
        if (ret != SUCCESS)
            QVERIFY(rig().has_toast(RetText::of(ret < 0 ? SYSTEM_ERROR : ret), QStringLiteral("warn")));
    }

    void clipboard_texts() {
        QVERIFY(open("wait_copy"));
        cache().set_game_name(QStringLiteral("文山翻鸡"));
        RoomInfo room = room_of(me(), {"me", "", "", ""}, "330777", 1'000'000);
        // A locked room adds the closing words about the password to the invitation; the same room
        // unlocked, further down, ends after the stake.
        room.set_locked(true);
        render(room);
        click(_wait->invite_button());
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("来打文山翻鸡！房号 330777（4 人 · 4 局 · 出牌 15 秒，底注 1 U），房间有密码，找我要"));
        QVERIFY(rig().has_toast(QStringLiteral("邀请已复制，发给好友：场次页点「输入房号」就能进"), QStringLiteral("ok")));
        click(_wait->copy_button());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("330777"));
        QVERIFY(rig().has_toast(QStringLiteral("房号已复制"), QStringLiteral("ok")));
        room.set_locked(false);
        // invite_text() works from its arguments alone, so no render is needed and the game's name
        // here is not the one in the cache.
        QCOMPARE(WaitRoom::invite_text(room, QStringLiteral("麻将")),
                 QStringLiteral("来打麻将！房号 330777（4 人 · 4 局 · 出牌 15 秒，底注 1 U）"));
    }

    void tags_data() {
        QTest::addColumn<qint64>("base");
        QTest::addColumn<bool>("punish");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("third tier") << qint64(1'000'000) << false
                                    << QStringList{"高手场", "底注 1 U", "4 人 · 4 局 · 出牌 15 秒"};
        // The third tier has a name, 高手场; for the sixth the tag is made from the stake itself, "20
        // U 场".
        QTest::newRow("sixth tier") << qint64(20'000'000) << false
                                    << QStringList{"20 U 场", "底注 20 U", "4 人 · 4 局 · 出牌 15 秒"};
        // 300'000 matches no entry of TIERS, so the tier's tag is left out and the list starts
        // with the stake. The punishing rule adds its tag at the end.
        QTest::newRow("no tier, punishing") << qint64(300'000) << true
                                            << QStringList{"底注 0.3 U", "4 人 · 4 局 · 出牌 15 秒", "惩炮"};
    }
    // Friend rooms carry the tier's name too when their base is a tier's.
    void tags() {
        QFETCH(qint64, base);
        QFETCH(bool, punish);
        QFETCH(QStringList, tags);
        QVERIFY(open("wait_tags"));
        RoomInfo room = room_of(me(), {"me", "", "", ""}, "330555", base);
        room.mutable_options()->set_punish_discarder(punish);
        friend_room(room);
        render(room);
        QCOMPARE(_wait->tag_texts(), tags);
    }

    void dismiss_button_data() {
        QTest::addColumn<bool>("tier");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("shown");
        QTest::newRow("owner of a friend room") << false << true << true;
        QTest::newRow("owner of a tier room") << true << true << false;
        QTest::newRow("guest of a friend room") << false << false << false;
    }
    void dismiss_button() {
        QFETCH(bool, tier);
        QFETCH(bool, owner);
        QFETCH(bool, shown);
        QVERIFY(open("wait_dismiss"));
        // room_of() makes seat 0 the owner, so changing places with a is enough to turn me from
        // owner into guest.
        const RoomInfo room = room_of(me(), owner ? QStringList{"me", "a", "", ""} : QStringList{"a", "me", "", ""});
        if (!tier) friend_room(room);
        render(room);
        QCOMPARE(_wait->dismiss_button()->isVisible(), shown);
        if (!shown) return;
        QSignalSpy asked(_wait, &WaitRoom::dismiss_requested);
        click(_wait->dismiss_button());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(_sound->played.last(), QStringLiteral("ui-click"));
    }

    void table_fit_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("rx");
        QTest::addColumn<qreal>("ry");
        // The middle row's 144 is 0.36 of a height of 400. The same share of 200 would be 72 and
        // of 900 would be 324, but 80 and 175 are expected: the vertical radius is held between
        // those two.
        QTest::newRow("low") << QSizeF(1200, 200) << 2.15 * 80 << 80.0;
        QTest::newRow("high") << QSizeF(1200, 900) << 2.15 * 175 << 175.0;
        QTest::newRow("middle") << QSizeF(1200, 400) << 2.15 * 144 << 144.0;
        // 2.15 times 144 would be 309.6, too wide for 500, so the width decides and the radius
        // stops at its floor of 160. In the last row it decides above the floor: 290 instead of
        // 2.15 times 175, or 376.25.
        QTest::newRow("narrow") << QSizeF(500, 400) << 160.0 << 144.0;
        QTest::newRow("narrower than the floor") << QSizeF(200, 900) << 160.0 << 175.0;
        QTest::newRow("width binds") << QSizeF(800, 900) << 290.0 << 175.0;
    }
    void table_fit() {
        QFETCH(QSizeF, size);
        QFETCH(qreal, rx);
        QFETCH(qreal, ry);
        // No rig is opened here, so the frame clock is called up before the art is built.
        frames();
        TableArt art;
        QCOMPARE(art.rx(), TableArt::RX_START);
        art.resize(size);
        QCOMPARE(art.rx(), rx);
        QCOMPARE(art.ry(), ry);
        // Angles follow the screen, where y grows downwards: PI / 2 is the bottom of the rim and 0
        // its right end.
        QCOMPARE(art.rim_point(PI / 2), art.center() + QPointF(0, ry));
        QCOMPARE(art.rim_point(0), art.center() + QPointF(rx, 0));
    }

    // The radar's clock runs only while matching and resumes where it stopped.
    void radar_clock() {
        FrameClock& clock = frames();
        TableArt art;
        art.resize(900, 400);
        // Half a second before matching starts must leave the clock at 0.
        clock.step(0.5);
        QCOMPARE(art.clock(), 0.0);
        art.set_matching(true);
        clock.step(0.5);
        clock.step(0.25);
        QCOMPARE(art.clock(), 0.75);
        art.set_matching(false);
        // This second falls in the pause. The last check would read 2.0 if it counted and 0.25 if
        // stopping had reset the clock; 0.75 + 0.25 gives 1.0.
        clock.step(1);
        QCOMPARE(art.clock(), 0.75);
        art.set_matching(true);
        clock.step(0.25);
        QCOMPARE(art.clock(), 1.0);
    }

    void seats_data() {
        QTest::addColumn<QStringList>("seats");
        QTest::addColumn<QList<double>>("angles");  // by absolute seat
        QTest::newRow("two, me second") << QStringList{"a", "me"} << QList<double>{-PI / 2, PI / 2};
        QTest::newRow("three, me first") << QStringList{"me", "a", "b"} << QList<double>{PI / 2, 0, PI};
        QTest::newRow("three, me last") << QStringList{"a", "b", "me"} << QList<double>{0, PI, PI / 2};
        QTest::newRow("four, me second") << QStringList{"a", "me", "", "d"}
                                         << QList<double>{PI, PI / 2, 0, -PI / 2};
        // Without a seat of my own the table is seen from seat 0, which takes the bottom.
        QTest::newRow("four, not seated") << QStringList{"a", "b", "", ""}
                                          << QList<double>{PI / 2, 0, -PI / 2, PI};
    }
    // Each disc's centre stands on the rim; the top and bottom seats lie in a row.
    void seats() {
        QFETCH(QStringList, seats);
        QFETCH(QList<double>, angles);
        QVERIFY(open("wait_seats"));
        render(room_of(me(), seats));
        const QList<SeatSpot*> spots = _wait->seat_spots();
        // Empty seats have a spot too, so the list is as long as the room and its index is the
        // seat number.
        QCOMPARE(spots.size(), seats.size());
        TableArt* art = _wait->table_art();
        for (int k = 0; k < spots.size(); ++k) {
            QCOMPARE(spots[k]->seat(), k);
            QCOMPARE(spots[k]->angle(), angles[k]);
            // The sine is 1 or -1 at the bottom and top and about 0 at the sides, so 0.5 parts the
            // wide spots from the narrow ones.
            QCOMPARE(spots[k]->wide(), std::abs(std::sin(angles[k])) > 0.5);
            QCOMPARE(spots[k]->size().width(), spots[k]->wide() ? 330.0 : 180.0);
            // Both points are compared in the art's own coordinates, which makes the check
            // independent of where the spots and the art are placed.
            const QPointF disc = spots[k]->mapToItem(art, SeatSpot::PIVOT);
            QVERIFY(QLineF(disc, art->rim_point(angles[k])).length() < 0.01);
        }
    }

    void seat_marks_data() {
        QTest::addColumn<bool>("tier");
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("badges");
        QTest::newRow("ready") << true << "a+" << true << "玩家101" << QStringList{"已准备"};
        // Offline wins over ready: the tick goes and 离线 is the only badge.
        QTest::newRow("ready but offline") << true << "a+~" << false << "玩家101" << QStringList{"离线"};
        QTest::newRow("not ready") << true << "a" << false << "玩家101" << QStringList{"未准备"};
        QTest::newRow("me, ready") << true << "me+" << true << "我自己" << QStringList{"我", "已准备"};
        QTest::newRow("empty, matching") << true << "" << false << "匹配中…" << QStringList{};
        QTest::newRow("empty, friends") << false << "" << false << "等待加入" << QStringList{};
    }
    // Seat 1 of a room that the owner (seat 0, someone else) opened.
    void seat_marks() {
        QFETCH(bool, tier);
        QFETCH(QString, who);
        QFETCH(bool, tick);
        QFETCH(QString, name);
        QFETCH(QStringList, badges);
        QVERIFY(open("wait_marks"));
        const RoomInfo room = room_of(me(), {"a", who, "", ""});
        if (!tier) friend_room(room);
        render(room);
        SeatSpot* spot = _wait->seat_spots().at(1);
        QCOMPARE(spot->ready_shown(), tick);
        // The spot's own answer is checked above; this makes sure the tick's node is really there,
        // or really absent.
        QCOMPARE(Nodes::find<QGraphicsWidget>(spot, QStringLiteral("ReadyTick")) != nullptr, tick);
        QCOMPARE(spot->name_text(), name);
        QCOMPARE(spot->badge_texts(), badges);
        // The owner's badge shows in friend rooms only.
        QCOMPARE(_wait->seat_spots().at(0)->badge_texts().contains(QStringLiteral("房主")), !tier);
    }

    // With motion on: an empty seat pulses without end, a newcomer's seat pops in about its disc
    // and nobody else's does.
    void seat_motion() {
        QVERIFY(open("wait_motion"));
        Motion::set_scale(1);
        render(room_of(me(), {"me", "", "", ""}));
        auto* ring = Nodes::find<QGraphicsWidget>(_wait->seat_spots().at(1), QStringLiteral("Ring"));
        QVERIFY(ring);
        const QPointF centre = ring->mapToScene(ring->boundingRect().center());
        // The ring takes 0.9 s from one end of its pulse to the other, so the samples at 0.9, 1.8
        // and 2.7 s fall on 0.45, 1.0 and 0.45. The tolerance covers the frames that render() has
        // already run.
        for (double alpha : {0.45, 1.0, 0.45}) {
            rig().run(0.9);
            QVERIFY2(std::abs(ring->opacity() - alpha) < 0.05, qPrintable(QString::number(ring->opacity())));
            QCOMPARE(ring->mapToScene(ring->boundingRect().center()), centre);
        }
        // Rendered without settling, to catch the pop at its start: scale 0.3 and opacity 0.
        _wait->render(room_of(me(), {"me", "a", "", ""}));
        // Fetched again, since a render replaces the spots; one kept from the render before must
        // not be used.
        SeatSpot* spot = _wait->seat_spots().at(1);
        const QPointF disc = spot->mapToScene(SeatSpot::PIVOT);
        QCOMPARE(spot->scale(), 0.3);
        QCOMPARE(spot->opacity(), 0.0);
        rig().run(0.4);
        QCOMPARE(spot->scale(), 1.0);
        QCOMPARE(spot->opacity(), 1.0);
        // The disc's centre is at the same scene point at scale 0.3 and at scale 1, so the seat
        // grows about its disc and not about a corner.
        QCOMPARE(spot->mapToScene(SeatSpot::PIVOT), disc);
        // The same occupants again: the seats are built afresh but nobody pops.
        _wait->render(room_of(me(), {"me+", "a", "", ""}));
        for (SeatSpot* s : _wait->seat_spots()) {
            QCOMPARE(s->scale(), 1.0);
            QCOMPARE(s->opacity(), 1.0);
        }
    }

    // A room that waits for its players to get ready draws nothing more, readout timer and
    // all; while matching, the radar repaints frame after frame.
    void still_room_repaints_nothing() {
        QVERIFY(open("wait_still"));
        render(room_of(me(), {"me", "a+", "b", "c"}));
        // Lets what the first render started come to rest before counting begins.
        rig().run(1.0);
        rig().settle(5);
        PaintCount paints;
        rig().stage().viewport()->installEventFilter(&paints);
        // Long enough for the half-second readout timer to fire several times; setting its
        // unchanged texts must not cause a paint.
        rig().run(1.5);
        rig().settle(5);
        QCOMPARE(paints.n, 0);
        // A new id with two free seats makes this a tier room that is matching, which starts the
        // radar.
        render(room_of(me(), {"me", "a+", "", ""}, "330009"));
        rig().run(0.5);
        paints.n = 0;
        rig().settle(10);
        // Half of the ten frames is enough, as several updates may be merged into one paint.
        QVERIFY(paints.n >= 5);
        rig().stage().viewport()->removeEventFilter(&paints);
    }

    void pictures() {
        QVERIFY(open("wait_pictures"));
        cache().set_game_name(QStringLiteral("文山翻鸡"));
        auto* art = _wait->table_art();
        // open() built the room before the name was put in the cache, so the art is given it
        // directly as well.
        art->set_game_name(QStringLiteral("文山翻鸡"));
        RoomInfo tier = room_of(me(), {"me+", "a", "", ""}, "330201");
        tier.mutable_players(0)->set_vip(true);
        render(tier);
        rig().run(0.7);
        shot(QStringLiteral("wait-tier-matching"));

        // One picture holds four kinds of seat: me not ready, a ready, b ready but offline, and an
        // empty one. The long title shows how the text is fitted.
        RoomInfo friends = room_of(me(), {"me", "a+", "b+~", ""}, "330202", 1'000'000);
        friends.set_title("周五晚上的老朋友局，不见不散啊啊啊");
        friends.set_locked(true);
        friends.mutable_options()->set_punish_discarder(true);
        friend_room(friends);
        render(friends);
        shot(QStringLiteral("wait-friend-owner"));

        for (const QStringList& seats : {QStringList{"a", "me+"}, QStringList{"me", "a+", "b"}}) {
            // Each size has its own id, so the second room is a first render and not a change to
            // the first.
            RoomInfo room = room_of(me(), seats, seats.size() == 2 ? "330302" : "330303", 5'000'000);
            friend_room(room);
            render(room);
            shot(QStringLiteral("wait-seats-%1").arg(seats.size()));
        }
    }
};

QTEST_MAIN(WaitRoomTest)
#include "wait_room_test.moc"
