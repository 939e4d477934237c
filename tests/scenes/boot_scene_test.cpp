// The login screen against an in-process dev server: the checks before any connection, the
// Enter rule on the real fields, what a refusal leaves, what is stored, the guest road, the
// connection line and the automatic sign-in.
#include "core/guest_store.h"
#include "devserver/accounts.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/boot/boot_scene.h"
#include "scenes/boot/status_dot.h"
#include "scenes/lobby/hall_scene.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "ui/overlay/confirm_card.h"
#include "ui/screens/screen_registry.h"
#include "ui/theme/hall_palette.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPointer>

using namespace mahjong;

namespace {

// Holds the text of the messages logged since init() last emptied it, without their type.
// auto_login_needs_both_values searches it for one whole line, so a leftover from an earlier test
// would let that wait pass too soon.
QStringList g_log;
QtMessageHandler g_previous = nullptr;
// Stores the message, then hands it on, so the output still reaches the handler that was there
// before. The null check covers a message that arrives before initTestCase has saved the old
// handler.
void capture(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    g_log << msg;
    if (g_previous) g_previous(type, ctx, msg);
}

// Turns the widget's centre into scene and then viewport coordinates and presses there. The press
// takes the view's normal route, so it lands on whatever lies on top at that point and a covered
// widget does not get it.
void click(SceneRig& rig, QGraphicsWidget* w) {
    const QPoint at = rig.stage().mapFromScene(w->mapToScene(w->rect().center()));
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {}, at);
}

// The tests use the result at once without a null check, so the name must belong to a field of the
// screen now shown.
LineEdit* field(SceneRig& rig, const char* name) { return rig.find<LineEdit>(QString::fromLatin1(name)); }

// Enter in a field, as the person's key would give it.
void enter(LineEdit* f) { Q_EMIT f->editor()->returnPressed(); }

// The line edit whose text field has the scene's focus, or null.
LineEdit* focused(SceneRig& rig) {
    // The focus item is usually something inside the field, not the LineEdit itself, so the loop
    // climbs the parents until the cast succeeds. With no focus, or focus outside a field, it runs
    // out of parents and the result is null.
    QGraphicsItem* item = rig.stage().scene()->focusItem();
    while (item && !qgraphicsitem_cast<LineEdit*>(item)) item = item->parentItem();
    return qgraphicsitem_cast<LineEdit*>(item);
}

}  // namespace

// A test builds its own rig, through open() or by hand, and cleanup() destroys it, so server
// accounts and connections do not carry over. The message log is shared by the whole process and
// is emptied separately.
class BootSceneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;

    // The arguments go to the rig before the screen is shown, because the screen fills its fields
    // from them as it opens. A test that must also store a setting first cannot use this and does
    // the two steps itself.
    BootScene* open(const QStringList& args = {}) {
        _rig = std::make_unique<SceneRig>(args);
        _rig->show(BootScene::PATH);
        return _rig->current<BootScene>();
    }

    // Writes straight into the fields without key events or focus changes. The nickname is set
    // even when its box is hidden in login mode, and leaving it out empties it.
    void fill(const QString& account, const QString& password, const QString& nick = {}) {
        field(*_rig, "Account")->set_text(account);
        field(*_rig, "Password")->set_text(password);
        field(*_rig, "Nick")->set_text(nick);
    }

    // Signing in goes over a real socket, so the hall cannot be there when the press returns. This
    // runs events until it is, and gives false if the wait ends first.
    bool on_hall() { return _rig->pump([&] { return _rig->current<HallScene>() != nullptr; }); }

private Q_SLOTS:
    // Installed once for the process and not once a test, otherwise capture() would be saved as
    // its own previous handler and call itself without end.
    void initTestCase() { g_previous = qInstallMessageHandler(capture); }
    void init() { g_log.clear(); }
    // Qt Test runs this after a failed test as well, so a test that stops halfway does not leave
    // its server and screen to the next one.
    void cleanup() { _rig.reset(); }

    void starts_in_login_mode() {
        BootScene* boot = open();
        QVERIFY(boot);
        QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
        _rig->settle(15);  // the fade-in
        QVERIFY(_rig->stage().grab().save(QStringLiteral(SHOT_DIR "/boot_login_1280.png")));
        QCOMPARE(_rig->find<Label>("Title")->text(), QStringLiteral("Tessivane"));
        QCOMPARE(_rig->find<Label>("Sub")->text(), QStringLiteral("好友约局 · 一键开桌 · 随时开玩"));
        QVERIFY(!_rig->find("NickBox")->isVisible());
        QCOMPARE(_rig->find<Button>("LoginButton")->text(), QStringLiteral("登 录"));
        QCOMPARE(_rig->find<Button>("SwitchBtn")->text(), QStringLiteral("没有账号？注册"));
        QCOMPARE(_rig->find<Label>("StatusText")->text(), QStringLiteral("点登录时连接服务器"));
        QVERIFY(!_rig->find<StatusDot>("Dot")->glows());
        // Nothing connects before a button is pressed.
        _rig->settle();
        // The enumerator is cast because QCOMPARE needs the same type on both sides, and state()
        // is compared as an int.
        QCOMPARE(_rig->net().state(), int(Net::DISCONNECTED));

        // This goes through the button itself. Later tests call toggle_mode() directly, so the
        // link from button to mode is checked only here.
        click(*_rig, _rig->find("SwitchBtn"));
        QVERIFY(_rig->find("NickBox")->isVisible());
        QCOMPARE(_rig->find<Button>("LoginButton")->text(), QStringLiteral("注册并登录"));
        QCOMPARE(_rig->find<Button>("SwitchBtn")->text(), QStringLiteral("已有账号？登录"));
        _rig->settle(3);
        QVERIFY(_rig->stage().grab().save(QStringLiteral(SHOT_DIR "/boot_register_1280.png")));
        // The registration form is used for the portrait picture because its nickname row makes it
        // taller than the login form. The pictures are saved for viewing; only the saving is
        // checked, not their content.
        _rig->stage().resize(480, 854);
        _rig->settle(3);
        QVERIFY(_rig->stage().grab().save(QStringLiteral(SHOT_DIR "/boot_register_portrait.png")));
    }

    // Whatever the window's shape, the form stands in the middle of a screen that fills it.
    void login_fits_the_window_data() {
        QTest::addColumn<QSize>("window");
        // The sizes cover 16:9, 16:10, a narrower landscape and a portrait window. The row name is
        // the size, such as 1000x720, so a failure tells which shape broke.
        for (const QSize w : {QSize(1280, 720), QSize(1280, 800), QSize(1000, 720), QSize(1440, 900), QSize(720, 1280)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height()))) << w;
    }
    void login_fits_the_window() {
        QFETCH(QSize, window);
        _rig = std::make_unique<SceneRig>(QStringList{}, window);
        _rig->show(BootScene::PATH);
        _rig->settle(15);  // the fade-in
        const QRectF screen = _rig->stage().sceneRect();
        // The widgets have different parents, so their own positions cannot be compared. Mapping
        // the rectangles to the scene puts them in the same coordinates as the screen rectangle.
        const auto scene_rect = [this](const char* name) {
            QGraphicsWidget* w = _rig->find(QString::fromLatin1(name));
            return w->mapRectToScene(w->rect());
        };
        QCOMPARE(scene_rect("Card").center().x(), screen.center().x());
        QCOMPARE(scene_rect("Title").center().x(), screen.center().x());
        // Title, subtitle and card one under the other, the block centred top to bottom (within
        // the column's spacing of 14).
        QVERIFY(scene_rect("Title").bottom() <= scene_rect("Sub").top());
        QVERIFY(scene_rect("Sub").bottom() <= scene_rect("Card").top());
        const qreal above = scene_rect("Title").top(), below = screen.bottom() - scene_rect("Card").bottom();
        // The limit is the spacing of 14 plus 1 for rounding: 100 above and 114 below passes, 100
        // above and 116 below fails with both numbers in the message.
        QVERIFY2(std::abs(above - below) <= 15, qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
        for (const char* name : {"Title", "Sub", "Card", "StatusText"})
            QVERIFY2(screen.contains(scene_rect(name)), name);
        const QImage shot = _rig->stage().grab().toImage();
        // The grabbed image is measured in device pixels, so this equality holds at a device pixel
        // ratio of 1.
        QCOMPARE(shot.size(), window);
        QVERIFY(!has_black_band(shot));
        QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
        QVERIFY(shot.save(QStringLiteral(SHOT_DIR "/boot_login_%1x%2.png").arg(window.width()).arg(window.height())));
    }

    // A row breaks a single rule, so its toast can come from one check only. "Alice", for example,
    // has a valid length and fails on the capital alone, and 33 characters is one past the
    // password's upper limit.
    void bad_input_makes_no_connection_data() {
        QTest::addColumn<bool>("reg");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("toast");
        const QString bad_account = QStringLiteral("账号需 4~20 位小写字母、数字或下划线");
        QTest::newRow("upper case") << false << "Alice" << "secret1" << "" << bad_account;
        QTest::newRow("hyphen") << false << "al-ice" << "secret1" << "" << bad_account;
        QTest::newRow("three characters") << false << "abc" << "secret1" << "" << bad_account;
        QTest::newRow("short password") << false << "alice" << "12345" << "" << QStringLiteral("密码需 6~32 位字符");
        QTest::newRow("33-character password") << false << "alice" << QString(33, 'p') << ""
                                               << QStringLiteral("密码需 6~32 位字符");
        // This row registers, since the nickname box is shown only in that mode. Account and
        // password are valid, which leaves the 13 characters, one more than the limit of 12, as
        // the reason for the refusal.
        QTest::newRow("13-character nickname") << true << "alice" << "secret1"
                                               << QStringLiteral("一二三四五六七八九十一二三")
                                               << QStringLiteral("昵称需 1~12 个字");
    }
    void bad_input_makes_no_connection() {
        QFETCH(bool, reg);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, nick);
        QFETCH(QString, toast);
        BootScene* boot = open();
        if (reg) boot->toggle_mode();
        fill(account, password, nick);
        click(*_rig, _rig->find("LoginButton"));
        // The extra frames give an unwanted connection time to show itself. Without them the
        // checks below could pass merely because the socket had not opened yet.
        _rig->settle(20);
        QVERIFY2(_rig->has_toast(toast, "warn"), qPrintable(_rig->toasts().join('|')));
        QCOMPARE(_rig->net().state(), int(Net::DISCONNECTED));
        // The client's state and the server's count are both asked: a connection opened and closed
        // again would leave the client disconnected, but the server would have counted it.
        QCOMPARE(_rig->server->connection_count(), 0);
        QVERIFY(!boot->submitting());
        QVERIFY(!_rig->ui().input_blocked());
    }

    // The edge cases of the Enter rule on the screen's own fields.
    void enter_moves_the_focus_or_submits() {
        // Enter goes to a field that is still empty and submits when none is left. The steps leave
        // the nickname empty throughout: it holds Enter back while registering and does not count
        // in login mode, where the last Enter signs in.
        BootScene* boot = open();
        _rig->server->accounts().add("alice", "secret1", "阿丽");
        fill("alice", "");
        enter(field(*_rig, "Account"));
        QCOMPARE(focused(*_rig), field(*_rig, "Password"));

        boot->toggle_mode();
        field(*_rig, "Password")->set_text("secret1");
        enter(field(*_rig, "Password"));
        QCOMPARE(focused(*_rig), field(*_rig, "Nick"));
        QVERIFY(!boot->submitting());

        boot->toggle_mode();
        enter(field(*_rig, "Password"));
        QVERIFY(boot->submitting());
        QVERIFY(on_hall());
        // Exactly one request shows that the two earlier Enters only moved the focus and sent
        // nothing.
        QCOMPARE(_rig->frames_in("LoginReq"), 1);
    }

    void login_failed_empties_only_the_password() {
        BootScene* boot = open();
        _rig->server->accounts().add("alice", "secret1");
        // The wrong password is nine characters long, so it passes the screen's own length check
        // and the refusal has to come from the server.
        fill("alice", "wrong-one");
        click(*_rig, _rig->find("LoginButton"));
        QVERIFY(_rig->pump([&] { return !boot->submitting(); }));
        QVERIFY(_rig->has_toast(QStringLiteral("登录失败：账号或密码不对"), "warn"));
        QCOMPARE(field(*_rig, "Password")->text(), QString());
        // The emptied field also gets the focus, so the player can type the password again
        // straight away.
        QCOMPARE(focused(*_rig), field(*_rig, "Password"));
        QCOMPARE(field(*_rig, "Account")->text(), QStringLiteral("alice"));
        QVERIFY(!UserFiles::setting(BootScene::ACCOUNT_KEY).isValid());
        // The session closed the line: the status turned grey.
        QCOMPARE(_rig->find<Label>("StatusText")->text(), QStringLiteral("点登录时连接服务器"));
        QVERIFY(!_rig->ui().input_blocked());
    }

    void refused_registration_keeps_both_fields() {
        BootScene* boot = open();
        _rig->server->accounts().add("alice", "secret1");
        boot->toggle_mode();
        // The password and nickname are both valid, so the taken account name is the only reason
        // for refusal. That is why nothing is emptied: the player needs to change the name alone.
        fill("alice", "another1", QStringLiteral("阿丽"));
        click(*_rig, _rig->find("LoginButton"));
        QVERIFY(_rig->pump([&] { return !boot->submitting(); }));
        QVERIFY(_rig->has_toast(QStringLiteral("注册失败：账号已被注册，换一个试试"), "warn"));
        QCOMPARE(field(*_rig, "Password")->text(), QStringLiteral("another1"));
        QCOMPARE(field(*_rig, "Account")->text(), QStringLiteral("alice"));
        // A taken name keeps the line open.
        QCOMPARE(_rig->find<Label>("StatusText")->text(), QStringLiteral("已连接"));
        QVERIFY(!UserFiles::setting(BootScene::ACCOUNT_KEY).isValid());
    }

    void success_stores_the_trimmed_account() {
        BootScene* boot = open();
        boot->toggle_mode();
        // Only the account is trimmed. Trimming the password too would turn the six spaces into an
        // empty string and fail the minimum of 6.
        fill("  newbie_7  ", "      ", "");  // six spaces are a password
        click(*_rig, _rig->find("LoginButton"));
        QVERIFY(on_hall());
        QCOMPARE(UserFiles::setting(BootScene::ACCOUNT_KEY).toString(), QStringLiteral("newbie_7"));
        // The lookup is checked before its result is dereferenced below, so a missing account
        // fails here and does not crash.
        QVERIFY(_rig->server->accounts().by_account("newbie_7"));
        // An empty nickname is sent as empty.
        QCOMPARE(_rig->server->accounts().by_account("newbie_7")->nickname, std::string());
    }

    void account_flag_wins_and_is_not_stored() {
        // The rig is made by hand because the stored account must be written before the screen
        // opens. Flag and setting then disagree, and the field shows which one wins.
        _rig = std::make_unique<SceneRig>(QStringList{"--account=bob_1"});
        QVERIFY(UserFiles::set_setting(BootScene::ACCOUNT_KEY, QStringLiteral("carol")));
        _rig->show(BootScene::PATH);
        QCOMPARE(field(*_rig, "Account")->text(), QStringLiteral("bob_1"));
        _rig->server->accounts().add("bob_1", "secret1");
        field(*_rig, "Password")->set_text("secret1");
        click(*_rig, _rig->find("LoginButton"));
        QVERIFY(on_hall());
        // A successful sign-in normally stores the account. One that came from the flag must leave
        // the stored "carol" untouched, or an automated run would change what the next start fills
        // in.
        QCOMPARE(UserFiles::setting(BootScene::ACCOUNT_KEY).toString(), QStringLiteral("carol"));
    }

    void stored_account_fills_the_field() {
        _rig = std::make_unique<SceneRig>();
        QVERIFY(UserFiles::set_setting(BootScene::ACCOUNT_KEY, QStringLiteral("carol")));
        _rig->show(BootScene::PATH);
        QCOMPARE(field(*_rig, "Account")->text(), QStringLiteral("carol"));
        // The stored setting covers the account only; the password has to be typed again at each
        // start.
        QCOMPARE(field(*_rig, "Password")->text(), QString());
    }

    void unreachable_server_turns_the_line_red() {
        BootScene* boot = open();
        // Point the session at a closed port.
        AppConfig::set_args_for_tests(QStringList{"--server=ws://127.0.0.1:1/ws"});
        fill("alice", "secret1");
        click(*_rig, _rig->find("LoginButton"));
        QVERIFY(_rig->pump([&] { return !boot->submitting(); }));
        QCOMPARE(_rig->find<Label>("StatusText")->text(), QStringLiteral("连不上服务器"));
        QCOMPARE(_rig->find<StatusDot>("Dot")->color(), HallPalette::RED);
        QVERIFY(_rig->has_toast(QStringLiteral("连不上服务器，检查网络后再试"), "warn"));
        QVERIFY(!_rig->ui().input_blocked());
        // The password is kept here, unlike after a refused login: nothing was wrong with it, so
        // the next press can use it again.
        QCOMPARE(field(*_rig, "Password")->text(), QStringLiteral("secret1"));
    }

    // The wait gives up while the connection is still being opened; once it opens, the line
    // turns green and the next press signs in on it.
    void connection_opened_after_the_wait_is_used_by_the_next_press() {
        BootScene* boot = open();
        _rig->server->accounts().add("alice", "secret1");
        fill("alice", "secret1");
        click(*_rig, _rig->find("LoginButton"));
        // No events have run since the press, so the socket cannot have opened yet and the line
        // still shows the attempt under way.
        QCOMPARE(_rig->find<Label>("StatusText")->text(), QStringLiteral("连接中…"));
        // 8 s pass before the socket has had a chance to open.
        _rig->clock.advance(8100);
        QVERIFY(!boot->submitting());
        QCOMPARE(_rig->find<Label>("StatusText")->text(), QStringLiteral("连不上服务器"));
        // Giving up ends the wait but not the connection attempt, which completes once events run
        // again.
        QVERIFY(_rig->pump([&] { return _rig->net().state() == Net::CONNECTED; }));
        QCOMPARE(_rig->find<Label>("StatusText")->text(), QStringLiteral("已连接"));
        QCOMPARE(_rig->find<StatusDot>("Dot")->color(), HallPalette::GREEN);

        click(*_rig, _rig->find("LoginButton"));
        QVERIFY(on_hall());
        // One connection shows that the second press used the late one and did not open another.
        // One request shows that the press that timed out never sent its own.
        QCOMPARE(_rig->server->connection_count(), 1);
        QCOMPARE(_rig->frames_in("LoginReq"), 1);
    }

    void guest_road_declined_leaves_the_screen_ready() {
        BootScene* boot = open();
        // Credentials this server does not know, already confirmed: their sign-in is refused.
        QVERIFY(QCoro::waitFor(GuestStore::save_creds(QStringLiteral("guest_gone1"), QStringLiteral("pw123456"), false)));
        click(*_rig, _rig->find("GuestButton"));
        QVERIFY(_rig->pump([&] { return _rig->ui().confirm_open(); }));
        // Emits the card's answer directly, as if its button had been pressed, so the test does
        // not depend on the card's layout.
        Q_EMIT _rig->ui()._confirm_done(false);
        QVERIFY(_rig->pump([&] { return !boot->submitting(); }));
        _rig->settle();
        // Declining is the player's own choice, so no warning may appear, and the old credentials
        // must still be stored afterwards.
        QVERIFY2(_rig->toasts().isEmpty(), qPrintable(_rig->toasts().join('|')));
        QVERIFY(!_rig->ui().input_blocked());
        QCOMPARE(_rig->current<BootScene>(), boot);
        QCOMPARE(QCoro::waitFor(GuestStore::load_creds()).account, QStringLiteral("guest_gone1"));
    }

    void guest_road_accepted_makes_a_new_guest() {
        BootScene* boot = open();
        QVERIFY(QCoro::waitFor(GuestStore::save_creds(QStringLiteral("guest_gone1"), QStringLiteral("pw123456"), false)));
        click(*_rig, _rig->find("GuestButton"));
        QVERIFY(_rig->pump([&] { return _rig->ui().confirm_open(); }));
        Q_EMIT _rig->ui()._confirm_done(true);
        QVERIFY(on_hall());
        Q_UNUSED(boot);
        QVERIFY(_rig->session().is_guest());
        // A new account name shows that the refused credentials were replaced and not tried again.
        // The guest's name must also stay out of the setting that fills the account field.
        QVERIFY(_rig->session().account != QStringLiteral("guest_gone1"));
        QVERIFY(!UserFiles::setting(BootScene::ACCOUNT_KEY).isValid());
    }

    void auto_login_registers_a_new_account() {
        open({"--auto-login", "--account=auto_user", "--password=secret12"});
        QVERIFY(on_hall());
        // The account does not exist yet, so the sign-in is tried once and refused, and one
        // registration follows. The account name serves as the nickname, where the form would send
        // an empty one.
        QCOMPARE(_rig->frames_in("LoginReq"), 1);
        QCOMPARE(_rig->frames_in("RegisterReq"), 1);
        QCOMPARE(_rig->server->accounts().by_account("auto_user")->nickname, std::string("auto_user"));
        QVERIFY(!UserFiles::setting(BootScene::ACCOUNT_KEY).isValid());
    }

    void auto_login_needs_both_values() {
        open({"--auto-login", "--account=auto_user"});
        // The search compares whole log lines, so the message text must match exactly. Waiting for
        // it first proves that the automatic path was reached before the test checks that no
        // request went out.
        QVERIFY(_rig->pump([&] { return g_log.contains(QStringLiteral("[boot] --auto-login 需要 --account / --password")); }));
        _rig->settle(20);
        QCOMPARE(_rig->frames_in("LoginReq"), 0);
        QVERIFY(_rig->current<BootScene>());
    }

    // A screen left while its sign-in waits does nothing more, and leaves input free.
    void leaving_during_a_sign_in_releases_the_input() {
        // A QPointer turns null if the screen is destroyed on leaving, so the later check can
        // accept both a deleted screen and one that is merely hidden.
        QPointer<BootScene> boot = open();
        _rig->server->accounts().add("alice", "secret1");
        _rig->server->withhold_next(Cmd::LOGIN_RESP);
        fill("alice", "secret1");
        click(*_rig, _rig->find("LoginButton"));
        // Waits until the server has the request before leaving. Leaving earlier would test an
        // attempt to connect, not a sign-in waiting for its answer.
        QVERIFY(_rig->pump([&] { return _rig->frames_in("LoginReq") == 1; }));
        QVERIFY(_rig->ui().input_blocked());
        ScreenRegistry::add(QStringLiteral("scenes/test/empty"), [] { return new Screen; });
        _rig->show(QStringLiteral("scenes/test/empty"));
        QVERIFY(!boot || !boot->is_shown());
        // The unanswered request ends after 8 s.
        QVERIFY(_rig->pump([&] { return !_rig->ui().input_blocked(); }, 20000));
        _rig->settle();
        // The request fails after the player has moved on. Its late end must not bring back
        // another screen or show a login warning over this one.
        QCOMPARE(_rig->host().current_path(), QStringLiteral("scenes/test/empty"));
        QVERIFY(!_rig->has_toast(QStringLiteral("登录失败：服务器开小差了，请稍后再试"), "warn"));
    }
};

QTEST_MAIN(BootSceneTest)
#include "boot_scene_test.moc"
