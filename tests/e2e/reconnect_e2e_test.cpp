// A lost connection against the dev server: the program's own services and screens in this
// process (so the test can press the mask's button), and the program itself as a separate
// process, both started against the dev server binary.
#include "app/app.h"
#include "core/app_config.h"
#include "core/session.h"
#include "core/user_files.h"
#include "scenes/scene_registry.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/stage.h"
#include "support/devserver_process.h"
#include "support/test_data_dir.h"
#include "ui/overlay/reconnect_mask.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_host.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool has_toast(UI& ui, const QString& text) {
    for (Toast* t : ui.toast_stack()->toasts())
        if (t->text() == text) return true;
    return false;
}

void save_shot(Stage& stage, const QString& name) {
    QDir().mkpath(SHOT_DIR);
    stage.grab().save(QStringLiteral(SHOT_DIR "/e2e-%1.png").arg(name));
}

}  // namespace

class ReconnectE2eTest : public QObject {
    Q_OBJECT

    TestDataDir _data;

private Q_SLOTS:
    void mask_counts_down_and_retry_reconnects() {
        DevServerProcess server(QStringLiteral(DEVSERVER));
        QVERIFY(server.start());
        QVERIFY(server.ctl({{"cmd", "add_account"}, {"account", "e2e_mask"}, {"password", "secret123"}})
                    .value("ok")
                    .toBool());
        AppConfig::set_args_for_tests(QStringList{"--server=" + server.url, "--auto-login", "--account=e2e_mask",
                                                  "--password=secret123"});
        App app;
        SceneRegistry::register_all();
        app.stage().resize(Stage::BASE_LANDSCAPE);
        app.stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.stage()));
        SceneFade::change(app.host(), QStringLiteral("scenes/boot/boot"));
        QVERIFY2(QTest::qWaitFor([&] { return app.host().current_path() == "scenes/lobby/hall"; }, 20000),
                 qPrintable(app.host().current_path()));
        // The hall has its cards before the line goes.
        QVERIFY(QTest::qWaitFor([&] { return app.session().cache.has(SessionCache::GAME_LIST_CACHE); }, 10000));
        const QString token = app.session().token;
        QVERIFY(!token.isEmpty());

        // The first attempt, 3 s on, is refused, so the next one is scheduled 6 s later.
        app.session().set_random_factor([] { return 1.0; });
        QElapsedTimer refused;
        refused.start();
        QVERIFY(server.ctl({{"cmd", "refuse"}, {"seconds", 4}}).value("ok").toBool());
        QVERIFY(server.ctl({{"cmd", "drop"}}).value("ok").toBool());
        ReconnectMask* mask = app.ui().reconnect_mask();
        QVERIFY(QTest::qWaitFor([&] { return mask->isVisible(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return mask->countdown_text().endsWith("秒后重试"); }, 2000));
        const QString first = mask->countdown_text();
        QTest::qWait(1100);
        QVERIFY2(mask->countdown_text() != first, qPrintable(first));
        save_shot(app.stage(), "reconnect-countdown");

        // Past the refusal, waiting for the next attempt: the button connects now.
        QVERIFY(QTest::qWaitFor([&] { return refused.elapsed() > 4500; }, 6000));
        QVERIFY2(mask->countdown_text().endsWith("秒后重试"), qPrintable(mask->countdown_text()));
        Button* retry = mask->retry_button();
        QVERIFY(retry->isVisible());
        QTest::mouseClick(app.stage().viewport(), Qt::LeftButton, {},
                          app.stage().mapFromScene(retry->mapToScene(retry->rect().center())));
        QVERIFY(QTest::qWaitFor([&] { return !mask->isVisible(); }, 4000));
        QVERIFY(app.session().next_retry_ms == 0 || !app.session().reconnecting);
        QVERIFY(has_toast(app.ui(), QStringLiteral("已重连")));
        QCOMPARE(app.host().current_path(), QStringLiteral("scenes/lobby/hall"));
        QTest::qWait(400);  // the notice slides in
        save_shot(app.stage(), "reconnected");
        QCOMPARE(server.connections(), 1);
        // Signed in once by password, then resumed on the new connection.
        QCOMPARE(server.frames().filter(QRegularExpression("^in:LoginReq$")).size(), 2);
    }

    // The program itself: signed in by its flags, dropped, and back by itself.
    void program_reconnects_by_itself() {
        DevServerProcess server(QStringLiteral(DEVSERVER));
        QVERIFY(server.start());
        QVERIFY(server.ctl({{"cmd", "add_account"}, {"account", "e2e_prog"}, {"password", "secret123"}})
                    .value("ok")
                    .toBool());
        QTemporaryDir home;
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", home.path());
        env.insert("HOME", home.path());
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        const QString shots = home.filePath("shots");
        client.start(QStringLiteral(CLIENT), {"--server=" + server.url, "--auto-login", "--account=e2e_prog",
                                              "--password=secret123", "--shot=" + shots});
        QVERIFY(client.waitForStarted(5000));
        QByteArray out;
        auto read = [&] {
            out += client.readAll();
            return out;
        };
        QVERIFY2(QTest::qWaitFor([&] { return server.frames().contains("out:LoginResp") || read().contains("hall"); }, 20000),
                 out.constData());
        QVERIFY(QTest::qWaitFor([&] { return server.connections() == 1; }, 5000));
        QVERIFY(server.ctl({{"cmd", "drop"}}).value("ok").toBool());
        QVERIFY(QTest::qWaitFor([&] { return server.connections() == 0; }, 3000));
        // Back after the first retry (3 s with its random factor) and resumed by token.
        QVERIFY2(QTest::qWaitFor([&] { return read().contains("[session] resumed"); }, 10000), out.constData());
        QCOMPARE(server.connections(), 1);
        client.kill();
        client.waitForFinished(3000);
        read();
        QVERIFY2(!out.contains("加载失败"), out.constData());
    }
};

QTEST_MAIN(ReconnectE2eTest)
#include "reconnect_e2e_test.moc"
