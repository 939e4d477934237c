// The roads from sign-in to a table through the game lobby and the room list, by the program's
// own automation against the dev server binary: a quick join into a tier's room, a friend room
// made from the lobby's own sheet, a friend room created with a password from a tier's list, and
// a second program that joins it by its number and that password.
#include "core/match_tier.h"
#include "core/session.h"
#include "core/user_files.h"
#include "scenes/lobby/pin_pad.h"
#include "stage/nodes.h"
#include "support/app_at_table.h"
#include "support/client_process.h"
#include "support/devserver_process.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString LOBBY_PATH = QStringLiteral("scenes/lobby/game_lobby");

}  // namespace

class LobbyE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<QTemporaryDir> _data;
    const QString _shots = QStringLiteral(SHOT_DIR "/e2e");

    [[nodiscard]] quint64 user_of(const QString& account) {
        return quint64(_server->ctl({{"cmd", "add_account"}, {"account", account}, {"password", "secret12"}})
                           .value("user_id")
                           .toDouble());
    }
    [[nodiscard]] QJsonObject room(const QString& id) {
        for (const auto& v : _server->ctl({{"cmd", "rooms"}}).value("rooms").toArray())
            if (v.toObject().value("room_id").toString() == id) return v.toObject();
        return {};
    }
    [[nodiscard]] static QList<quint64> people_in(const QJsonObject& room) {
        QList<quint64> out;
        for (const auto& s : room.value("seats").toArray()) {
            const auto user = quint64(s.toObject().value("user_id").toDouble());
            if (user != 0 && !s.toObject().value("bot").toBool()) out << user;
        }
        return out;
    }
    // The picture under a name of its own, for people to look at.
    void keep(Client& client, const QString& tag) {
        const QString shot = client.shot(tag);
        QVERIFY2(!shot.isEmpty(), qPrintable(tag + ": " + client.lines.join('\n')));
        QVERIFY(looks_drawn(shot, Stage::BASE_LANDSCAPE));
        const QString path = _shots + QStringLiteral("/lobby-road_%1.png").arg(tag);
        QFile::remove(path);
        QVERIFY(QFile::copy(shot, path));
    }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<DevServerProcess>(QStringLiteral(DEVSERVER));
        QVERIFY(_server->start());
        _data = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(_shots));
    }
    void cleanup() {
        _server.reset();
        _data.reset();
    }

    // The first tier's list, in quick mode, seats the player in a standard room of that tier.
    void auto_tier_quick_joins_a_table() {
        const quint64 me = user_of("lobby_quick");
        QVERIFY(me != 0);
        Client client(_data->path(), {"--server=" + _server->url, "--auto-login", "--account=lobby_quick",
                                      "--password=secret12", "--auto-tier=0", "--shot=" + _shots});
        keep(client, QStringLiteral("lobby"));
        keep(client, QStringLiteral("roomlist"));
        const QString id = client.table_room();
        QVERIFY2(!id.isEmpty(), qPrintable(client.lines.join('\n')));
        const QJsonObject r = room(id);
        QVERIFY(people_in(r).contains(me));
        const QJsonObject opt = r.value("options").toObject();
        QCOMPARE(opt.value("player_count").toInt(), MatchTier::STD_PLAYERS);
        QCOMPARE(opt.value("rounds").toInt(), MatchTier::STD_ROUNDS);
        QCOMPARE(opt.value("action_timeout_sec").toInt(), MatchTier::STD_TIMEOUT);
        QCOMPARE(opt.value("punish_discarder").toBool(), false);
        QCOMPARE(qint64(opt.value("base_micro").toDouble()), SessionCache::FALLBACK_BASE_TIERS.first());
        QCOMPARE(r.value("locked").toBool(), false);
    }

    // The lobby's sheet, preset to two players, makes a friend room that the player sits in alone.
    void auto_create_sits_in_a_friend_room() {
        const quint64 me = user_of("lobby_sheet");
        Client client(_data->path(), {"--server=" + _server->url, "--auto-login", "--account=lobby_sheet",
                                      "--password=secret12", "--auto-create=2", "--shot=" + _shots});
        keep(client, QStringLiteral("lobby-sheet"));
        const QString id = client.table_room();
        QVERIFY2(!id.isEmpty(), qPrintable(client.lines.join('\n')));
        const QJsonObject r = room(id);
        QCOMPARE(r.value("options").toObject().value("player_count").toInt(), 2);
        QCOMPARE(r.value("options").toObject().value("rounds").toInt(), MatchTier::STD_ROUNDS);
        QVERIFY(!r.value("locked").toBool());
        QCOMPARE(people_in(r), QList<quint64>{me});
        QCOMPARE(_server->received().count(QStringLiteral("CreateRoomReq")), 1);
        // It stays there.
        QTest::qWait(1500);
        QVERIFY(!_server->received().contains(QStringLiteral("LeaveRoomReq")));
    }

    // A friend room made by one program with a password; another types its number on the
    // lobby's automation and the password on the pad, and both sit at its table.
    void created_room_is_joined_by_number_and_password() {
        const quint64 owner = user_of("lobby_owner");
        const quint64 guest = user_of("lobby_guest");
        Client client(_data->path(), {"--server=" + _server->url, "--auto-login", "--account=lobby_owner",
                                      "--password=secret12", "--auto-create-room=4:2468", "--shot=" + _shots});
        keep(client, QStringLiteral("create-dialog"));
        const QString id = client.table_room();
        QVERIFY2(!id.isEmpty(), qPrintable(client.lines.join('\n')));
        QCOMPARE(room(id).value("locked").toBool(), true);
        QCOMPARE(people_in(room(id)), QList<quint64>{owner});

        QTemporaryDir own;
        UserFiles::set_data_dir_for_tests(own.path());
        std::unique_ptr<App> app;
        QVERIFY(open_at(app, _server->url, "lobby_guest", "secret12", LOBBY_PATH, {"--auto-join=" + id}));
        PinPad* pad = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (pad = Nodes::find<PinPad>(app->host().current(), QStringLiteral("PinPad"))) != nullptr; },
                                10000));
        for (const QChar c : QStringLiteral("2468")) pad->press_digit(c.digitValue());
        pad->submit();
        QVERIFY(QTest::qWaitFor([&] { return app->host().current_path() == TableScene::PATH; }, 10000));
        QVERIFY(app->session().room() && QString::fromStdString(app->session().room()->room_id()) == id);
        QVERIFY(app->session().cache.friend_rooms().contains(id));
        QTRY_COMPARE_WITH_TIMEOUT(people_in(room(id)).size(), 2, 5000);
        QVERIFY(people_in(room(id)).contains(guest));
        app.reset();
        UserFiles::set_data_dir_for_tests(std::nullopt);
        AppConfig::set_args_for_tests(std::nullopt);
    }
};

QTEST_MAIN(LobbyE2eTest)
#include "lobby_e2e_test.moc"
