// The binding dialog: its checks, Enter, the session's answers, and a guest who binds,
// signs out and signs in again with the new account through the real screens.
#include "core/guest_store.h"
#include "devserver/accounts.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/boot/boot_scene.h"
#include "scenes/common/bind_account_dialog.h"
#include "scenes/lobby/hall_scene.h"
#include "stage/button.h"
#include "stage/line_edit.h"
#include "ui/overlay/toast_stack.h"
#include "ui/overlay/ui.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

using namespace mahjong;

namespace {

// Sends a real mouse click through the stage's viewport instead of calling the widget, so layering
// and input blocking take part as they would for a user. The widget's centre goes from item to
// scene to viewport coordinates, and the widget must exist because it is dereferenced unchecked.
void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

LineEdit* field_of(QGraphicsItem* root, const char* name) { return Nodes::find<LineEdit>(root, QString::fromLatin1(name)); }

// Sets the texts directly with no key presses, so no field needs the focus first.
void fill(BindAccountDialog* d, const QString& account, const QString& pwd, const QString& again) {
    field_of(d, "Account")->set_text(account);
    field_of(d, "Password")->set_text(pwd);
    field_of(d, "Again")->set_text(again);
}

}  // namespace

class BindAccountDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;

    // A guest on the hall, signed in through the login screen's guest button.
    HallScene* guest_on_hall() {
        // Each call starts from a fresh rig, so frame counts and server accounts do not carry over
        // from an earlier test.
        _rig = std::make_unique<SceneRig>();
        _rig->show(BootScene::PATH);
        click(*_rig, _rig->find("GuestButton"));
        // Signing in finishes some time after the click, so the hall is waited for. QVERIFY
        // contains a plain return and cannot be used in a function that returns a pointer, so a
        // timeout comes back as nullptr and the callers verify the result.
        if (!_rig->pump([&] { return _rig->current<HallScene>() != nullptr; })) return nullptr;
        _rig->settle(5);
        return _rig->current<HallScene>();
    }

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, including failed ones, so no
    // rig outlives its test.
    void cleanup() { _rig.reset(); }

    // An empty refusal means the input is accepted. The rows sit on the edges of the rules: 3
    // characters is one too few for an account, 5 one too few for a password, and 32 passes where
    // 33 does not.
    void checks_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("refusal");
        const QString bad_account = QStringLiteral("账号需 4~20 位小写字母、数字或下划线");
        const QString bad_password = QStringLiteral("密码需 6~32 位字符");
        const QString differ = QStringLiteral("两次输入的密码不一致");
        QTest::newRow("fine") << "alice_2" << "secret1" << "secret1" << "";
        // Ten lowercase letters and underscores fit the stated pattern, so only the prefix can
        // cause this refusal. It shares the text of the other account errors.
        QTest::newRow("guest_ prefix") << "guest_abcd" << "secret1" << "secret1" << bad_account;
        QTest::newRow("upper case") << "Alice" << "secret1" << "secret1" << bad_account;
        QTest::newRow("short account") << "abc" << "secret1" << "secret1" << bad_account;
        QTest::newRow("32 characters") << "alice" << QString(32, 'x') << QString(32, 'x') << "";
        QTest::newRow("33 characters") << "alice" << QString(33, 'x') << QString(33, 'x') << bad_password;
        QTest::newRow("five characters") << "alice" << "12345" << "12345" << bad_password;
        // Both entries have a legal length, 7 and 8 characters, so the refusal shows that
        // passwords are compared without trimming.
        QTest::newRow("trailing space differs") << "alice" << "secret1" << "secret1 " << differ;
        // These are both too short and different; the length message has to win.
        QTest::newRow("password checked first") << "alice" << "123" << "456" << bad_password;
    }
    void checks() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, refusal);
        QCOMPARE(BindAccountDialog::check(account, password, again), refusal);
    }

    // A guest binds, signs out, and signs in with the new account and password.
    void guest_binds_and_signs_in_again() {
        HallScene* hall = guest_on_hall();
        QVERIFY(hall);
        QVERIFY(_rig->session().is_guest());
        // Name and id are kept now because binding replaces the session's account name, and both
        // are compared later.
        const QString guest = _rig->session().account;
        const quint64 id = _rig->session().user_id;

        // QPointer turns null when the dialog is destroyed, which is how these tests notice that
        // it has closed.
        QPointer<BindAccountDialog> dialog = hall->open_bind_dialog();
        _rig->settle(5);
        // The account field takes the focus at the end of the frame.
        QVERIFY(field_of(dialog, "Account")->editor()->hasFocus() ||
                (_rig->stage().scene()->focusItem() &&
                 field_of(dialog, "Account")->isAncestorOf(_rig->stage().scene()->focusItem())));
        QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
        // The guest tip would lie over the title in the picture.
        UI::instance().toast_stack()->hide();
        QVERIFY(_rig->stage().grab().save(QStringLiteral(SHOT_DIR "/bind_dialog.png")));
        UI::instance().toast_stack()->show();
        // The spaces around the name must be gone by the time it is stored: the checks below
        // expect plain lucky_7.
        fill(dialog, " lucky_7 ", "secret12", "secret12");
        // The spy has to be connected before the click or it could miss the signal. Its count
        // stays readable after the dialog is gone.
        QSignalSpy bound(dialog.data(), &BindAccountDialog::bound);
        click(*_rig, Nodes::find(dialog, "Ok"));
        QVERIFY(_rig->pump([&] { return dialog.isNull(); }));
        QCOMPARE(bound.count(), 1);
        QVERIFY(_rig->has_toast(QStringLiteral("已设置账号 lucky_7，以后用它和密码登录"), "ok"));
        QCOMPARE(_rig->session().account, QStringLiteral("lucky_7"));
        QVERIFY(!_rig->session().is_guest());
        QVERIFY(!GuestStore::exists());
        QCOMPARE(UserFiles::setting(BootScene::ACCOUNT_KEY).toString(), QStringLiteral("lucky_7"));
        // The old guest name no longer resolves on the server. Together with the unchanged user id
        // below, this shows that the account was renamed, not that a second one was added.
        QVERIFY(!_rig->server->accounts().by_account(guest.toStdString()));

        bool done = false;
        auto out = finish(_rig->session().logout(), &done);
        // Waits for both the logout to finish and the login screen to appear, without relying on
        // which comes first.
        QVERIFY(_rig->pump([&] { return done && _rig->current<BootScene>() != nullptr; }));
        _rig->settle(5);
        // The login screen already holds the bound name, so only the password is filled in.
        QCOMPARE(field_of(_rig->host().current(), "Account")->text(), QStringLiteral("lucky_7"));
        field_of(_rig->host().current(), "Password")->set_text("secret12");
        click(*_rig, _rig->find("LoginButton"));
        QVERIFY(_rig->pump([&] { return _rig->current<HallScene>() != nullptr; }));
        QCOMPARE(_rig->session().user_id, id);  // the same identity, balance and records
        QCOMPARE(_rig->session().account, QStringLiteral("lucky_7"));
    }

    void refusals_keep_the_dialog_data() {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no guest credentials") << false << QStringLiteral("这台设备上没有这个游客号的凭证，没法设置");
        QTest::newRow("name taken") << true << QStringLiteral("设置失败：账号已被注册，换一个试试");
    }
    void refusals_keep_the_dialog() {
        QFETCH(bool, guest);
        QFETCH(QString, toast);
        HallScene* hall = nullptr;
        if (guest) {
            hall = guest_on_hall();
            // Registered directly on the server before the dialog submits the same name, so the
            // request is sent and then refused.
            _rig->server->accounts().add("taken_1", "secret1");
        } else {
            _rig = std::make_unique<SceneRig>();
            // A signed-in account that is not a guest. The name taken_1 is not registered in this
            // row, so the refusal cannot come from a clash.
            QVERIFY(_rig->sign_in("plain_1"));
            _rig->show(HallScene::PATH);
            hall = _rig->current<HallScene>();
        }
        QVERIFY(hall);
        QPointer<BindAccountDialog> dialog = hall->open_bind_dialog();
        _rig->settle(3);
        fill(dialog, "taken_1", "secret12", "secret12");
        click(*_rig, Nodes::find(dialog, "Ok"));
        // A refused dialog stays open, so the toast is the event to wait for.
        QVERIFY(_rig->pump([&] { return _rig->has_toast(toast, "warn"); }));
        QVERIFY(!dialog.isNull());
        // No longer busy, with the typed account kept and input unblocked, the dialog is ready for
        // another try.
        QVERIFY(!dialog->busy());
        QCOMPARE(field_of(dialog, "Account")->text(), QStringLiteral("taken_1"));
        QVERIFY(!_rig->ui().input_blocked());
        // Only a guest's binding reaches the server.
        QCOMPARE(_rig->frames_in("BindAccountReq"), guest ? 1 : 0);
    }

    void enter_walks_the_fields_and_only_the_last_submits() {
        HallScene* hall = guest_on_hall();
        QVERIFY(hall);
        QPointer<BindAccountDialog> dialog = hall->open_bind_dialog();
        _rig->settle(3);
        fill(dialog, "lucky_8", "secret12", "secret12");
        // Emitting returnPressed stands in for the Enter key and works whichever field has the
        // focus.
        Q_EMIT field_of(dialog, "Account")->editor()->returnPressed();
        Q_EMIT field_of(dialog, "Password")->editor()->returnPressed();
        // Gives a wrongly sent request time to show up before the count is compared with 0.
        _rig->settle(10);
        QCOMPARE(_rig->frames_in("BindAccountReq"), 0);
        QVERIFY(field_of(dialog, "Again")->editor()->hasFocus() ||
                field_of(dialog, "Again")->isAncestorOf(_rig->stage().scene()->focusItem()));
        Q_EMIT field_of(dialog, "Again")->editor()->returnPressed();
        QVERIFY(_rig->pump([&] { return dialog.isNull(); }));
        QCOMPARE(_rig->frames_in("BindAccountReq"), 1);
    }

    void cancel_closes_and_the_dim_layer_does_not() {
        HallScene* hall = guest_on_hall();
        QVERIFY(hall);
        QPointer<BindAccountDialog> dialog = hall->open_bind_dialog();
        _rig->settle(3);
        // A point near the viewport's top left corner, away from the dialog's buttons.
        QTest::mouseClick(_rig->stage().viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        _rig->settle();
        QVERIFY(!dialog.isNull());
        click(*_rig, Nodes::find(dialog, "Cancel"));
        // Cancelling waits for no server answer, so settling is enough and no pump is needed.
        _rig->settle();
        QVERIFY(dialog.isNull());
        QCOMPARE(_rig->frames_in("BindAccountReq"), 0);
    }
};

QTEST_MAIN(BindAccountDialogTest)
#include "bind_account_dialog_test.moc"
