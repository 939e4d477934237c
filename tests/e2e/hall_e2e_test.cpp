// The program itself, offscreen, against the dev server binary: the login screen's picture,
// the automatic sign-in that registers a new account and then signs it in, and the hall at the
// landscape and the portrait window sizes, with what the server saw.
#include "support/client_process.h"
#include "support/devserver_process.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class HallE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<QTemporaryDir> _data;
    const QString _shots = QStringLiteral(SHOT_DIR "/e2e");

    static void windows() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("landscape") << QSize(1280, 720);
        QTest::newRow("16:10") << QSize(1280, 800);
        QTest::newRow("1000x720") << QSize(1000, 720);
        QTest::newRow("portrait") << QSize(480, 854);
        QTest::newRow("720x1280") << QSize(720, 1280);
    }
    // The picture under a name by screen and window size, for people to look at.
    void keep_as(const QString& shot, const QString& screen, QSize window) const {
        const QString path = _shots + QStringLiteral("/%1_%2x%3.png").arg(screen).arg(window.width()).arg(window.height());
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

    void login_screen_waits_data() { windows(); }
    // Without --auto-login the program waits on the login screen and sends nothing.
    void login_screen_waits() {
        QFETCH(QSize, window);
        Client client(_data->path(), {"--server=" + _server->url, "--shot=" + _shots,
                                      QStringLiteral("--window=%1x%2").arg(window.width()).arg(window.height())});
        const QString boot = client.shot(QStringLiteral("boot"));
        QVERIFY2(!boot.isEmpty(), qPrintable(client.lines.join('\n')));
        QVERIFY(looks_drawn(boot, window));
        QCOMPARE(_server->received(), QStringList());
        keep_as(boot, QStringLiteral("boot"), window);
    }

    void auto_login_registers_then_signs_in_data() { windows(); }
    void auto_login_registers_then_signs_in() {
        QFETCH(QSize, window);
        const QStringList args{"--server=" + _server->url, "--auto-login", "--account=e2e_hall", "--password=secret12",
                               "--shot=" + _shots,
                               QStringLiteral("--window=%1x%2").arg(window.width()).arg(window.height())};
        {
            Client first(_data->path(), args);
            QVERIFY2(!first.wait_line(QRegularExpression(QStringLiteral("^\\[hall\\] games=3 first=文山翻鸡$"))).isEmpty(),
                     qPrintable(first.lines.join('\n')));
            const QString hall = first.shot(QStringLiteral("hall"));
            QVERIFY2(!hall.isEmpty(), qPrintable(first.lines.join('\n')));
            QVERIFY(looks_drawn(hall, window));
            keep_as(hall, QStringLiteral("hall"), window);
        }
        // A new account: the refused sign-in is followed by its registration.
        const QStringList first_run = _server->received();
        QCOMPARE(first_run.mid(0, 2), QStringList({"LoginReq", "RegisterReq"}));
        QVERIFY(first_run.contains("UserInfoReq"));
        QVERIFY(first_run.contains("GameListReq"));

        // The second start signs in at once.
        Client second(_data->path(), args);
        QVERIFY(!second.wait_line(QRegularExpression(QStringLiteral("^\\[hall\\] games=3"))).isEmpty());
        QCOMPARE(_server->received().count("RegisterReq"), 1);
        QCOMPARE(_server->received().count("LoginReq"), 2);
    }
};

QTEST_MAIN(HallE2eTest)
#include "hall_e2e_test.moc"
