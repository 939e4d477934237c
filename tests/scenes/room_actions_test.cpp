// The room requests against an in-process dev server and its request log: the password loop
// of a join, a cancelled pad, quiet joins, and the room list filtered by base.
#include "core/match_tier.h"
#include "devserver/lobby.h"
#include "devserver/room.h"
#include "ui/overlay/confirm_card.h"
#include "stage/label.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/lobby/pin_pad.h"
#include "scenes/lobby/room_actions.h"
#include "support/fake_ws.h"
#include "ui/screens/screen_registry.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace mahjong;

namespace {

// Options of a standard four-player room, where only the base varies. The base is in micro-units,
// so 100'000 is 0.1 U.
QVariantMap std_opts(qint64 base) {
    return {{"ruleset", "wenshan_fanji"}, {"players", 4}, {"rounds", 4},
            {"base", base},               {"timeout", 15}, {"punish", false}};
}

}  // namespace

// Qt Test runs init and cleanup around every test slot, so each test starts with its own server,
// log and signed-out client. Requests run as tasks: store() writes the result and a done flag into
// locals of the test, and pump() drives the events until the flag is set.
class RoomActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;

    SceneRig& rig() { return *_rig; }
    Screen* host() { return rig().current<Screen>(); }

    // A room made by another player, who stays in it.
    QString room_by(const std::string& owner, qint64 base, const QString& password = {}) {
        // Leaves the rig signed in as the owner, so a test signs in again as another player before
        // it joins. An empty id means that the sign-in, the wait or the creation failed.
        if (!rig().sign_in(owner)) return {};
        RoomActions::Created made;
        bool done = false;
        auto t = store(RoomActions::create(std_opts(base), QStringLiteral("  房  "), password), &made, &done);
        if (!rig().pump([&] { return done; }) || made.ret != SUCCESS) return {};
        return made.room_id;
    }
    // Looks the pad up afresh on each call and gives null when none is up. Don't hold the pointer
    // across a submit, since the next question comes on another pad.
    [[nodiscard]] PinPad* pad() const { return Nodes::find<PinPad>(_rig->host().current(), QStringLiteral("PinPad")); }
    // The passwords of the join requests sent so far.
    [[nodiscard]] QStringList join_passwords() const {
        // Reads the server's log, so it shows what was sent and not what the client meant to send.
        // A request without the field gives an empty string, which is how a join without a
        // password appears in the list.
        QStringList out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("JoinRoomReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object().value("password").toString();
        return out;
    }
    // Takes digits only: digitValue() is -1 for any other character.
    void type(PinPad* p, const QString& digits) {
        for (QChar c : digits) p->press_digit(c.digitValue());
    }

private Q_SLOTS:
    void init() {
        // The table and the host screen are plain Screens, so a join is tested without the real
        // table behind it.
        _rig = std::make_unique<SceneRig>();
        ScreenRegistry::add(HallScene::TABLE_PATH, [] { return new Screen; });
        ScreenRegistry::add(QStringLiteral("scenes/lobby/room_host"), [] { return new Screen; });
    }
    void cleanup() { _rig.reset(); }

    void password_room_joined_by_number() {
        const QString id = room_by("pad_owner", 100'000, QStringLiteral("2468"));
        QVERIFY(!id.isEmpty());
        QVERIFY(rig().sign_in("pad_joiner"));
        rig().show(QStringLiteral("scenes/lobby/room_host"));
        // Both flags start false, so a true one at the end can only have been written by the
        // finished flow.
        bool in = false, done = false;
        auto t = store(RoomActions::join_flow(host(), id, false), &in, &done);

        // First without a password; the refusal asks plainly.
        QVERIFY(rig().pump([&] { return pad() != nullptr; }));
        // The pad comes up only after the server has refused one join, so a single empty password
        // is already in the log.
        QCOMPARE(join_passwords(), QStringList{""});
        QCOMPARE(pad()->error_text(), QString());
        QVERIFY(rig().toasts().isEmpty());

        // A wrong code first. The wait after the submit also asks for an unfinished pad, because
        // the submitted one may still be found in the tree for a moment.
        type(pad(), "1357");
        pad()->submit();
        // Every question is a new pad.
        QVERIFY(rig().pump([&] { return join_passwords().size() == 2 && pad() && !pad()->finished(); }));
        // The new pad starts without the digits typed before, and it carries the error itself, so
        // no toast is needed.
        QCOMPARE(pad()->code(), QString());
        QCOMPARE(pad()->error_text(), QStringLiteral("密码不对，再试一次"));
        QCOMPARE(join_passwords(), (QStringList{"", "1357"}));

        type(pad(), "2468");
        pad()->submit();
        QVERIFY(rig().pump([&] { return done; }));
        QVERIFY(in);
        QCOMPARE(join_passwords(), (QStringList{"", "1357", "2468"}));
        // A room joined through join_flow is remembered as a friend room.
        QVERIFY(rig().session().cache.friend_rooms().contains(id));
        QVERIFY(rig().toasts().isEmpty());
        // The closed pad needs a few frames to leave the tree before the lookup gives null.
        rig().settle(3);
        QCOMPARE(pad(), nullptr);
    }

    void cancelled_pad_sends_nothing() {
        const QString id = room_by("pad_owner2", 100'000, QStringLiteral("2468"));
        QVERIFY(rig().sign_in("pad_joiner2"));
        rig().show(QStringLiteral("scenes/lobby/room_host"));
        // in starts true, so the false checked below has to come from the flow. With true as the
        // last argument the pad is asked for at once, without the passwordless join that opens the
        // flow in password_room_joined_by_number.
        bool in = true, done = false;
        auto t = store(RoomActions::join_flow(host(), id, true), &in, &done);
        QVERIFY(rig().pump([&] { return pad() != nullptr; }));
        pad()->cancel();
        QVERIFY(rig().pump([&] { return done; }));
        QVERIFY(!in);
        // Some frames pass before the log is read, so that a request sent late would still be
        // caught.
        rig().settle(5);
        QVERIFY(join_passwords().isEmpty());
    }

    void quiet_joins() {
        const QString id = room_by("quiet_owner", 100'000);
        QVERIFY(rig().sign_in("quiet_joiner"));
        rig().show(QStringLiteral("scenes/lobby/room_host"));

        // No answer: -1 and nothing shown.
        rig().server->withhold_next(Cmd::JOIN_ROOM_RESP);
        int ret = 0;
        bool done = false;
        auto t = store(RoomActions::join(id, {}, true), &ret, &done);
        // The longer limit lets the join's own time-out end the wait, and not the pump's.
        QVERIFY(rig().pump([&] { return done; }, 20000));
        QCOMPARE(ret, RoomActions::TIMEOUT);
        QVERIFY(rig().toasts().isEmpty());
        QVERIFY(!rig().ui().confirm_open());

        // Refused for balance: the deposit offer comes all the same, and no toast.
        rig().server->script_ret(Cmd::JOIN_ROOM_RESP, WALLET_INSUFFICIENT);
        // done is still true from the first join; without the reset the last pump would end at
        // once.
        done = false;
        auto t2 = store(RoomActions::join(id, {}, true), &ret, &done);
        QVERIFY(rig().pump([&] { return rig().ui().confirm_open(); }));
        QVERIFY(rig().ui().confirm_card()->body()->text().contains(QStringLiteral("加入房间")));
        // Stands for the player declining the deposit. The join is waiting for this answer, so
        // done is set only afterwards.
        Q_EMIT rig().ui()._confirm_done(false);
        QVERIFY(rig().pump([&] { return done; }));
        QCOMPARE(ret, int(WALLET_INSUFFICIENT));
        QVERIFY(rig().toasts().isEmpty());
        // A plain join is no friend room.
        QVERIFY(!rig().session().cache.friend_rooms().contains(id));
    }

    void loud_join_failure_is_told() {
        QVERIFY(rig().sign_in("loud_joiner"));
        rig().show(QStringLiteral("scenes/lobby/room_host"));
        int ret = 0;
        bool done = false;
        // Without the quiet flag of quiet_joins a failure is told. No room has this number, so the
        // server refuses.
        auto t = store(RoomActions::join(QStringLiteral("999999")), &ret, &done);
        QVERIFY(rig().pump([&] { return done; }));
        QVERIFY(ret != SUCCESS);
        QCOMPARE(rig().toasts().size(), 1);
        // Only the start is compared, as the reason follows it.
        QVERIFY(rig().toasts().first().startsWith(QStringLiteral("加入失败：")));
    }

    void fetch_rooms_by_base() {
        const QString cheap = room_by("list_owner_a", 100'000);
        const QString dear = room_by("list_owner_b", 500'000);
        QVERIFY(!cheap.isEmpty() && !dear.isEmpty());
        QVERIFY(rig().sign_in("list_reader"));
        // Dereferences the optional, so every use comes after a check that rooms holds a list.
        const auto ids = [](const std::optional<QList<RoomInfo>>& rooms) {
            QStringList out;
            for (const RoomInfo& r : *rooms) out << QString::fromStdString(r.room_id());
            return out;
        };
        std::optional<QList<RoomInfo>> rooms;
        bool done = false;
        auto t = store(RoomActions::fetch_rooms(QStringLiteral("wenshan_fanji")), &rooms, &done);
        QVERIFY(rig().pump([&] { return done; }));
        QVERIFY(rooms);
        QVERIFY(ids(rooms).contains(cheap) && ids(rooms).contains(dear));

        // A room of another base slipped into the answer is dropped on arrival.
        rig().server->amend(Cmd::ROOM_LIST_RESP, [](DevServer::Conn&, google::protobuf::Message& m) {
            // The cast holds because the hook is set for ROOM_LIST_RESP alone.
            auto& resp = static_cast<RespRoomList&>(m);
            RoomInfo* stray = resp.add_rooms();
            stray->set_room_id("777777");
            stray->mutable_options()->set_base_micro(5'000'000);
        });
        done = false;
        // Asked for 100'000, the answer must keep cheap and lose both dear at 500'000 and the
        // stray at 5'000'000.
        auto t2 = store(RoomActions::fetch_rooms(QStringLiteral("wenshan_fanji"), 100'000), &rooms, &done);
        QVERIFY(rig().pump([&] { return done; }));
        QVERIFY(rooms);
        QVERIFY(ids(rooms).contains(cheap));
        QVERIFY(!ids(rooms).contains(dear));
        QVERIFY(!ids(rooms).contains(QStringLiteral("777777")));

        // A refusal is none, with nothing shown.
        rig().server->script_ret(Cmd::ROOM_LIST_RESP, SYSTEM_ERROR);
        done = false;
        auto t3 = store(RoomActions::fetch_rooms(QStringLiteral("wenshan_fanji")), &rooms, &done);
        QVERIFY(rig().pump([&] { return done; }));
        // rooms still held the previous list, so its being empty now shows that the refusal was
        // written over it.
        QVERIFY(!rooms);
        QVERIFY(rig().toasts().isEmpty());
    }

    void create_trims_the_title_and_sends_every_option() {
        QVERIFY(rig().sign_in("maker"));
        RoomActions::Created made;
        bool done = false;
        QVariantMap opts = std_opts(500'000);
        // Players and penalty differ from std_opts, so an option lost on the way would show up as
        // 4 or false.
        opts["players"] = 3;
        opts["punish"] = true;
        auto t = store(RoomActions::create(opts, QStringLiteral("  周末局 "), QStringLiteral("1234")), &made, &done);
        QVERIFY(rig().pump([&] { return done; }));
        QCOMPARE(made.ret, int(SUCCESS));
        Room* room = rig().server->lobby().room(made.room_id.toStdString());
        QVERIFY(room);
        QString title;
        // The title is read from the request as it came in and not from the room, so that trimming
        // on the server could not stand in for trimming by the client.
        for (const auto& e : rig().server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("CreateRoomReq"))
                title = QJsonDocument::fromJson(e.body.toUtf8()).object().value("title").toString();
        QCOMPARE(title, QStringLiteral("周末局"));
        QCOMPARE(room->options().player_count(), 3);
        QCOMPARE(room->options().base_micro(), 500'000);
        QVERIFY(room->options().punish_discarder());
        // The room is locked only if the password arrived with the request.
        QVERIFY(room->locked());
    }
};

// Supplies main(). The class is declared in a .cpp file, so its moc output has to be included
// below it.
QTEST_MAIN(RoomActionsTest)
#include "room_actions_test.moc"
