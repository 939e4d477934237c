// The wallet in the program itself against the dev server binary: a GM deposit raises the
// pill on the deposit page, a withdrawal of 20 U moves the balance and tops the ledger, a VIP
// purchase moves the expiry, and each --auto-wallet page opens from the hall.
#include "core/guest_key.h"
#include "core/money.h"
#include "core/session.h"
#include "core/user_files.h"
#include "scenes/lobby/hall_scene.h"
#include "scenes/wallet/ledger_page.h"
#include "scenes/wallet/ledger_row.h"
#include "scenes/wallet/vip_page.h"
#include "scenes/wallet/wallet_page.h"
#include "scenes/wallet/wallet_shell.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/nodes.h"
#include "support/app_at_table.h"
#include "support/devserver_process.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"
#include "ui/overlay/ui.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One U in the micro units the server counts in: 21 * U is 21'000'000.
constexpr qint64 U = 1'000'000;
const QString PASSWORD = QStringLiteral("secret123");

}  // namespace

// Each test has its own server, data directory and account. The checks compare the server's
// wallet, asked over the control channel, with what the session holds and what the page shows; the
// page may lag behind the server, so its texts are mostly polled.
class WalletE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _data;
    // Declared before the app, so the app is the first of the two to be destroyed.
    std::unique_ptr<DevServerProcess> _server;
    std::unique_ptr<App> _app;

    template <class T = QGraphicsWidget>
    T* find(const QString& name) const {
        // Searches the scene that is current at the time of the call, so it must be called again
        // after a change of scene. It gives null for a name that is not there; content that
        // arrives later has to be waited for.
        return Nodes::find<T>(_app->host().current(), name);
    }
    void click(QGraphicsItem* item) { press(*_app, item); }
    // Null whenever the current scene is not the wallet.
    WalletShell* shell() const { return qobject_cast<WalletShell*>(_app->host().current()); }
    // The program signed in as a new account, on the wallet page the automation leads to.
    WalletShell* open_wallet(const QString& account, const QString& page, const QStringList& more = {}) {
        _server->ctl({{"cmd", "add_account"}, {"account", account}, {"password", PASSWORD}});
        // The page is chosen by the --auto-wallet argument, not by presses; further arguments are
        // added behind it.
        if (!open_at(_app, _server->url, account, PASSWORD, WalletShell::PATH, QStringList{"--auto-wallet=" + page} + more))
            return nullptr;
        QTest::qWait(400);  // the page settles where it is drawn
        return shell();
    }
    [[nodiscard]] QJsonObject wallet_of(const QString& account) {
        return _server->ctl({{"cmd", "wallet"}, {"account", account}});
    }
    [[nodiscard]] static qint64 micro(const QJsonObject& o, const char* key) {
        // JSON numbers are doubles, exact for whole numbers up to 2^53, far above the amounts used
        // here. A missing key reads as 0. The VIP expiry, in milliseconds, is read through here
        // too.
        return qint64(o.value(QLatin1String(key)).toDouble());
    }
    bool confirm_yes() {
        // False means that no confirmation came up within 3 seconds, and nothing was pressed.
        if (!QTest::qWaitFor([&] { return _app->ui().confirm_open(); }, 3000)) return false;
        QTest::qWait(200);
        click(_app->ui().confirm_card()->ok_button());
        return true;
    }
    bool toast_shown(const QString& text) {
        // Polls, so a toast that shows only briefly is still caught. The whole text has to match.
        return QTest::qWaitFor(
            [&] {
                for (const Toast* t : _app->ui().toast_stack()->toasts())
                    if (t->text() == text) return true;
                return false;
            },
            8000);
    }

private Q_SLOTS:
    // Runs before each test and each data row. The directory and the key must be replaced before
    // an app is opened, or it would start on the user's own files.
    void init() {
        _data = std::make_unique<QTemporaryDir>();
        UserFiles::set_data_dir_for_tests(_data->path());
        GuestKey::set_for_tests(QByteArray(32, '\x3d'));
        _server = std::make_unique<DevServerProcess>(QStringLiteral(DEVSERVER));
        QVERIFY(_server->start());
    }
    // The app goes first, while its server and the replaced settings still stand; then the
    // overrides are lifted so that none reaches the next test.
    void cleanup() {
        _app.reset();
        _server.reset();
        GuestKey::set_for_tests(std::nullopt);
        UserFiles::set_data_dir_for_tests(std::nullopt);
        AppConfig::set_args_for_tests(std::nullopt);
    }

    // One row for each page: the value for the switch, which is also the key the shell reports,
    // then the title shown and the object name of the page.
    void auto_wallet_opens_each_page_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("deposit") << "deposit" << "充值" << "DepositPage";
        QTest::newRow("withdraw") << "withdraw" << "提现" << "WithdrawPage";
        QTest::newRow("vip") << "vip" << "会员" << "VipPage";
        QTest::newRow("ledger") << "ledger" << "流水" << "LedgerPage";
    }
    void auto_wallet_opens_each_page() {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, name);
        // Declared ahead of the app's opening and kept to the end of the test, because the
        // directory is deleted when this object goes.
        QTemporaryDir shots;
        WalletShell* s = open_wallet("auto_" + page, page, {"--shot=" + shots.path()});
        QVERIFY(s);
        QCOMPARE(s->key(), page);
        QCOMPARE(s->page()->objectName(), name);
        QCOMPARE(find<Label>("Title")->text(), title);
        // The automation's picture of the page, tagged with its key.
        QVERIFY(QTest::qWaitFor(
            [&] { return !QDir(shots.path()).entryList({QStringLiteral("wallet-%1-*.png").arg(page)}).isEmpty(); },
            5000));
    }

    void gm_deposit_raises_the_pill_on_the_deposit_page() {
        const QString account = QStringLiteral("wallet_gm_e2e");
        // The account is added here, not by open_wallet, because the balance before the deposit
        // must be read before the app starts and makes it.
        _server->ctl({{"cmd", "add_account"}, {"account", account}, {"password", PASSWORD}});
        const qint64 before = micro(wallet_of(account), "available_micro");
        QVERIFY(open_at(_app, _server->url, account, PASSWORD, WalletShell::PATH,
                        {QStringLiteral("--auto-gm=wallet deposit 100"), QStringLiteral("--auto-wallet=deposit")}));
        QCOMPARE(micro(wallet_of(account), "available_micro"), before + 100 * U);
        const QString raised = Money::fmt(before + 100 * U);
        // The label is looked up anew on each try. With 100 U deposited the text expected is that
        // of the old balance plus 100'000'000 micro.
        QVERIFY2(QTest::qWaitFor([&] { return find<Button>("Balance")->text() == raised; }, 5000),
                 qPrintable(find<Button>("Balance")->text() + " != " + raised));
        QVERIFY(QTest::qWaitFor([&] { return find("Address") != nullptr; }, 5000));
        QVERIFY(find("Qr"));
        // The back button clears the page it was opened on.
        click(find("Back"));
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() == HallScene::PATH; }, 5000));
        QCOMPARE(_app->session().cache.value(SessionCache::WALLET_PAGE).toString(), QString());
    }

    void withdrawing_twenty_moves_the_balance_and_tops_the_ledger() {
        const QString account = QStringLiteral("wallet_wd_e2e");
        QVERIFY(open_wallet(account, QStringLiteral("withdraw")));
        const qint64 before = micro(wallet_of(account), "available_micro");
        // The line with the 1.00 U fee must be there before the amount is typed, since the exact
        // text below is compared at once, without waiting.
        QVERIFY(QTest::qWaitFor([&] { return find<Label>("Info")->text().contains(QStringLiteral("1.00 U")); }, 5000));
        find<LineEdit>("AddressEdit")->set_text(QStringLiteral("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE"));
        find<LineEdit>("AmountEdit")->set_text(QStringLiteral("20"));
        QCOMPARE(find<Label>("Info")->text(), QStringLiteral("手续费 1.00 U，共扣 21.00 U，最低提现 10 U"));
        click(find("Submit"));
        QVERIFY(confirm_yes());
        QVERIFY(toast_shown(QStringLiteral("已提交，待审核")));
        // The toast has shown that the request was accepted, so the server can be asked directly.
        // The 20 U and the fee of 1 U leave the available balance together, and the 21 U stand as
        // frozen while the request awaits approval.
        QCOMPARE(micro(wallet_of(account), "available_micro"), before - 21 * U);
        QCOMPARE(micro(wallet_of(account), "frozen_micro"), 21 * U);
        QVERIFY(QTest::qWaitFor([&] { return find<Button>("Balance")->text() == Money::fmt(before - 21 * U); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return find("WithdrawRow") != nullptr; }, 5000));
        QCOMPARE(Nodes::find<Label>(find("WithdrawRow"), "State")->text(), QStringLiteral("待审核"));
        // The row shows the 20 U asked for, without the fee; the ledger further down shows the
        // full 21 U.
        QCOMPARE(Nodes::find<Label>(find("WithdrawRow"), "Amount")->text(), QStringLiteral("20.00 U"));

        // Back to the hall and in again through its wallet card, on the ledger.
        click(find("Back"));
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() == HallScene::PATH; }, 5000));
        QTest::qWait(500);
        click(find("BalanceBtn"));
        QTest::qWait(300);
        click(find("Ledger"));
        QVERIFY(QTest::qWaitFor([&] { return _app->host().current_path() == WalletShell::PATH; }, 5000));
        // Null if the menu led to some other page of the wallet.
        auto* ledger = qobject_cast<LedgerPage*>(shell()->page());
        QVERIFY(ledger);
        QVERIFY(QTest::qWaitFor([&] { return !ledger->rows().isEmpty(); }, 5000));
        // The withdrawal is the account's latest movement, so finding it in the first row also
        // shows that the ledger puts the newest on top.
        LedgerRow* top = ledger->rows().first();
        QCOMPARE(Nodes::find<Label>(top, "Kind")->text(), QStringLiteral("提现"));
        QCOMPARE(Nodes::find<Label>(top, "Change")->text(), QStringLiteral("-21.00 U"));
        QCOMPARE(Nodes::find<Label>(top, "After")->text(), QStringLiteral("余额 %1").arg(Money::fmt(before - 21 * U)));
        QCOMPARE(find<Button>("Balance")->text(), Money::fmt(before - 21 * U));
    }

    void buying_vip_days_moves_the_expiry() {
        const QString account = QStringLiteral("wallet_vip_e2e");
        QVERIFY(open_wallet(account, QStringLiteral("vip")));
        QVERIFY(QTest::qWaitFor([&] { return find("Tier30") != nullptr; }, 5000));
        QCOMPARE(find<Label>("Expiry")->text(), QStringLiteral("未开通会员"));
        const qint64 before = micro(wallet_of(account), "available_micro");
        // Searched inside the 30-day tier, because the 7-day tier has a button of the same name.
        click(Nodes::find(find("Tier30"), "Buy"));
        QVERIFY(confirm_yes());
        QVERIFY(toast_shown(QStringLiteral("会员已生效")));
        const qint64 until = micro(wallet_of(account), "vip_until_ms");
        // The purchase is for 30 days; asking for more than 29 leaves a day of slack for the time
        // that passes between the purchase and this check.
        QVERIFY(until > QDateTime::currentMSecsSinceEpoch() + 29 * 86'400'000LL);
        QCOMPARE(_app->session().vip_until_ms, until);
        QCOMPARE(find<Label>("Expiry")->text(), VipPage::expiry_text(true, until));
        // The 30 days cost 20 U, taken from the available balance.
        QCOMPARE(micro(wallet_of(account), "available_micro"), before - 20 * U);

        // A renewal moves it 7 days further.
        click(Nodes::find(find("Tier7"), "Buy"));
        QVERIFY(confirm_yes());
        // The server's expiry is polled here, as the toast of the first purchase could still be
        // standing and would prove nothing. The exact sum, until plus 604'800'000 ms, shows that
        // the days are added to the old expiry and not to the present time.
        QVERIFY(QTest::qWaitFor([&] { return micro(wallet_of(account), "vip_until_ms") == until + 7 * 86'400'000LL; },
                                5000));
        // The session learns of the new expiry on its own, after the server has it; the label is
        // compared only once the session has caught up.
        QVERIFY(QTest::qWaitFor([&] { return _app->session().vip_until_ms == until + 7 * 86'400'000LL; }, 5000));
        QCOMPARE(find<Label>("Expiry")->text(), VipPage::expiry_text(true, until + 7 * 86'400'000LL));
    }
};

QTEST_MAIN(WalletE2eTest)
#include "wallet_e2e_test.moc"
