// The program itself, offscreen, against the dev server binary: from the automatic sign-in
// through the hall to the game lobby, whose automation opens the create sheet, presets the player
// count, confirms it and sits in the new friend room; with the lobby's pictures.
#include "support/devserver_process.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The client with its own data folder and its output lines.
class Client {
public:
    Client(const QString& data_dir, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data_dir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data_dir);
        _proc.setProcessEnvironment(env);
        _proc.setProcessChannelMode(QProcess::MergedChannels);
        _proc.setProgram(QStringLiteral(CLIENT));
        _proc.setArguments(args);
        QObject::connect(&_proc, &QProcess::readyRead, [this] {
            while (_proc.canReadLine()) lines << QString::fromUtf8(_proc.readLine()).trimmed();
        });
        _proc.start();
    }
    ~Client() {
        _proc.kill();
        _proc.waitForFinished(3000);
    }
    // The path of the screenshot tagged tag, once it is written.
    QString shot(const QString& tag, int ms = 30000) {
        const QRegularExpression re(QStringLiteral("^\\[shot\\] (.*/%1-\\d+\\.png)$").arg(tag));
        QString hit;
        QTest::qWaitFor(
            [&] {
                for (const QString& l : lines)
                    if (const auto m = re.match(l); m.hasMatch()) {
                        hit = m.captured(1);
                        return true;
                    }
                return false;
            },
            ms);
        return hit;
    }

    QStringList lines;

private:
    QProcess _proc;
};

}  // namespace

class GameLobbyE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<QTemporaryDir> _data;
    const QString _shots = QStringLiteral(SHOT_DIR "/e2e");

    // The options of every create request the server took.
    QList<QJsonObject> created_options() {
        QList<QJsonObject> out;
        for (const auto& v : _server->ctl({{"cmd", "log"}, {"after", 0}}).value("log").toArray()) {
            const QJsonObject e = v.toObject();
            if (e.value("dir").toString() == "in" && e.value("name").toString() == "CreateRoomReq")
                out << QJsonDocument::fromJson(e.value("body").toString().toUtf8()).object().value("options").toObject();
        }
        return out;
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
        QCOMPARE(QImage(lobby).size(), QSize(1280, 720));
        QVERIFY2(!client.shot(QStringLiteral("lobby-sheet")).isEmpty(), qPrintable(client.lines.join('\n')));
        QVERIFY(QTest::qWaitFor([&] { return !created_options().isEmpty(); }, 10000));
        const QList<QJsonObject> opts = created_options();
        QCOMPARE(opts.size(), 1);
        QCOMPARE(opts.first().value("player_count").toInt(), 2);
        QCOMPARE(opts.first().value("rounds").toInt(), 4);
        // The player sits in it, alone, and stays.
        QJsonArray rooms;
        QVERIFY(QTest::qWaitFor(
            [&] {
                rooms = _server->ctl({{"cmd", "rooms"}}).value("rooms").toArray();
                return rooms.size() == 1;
            },
            5000));
        const QJsonArray seats = rooms.first().toObject().value("seats").toArray();
        int seated = 0;
        for (const auto& s : seats) seated += s.toObject().value("user_id").toDouble() > 0 ? 1 : 0;
        QCOMPARE(seated, 1);
        QTest::qWait(1500);
        QVERIFY(!_server->received().contains(QStringLiteral("LeaveRoomReq")));
        QFile::remove(_shots + "/game_lobby_auto_1280x720.png");
        QVERIFY(QFile::copy(lobby, _shots + "/game_lobby_auto_1280x720.png"));
    }
};

QTEST_MAIN(GameLobbyE2eTest)
#include "game_lobby_e2e_test.moc"
