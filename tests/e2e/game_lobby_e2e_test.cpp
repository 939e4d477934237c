// The program itself, offscreen, against the dev server binary: from the automatic sign-in
// through the hall to the game lobby, whose automation opens the create sheet, presets the player
// count, confirms it and sits in the new friend room; with the lobby's pictures.
#include "support/client_process.h"
#include "support/devserver_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class GameLobbyE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<QTemporaryDir> _data;
    const QString _shots = QStringLiteral(SHOT_DIR "/e2e");

    void keep_as(const QString& shot, const QString& name) const {
        const QString path = _shots + QStringLiteral("/%1.png").arg(name);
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

    void auto_create_sits_in_a_friend_room() {
        Client client(_data->path(), {"--server=" + _server->url, "--auto-login", "--account=e2e_lobby",
                                      "--password=secret12", "--auto-create=2", "--shot=" + _shots,
                                      "--window=1280x720"});
        const QString lobby = client.shot(QStringLiteral("lobby"));
        QVERIFY2(!lobby.isEmpty(), qPrintable(client.lines.join('\n')));
        QVERIFY(looks_drawn(lobby, QSize(1280, 720)));
        const QString sheet = client.shot(QStringLiteral("lobby-sheet"));
        QVERIFY2(!sheet.isEmpty(), qPrintable(client.lines.join('\n')));
        QVERIFY(looks_drawn(sheet, QSize(1280, 720)));

        // One room of the preset count and the standard rounds, with the player alone in it.
        QJsonArray rooms;
        QVERIFY(QTest::qWaitFor(
            [&] {
                rooms = _server->ctl({{"cmd", "rooms"}}).value("rooms").toArray();
                return !rooms.isEmpty();
            },
            10000));
        QCOMPARE(rooms.size(), 1);
        const QJsonObject room = rooms.first().toObject();
        QCOMPARE(room.value("options").toObject().value("player_count").toInt(), 2);
        QCOMPARE(room.value("options").toObject().value("rounds").toInt(), 4);
        QVERIFY(!room.value("locked").toBool());
        int seated = 0;
        for (const auto& s : room.value("seats").toArray()) seated += s.toObject().value("user_id").toDouble() > 0 ? 1 : 0;
        QCOMPARE(seated, 1);
        QCOMPARE(_server->received().count(QStringLiteral("CreateRoomReq")), 1);
        // It stays there.
        QTest::qWait(1500);
        QVERIFY(!_server->received().contains(QStringLiteral("LeaveRoomReq")));
        keep_as(lobby, QStringLiteral("game_lobby_1280x720"));
        keep_as(sheet, QStringLiteral("game_lobby_sheet_1280x720"));
    }
};

QTEST_MAIN(GameLobbyE2eTest)
#include "game_lobby_e2e_test.moc"
