// Command-line flags and the server address.
#include "core/app_config.h"
#include "core/autopilot.h"
#include "support/manual_clock.h"

#include <QTest>

// Each test puts its own argument list into AppConfig and then checks how Autopilot or AppConfig
// reads it. A function ending in _data supplies the rows for the test of the same name, which runs
// once per row.
class AutopilotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row. The arguments, the
    // build server and MJ_SERVER are process-wide, so without this reset one row's values would
    // leak into the next.
    void cleanup() {
        AppConfig::set_args_for_tests(std::nullopt);
        AppConfig::set_build_server_for_tests(std::nullopt);
        qunsetenv("MJ_SERVER");
    }

    void arg_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("has");
        // A null string. QString treats null and empty as equal, so rows using it check that the
        // value is blank, not which of the two comes back.
        const QString none;
        QTest::newRow("absent") << QStringList{} << "--auto-join" << none << false;
        QTest::newRow("bare") << QStringList{"--auto-ready"} << "--auto-ready" << "1" << true;
        QTest::newRow("valued") << QStringList{"--auto-join=123456"} << "--auto-join" << "123456" << true;
        QTest::newRow("value keeps later =") << QStringList{"--auto-gm=a=b"} << "--auto-gm" << "a=b" << true;
        QTest::newRow("first match wins")
            << QStringList{"--auto-join=1", "--auto-join=2"} << "--auto-join" << "1" << true;
        // The first matching argument settles the value even when it is bare: "--shot" gives "1",
        // and the path in the second argument is ignored.
        QTest::newRow("bare first wins over a later value")
            << QStringList{"--shot", "--shot=/tmp/x"} << "--shot" << "1" << true;
        QTest::newRow("empty value reads as absent") << QStringList{"--auto-join="} << "--auto-join" << none << false;
        // "--auto-create-room" begins with "--auto-create", but the text before the = has to equal
        // the whole name, so asking for the shorter flag finds nothing.
        QTest::newRow("whole names only")
            << QStringList{"--auto-create-room=4:1234"} << "--auto-create" << none << false;
        QTest::newRow("a lone -- is skipped") << QStringList{"--", "--auto-trust"} << "--auto-trust" << "1" << true;
        QTest::newRow("no prefix match") << QStringList{"--auto-readyx"} << "--auto-ready" << none << false;
    }
    void arg() {
        QFETCH(QStringList, args);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, has);
        AppConfig::set_args_for_tests(args);
        QCOMPARE(Autopilot::arg(name), value);
        QCOMPARE(Autopilot::has(name), has);
    }

    // An absent tier or room list reads as -1 because 0 is a usable tier. An absent create count
    // or room player count reads as 0.
    void typed_flags_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("create");
        QTest::addColumn<int>("tier");
        QTest::addColumn<int>("roomlist");
        QTest::addColumn<int>("room_players");
        QTest::addColumn<QString>("room_password");
        QTest::addColumn<bool>("enter");
        QTest::newRow("nothing") << QStringList{} << 0 << -1 << -1 << 0 << "" << false;
        QTest::newRow("bare ones read as 1")
            << QStringList{"--auto-create", "--auto-tier", "--auto-roomlist"} << 1 << 1 << 1 << 0 << "" << true;
        QTest::newRow("tier 0 enters") << QStringList{"--auto-tier=0"} << 0 << 0 << -1 << 0 << "" << true;
        // "3:12:34" becomes 3 players and the password "12:34", so a password may itself contain
        // colons.
        QTest::newRow("room with password, split at the first colon")
            << QStringList{"--auto-create-room=3:12:34"} << 0 << -1 << -1 << 3 << "12:34" << true;
        QTest::newRow("room without password")
            << QStringList{"--auto-create-room=2"} << 0 << -1 << -1 << 2 << "" << true;
        QTest::newRow("join enters") << QStringList{"--auto-join=654321"} << 0 << -1 << -1 << 0 << "" << true;
        // For --auto-create the number decides: 0 leaves enter false. For --auto-tier presence is
        // enough, which is why the tier 0 row expects true.
        QTest::newRow("create 0 does not enter") << QStringList{"--auto-create=0"} << 0 << -1 << -1 << 0 << "" << false;
    }
    void typed_flags() {
        QFETCH(QStringList, args);
        QFETCH(int, create);
        QFETCH(int, tier);
        QFETCH(int, roomlist);
        QFETCH(int, room_players);
        QFETCH(QString, room_password);
        QFETCH(bool, enter);
        AppConfig::set_args_for_tests(args);
        QCOMPARE(Autopilot::auto_create(), create);
        QCOMPARE(Autopilot::auto_tier(), tier);
        QCOMPARE(Autopilot::auto_roomlist(), roomlist);
        QCOMPARE(Autopilot::auto_create_room().first, room_players);
        QCOMPARE(Autopilot::auto_create_room().second, room_password);
        QCOMPARE(Autopilot::auto_enter_game(), enter);
    }

    // The rows fix the precedence: the --server flag, then MJ_SERVER, then the build setting, then
    // the built-in default.
    void server_url_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("want");
        // Plain ws on the loopback address, port 8080, path /ws.
        const QString d = QStringLiteral("ws://127.0.0.1:8080/ws");
        QTest::newRow("default") << QStringList{} << "" << "" << d;
        QTest::newRow("build setting") << QStringList{} << "" << "ws://b/ws" << "ws://b/ws";
        QTest::newRow("env over build") << QStringList{} << "ws://e/ws" << "ws://b/ws" << "ws://e/ws";
        QTest::newRow("flag over env")
            << QStringList{"--server=ws://f/ws"} << "ws://e/ws" << "ws://b/ws" << "ws://f/ws";
        QTest::newRow("first flag wins")
            << QStringList{"--server=ws://1/ws", "--server=ws://2/ws"} << "" << "" << "ws://1/ws";
        QTest::newRow("empty flag is an empty address") << QStringList{"--server="} << "ws://e/ws" << "" << "";
        QTest::newRow("empty env is skipped") << QStringList{} << "" << "" << d;
    }
    void server_url() {
        QFETCH(QStringList, args);
        QFETCH(QString, env);
        QFETCH(QString, build);
        QFETCH(QString, want);
        AppConfig::set_args_for_tests(args);
        AppConfig::set_build_server_for_tests(build);
        // For rows without an address the variable is set to an empty string, not removed, so they
        // also check that an empty value is passed over.
        if (env.isEmpty()) qputenv("MJ_SERVER", "");
        else qputenv("MJ_SERVER", env.toUtf8());
        QCOMPARE(AppConfig::server_url(), want);
    }

    void shot_path_names_the_tag_and_the_time() {
        ManualClock clock;
        // The expected name ends in 102345, which is 100000 plus the 2345 advanced here, so a
        // change to the manual clock's starting value would break the comparison.
        clock.advance(2345);
        AppConfig::set_args_for_tests(QStringList{"--shot=/tmp/shots"});
        QCOMPARE(Autopilot::shot_path(QStringLiteral("wallet-card")),
                 QStringLiteral("/tmp/shots/wallet-card-102345.png"));
    }

    void no_shot_without_the_flag_or_a_display() {
        AppConfig::set_args_for_tests(QStringList{"--shot=/nonexistent"});
        // A GUI-less run counts as headless: arm returns at once and writes nothing.
        auto task = Autopilot::arm(nullptr, QStringLiteral("t"), 5.0);
        // The task must already be finished although a delay of 5.0 was passed. Nothing here waits
        // for it, so an arm that suspended first would fail this line.
        QVERIFY(task.isReady());
        QVERIFY(!Autopilot::has_display());
    }
};

// Starts a QCoreApplication without a GUI, which the has_display() check above relies on.
QTEST_GUILESS_MAIN(AutopilotTest)
#include "autopilot_test.moc"
