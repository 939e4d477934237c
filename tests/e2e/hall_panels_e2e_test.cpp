// The hall's panels in the program itself against the dev server binary: a guest binds an
// account from the settings, signs out and signs in with it; the sound switch survives a
// restart; a GM deposit on the command line raises the balance shown.
#include "core/guest_key.h"
#include "core/money.h"
#include "core/session.h"
#include "core/user_files.h"
#include "scenes/boot/boot_scene.h"
#include "scenes/common/bind_account_dialog.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/lobby/settings_overlay.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/nodes.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/ui.h"
#include "ui/sound/sfx.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

// Drives a real App inside the test process by pressing stage items found by name, then checks
// what the screens show against the session, the sound state or the server's own replies. Around
// each test, init supplies a new server process and an empty data directory, and cleanup takes
// them down. The tests build the App themselves, because its command-line arguments differ and
// have to be set first. Scene changes are asynchronous, so a test waits for a path or a settled
// hall before it looks up controls.
class HallPanelsE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _data;
    std::unique_ptr<DevServerProcess> _server;
    // Declared last and so destroyed first, before the server and the data directory it uses.
    std::unique_ptr<App> _app;

    template <class T = QGraphicsWidget>
    T* find(const QString& name) const {
        // Searches the current scene only, so a pointer found before a scene change must be looked
        // up again afterwards.
        return Nodes::find<T>(_app->host().current(), name);
    }
    void click(QGraphicsItem* item) { press(*_app, item); }
    bool at(const QString& path) {
        return QTest::qWaitFor([&] { return _app->host().current_path() == path; }, 20000);
    }
    // Null while another scene is current, so callers wait for hall_ready() before they
    // dereference it.
    HallScene* hall() const { return qobject_cast<HallScene*>(_app->host().current()); }
    // Waits for the hall to settle, so that its controls stand where they are drawn.
    bool hall_ready() {
        if (!at(HallScene::PATH)) return false;
        QTest::qWait(400);
        // Checked again because the scene may have changed during the 400 ms wait.
        return hall() != nullptr;
    }

private Q_SLOTS:
    void init() {
        _data = std::make_unique<QTemporaryDir>();
        // This override and the guest key are static, shared by the whole process, so they are set
        // before any App exists and cleared in cleanup().
        UserFiles::set_data_dir_for_tests(_data->path());
        GuestKey::set_for_tests(QByteArray(32, '\x3c'));
        _server = std::make_unique<DevServerProcess>(QStringLiteral(DEVSERVER));
        QVERIFY(_server->start());
    }
    void cleanup() {
        // The App goes while its server and directory still exist; the static overrides are
        // cleared after it, so none reaches the next test.
        _app.reset();
        _server.reset();
        GuestKey::set_for_tests(std::nullopt);
        UserFiles::set_data_dir_for_tests(std::nullopt);
        AppConfig::set_args_for_tests(std::nullopt);
    }

    void guest_binds_from_the_settings_and_signs_in_again() {
        // Without --auto-login the boot scene stays up, which leaves the guest button to be
        // pressed.
        AppConfig::set_args_for_tests(QStringList{"--server=" + _server->url});
        _app = std::make_unique<App>();
        SceneRegistry::register_all();
        _app->stage().resize(Stage::BASE_LANDSCAPE);
        _app->stage().show();
        QVERIFY(QTest::qWaitForWindowExposed(&_app->stage()));
        SceneFade::change(_app->host(), BootScene::PATH);
        QVERIFY(at(BootScene::PATH));
        QTest::qWait(300);
        click(find("GuestButton"));
        QVERIFY(hall_ready());
        QVERIFY(_app->session().is_guest());
        // Kept to compare after the later password sign-in.
        const quint64 id = _app->session().user_id;

        click(find("Dock设置"));
        QVERIFY(QTest::qWaitFor([&] { return hall()->settings()->isVisible(); }, 3000));
        QCOMPARE(find<Label>("AccountVal")->text(), QStringLiteral("游客号"));
        click(find("BindBtn"));
        // The dialog is destroyed once the binding succeeds; QPointer then turns null, which is
        // the signal awaited below, where a raw pointer would dangle.
        QPointer<BindAccountDialog> dialog = find<BindAccountDialog>("BindAccountDialog");
        QVERIFY(dialog);
        QVERIFY(!hall()->settings()->isVisible());
        QTest::qWait(200);
        Nodes::find<LineEdit>(dialog, "Account")->set_text("bound_e2e");
        Nodes::find<LineEdit>(dialog, "Password")->set_text("secret12");
        Nodes::find<LineEdit>(dialog, "Again")->set_text("secret12");
        click(Nodes::find(dialog, "Ok"));
        QVERIFY(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
        QCOMPARE(_app->session().account, QStringLiteral("bound_e2e"));

        // Now an account: the settings show it and offer no binding.
        click(find("Dock设置"));
        QVERIFY(QTest::qWaitFor([&] { return hall()->settings()->isVisible(); }, 3000));
        QCOMPARE(find<Label>("AccountVal")->text(), QStringLiteral("bound_e2e"));
        QVERIFY(!find("BindBtn")->isVisible());
        click(find("SettingsLogout"));
        QVERIFY(QTest::qWaitFor([&] { return _app->ui().confirm_open(); }, 3000));
        QCOMPARE(_app->ui().confirm_card()->ok_button()->text(), QStringLiteral("退 出"));
        click(_app->ui().confirm_card()->ok_button());
        QVERIFY(at(BootScene::PATH));
        QTest::qWait(300);
        // The login screen has the bound account filled in already, so only the password is typed.
        QCOMPARE(find<LineEdit>("Account")->text(), QStringLiteral("bound_e2e"));
        find<LineEdit>("Password")->set_text("secret12");
        click(find("LoginButton"));
        QVERIFY(hall_ready());
        QCOMPARE(_app->session().account, QStringLiteral("bound_e2e"));
        // The same id as the guest had: binding kept the user and did not create a second one.
        QCOMPARE(_app->session().user_id, id);
        QVERIFY(!_app->session().is_guest());
    }

    void sound_switch_survives_a_restart() {
        _server->ctl({{"cmd", "add_account"}, {"account", "sound_e2e"}, {"password", "secret123"}});
        QVERIFY(open_at(_app, _server->url, "sound_e2e", "secret123", HallScene::PATH));
        QVERIFY(hall_ready());
        QVERIFY(Sfx::enabled());
        click(find("Dock设置"));
        QVERIFY(QTest::qWaitFor([&] { return hall()->settings()->isVisible(); }, 3000));
        click(find("Sfx"));
        QCOMPARE(find<Button>("Sfx")->text(), QStringLiteral("关闭"));
        QVERIFY(!Sfx::enabled());

        // The restart is a second App in the same process, over the same data directory and
        // server.
        _app.reset();
        QVERIFY(open_at(_app, _server->url, "sound_e2e", "secret123", HallScene::PATH));
        QVERIFY(hall_ready());
        QVERIFY(!Sfx::enabled());
        QVERIFY(!hall()->settings()->sound());
        QCOMPARE(find<Button>("Sfx")->text(), QStringLiteral("关闭"));
    }

    void gm_deposit_raises_the_balance_shown() {
        _server->ctl({{"cmd", "add_account"}, {"account", "gm_e2e"}, {"password", "secret123"}});
        // Read before the App starts, since the deposit runs from its command line. Amounts are in
        // millionths: a deposit of 100 adds 100 × 1,000,000 = 100,000,000.
        const qint64 before = qint64(_server->ctl({{"cmd", "wallet"}, {"account", "gm_e2e"}})
                                         .value("available_micro").toDouble());
        QVERIFY(open_at(_app, _server->url, "gm_e2e", "secret123", HallScene::PATH,
                        {QStringLiteral("--auto-gm=wallet deposit 100")}));
        QVERIFY(hall_ready());
        const QString raised = Money::fmt(before + 100'000'000);
        // The button is polled because the new balance can arrive after the hall is shown.
        QVERIFY2(QTest::qWaitFor([&] { return find<Button>("BalanceBtn")->text() == raised; }, 5000),
                 qPrintable(find<Button>("BalanceBtn")->text() + " != " + raised));
        // The server's wallet must agree, so the shown figure is not just a local sum.
        QCOMPARE(qint64(_server->ctl({{"cmd", "wallet"}, {"account", "gm_e2e"}}).value("available_micro").toDouble()),
                 before + 100'000'000);
    }
};

QTEST_MAIN(HallPanelsE2eTest)
#include "hall_panels_e2e_test.moc"
