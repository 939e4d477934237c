// The withdraw page against an in-process dev server: the info lines by fee and minimum, the
// form's checks before anything is sent, the confirmation, the outcomes of a submission, the
// closed notice, and the list of the latest withdrawals.
#include "core/money.h"
#include "core/ret_text.h"
#include "devserver/wallet_desk.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/wallet/wallet_shell.h"
#include "scenes/wallet/withdraw_page.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/overlay/confirm_card.h"
#include "ui/screens/screen_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>

using namespace mahjong;

namespace {

// sign_in() logs this user in, and tests then use the name as the key to the server's own record
// of the user, for its id and balance.
constexpr char ACCOUNT[] = "withdraw_user";
// Toast for an amount the page can't read or that isn't above zero; it is looked up together with
// the kind "warn".
const QString REFUSED_AMOUNT = QStringLiteral("金额不对，最多两位小数");

// Maps the centre of the item from its own coordinates to the scene and on to the viewport, so the
// press goes through the view's hit test as a user's would. An item that is covered or outside the
// view doesn't get it, and w must not be null.
void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

// An address the dev server takes: 34 base58 characters after a "T".
QString good_address() { return QString::fromStdString(WalletDesk::deposit_address(999)); }

}  // namespace

// Each test gets its own rig with its own dev server, built by sign_in() and dropped by cleanup().
// The order matters: sign in, prepare the server (configuration, scripted replies, earlier
// withdrawals), then open the page, since it asks for its configuration and list as it opens.
// open() joins sign-in and opening for tests that need no preparation.
class WalletWithdrawTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    // Valid only between sign_in() and cleanup(); outside that the pointer is null.
    SceneRig& rig() { return *_rig; }

    // The rig before the page opens, so that a test can set the server up first.
    bool sign_in() {
        _rig = std::make_unique<SceneRig>();
        // The hall is a bare Screen here, which fills in no balance; that is why sign_in() copies
        // it from the server's account into the session.
        ScreenRegistry::add(WalletShell::HALL_PATH, [] { return new Screen; });
        if (!rig().sign_in(ACCOUNT)) return false;
        // What the hall's profile would have left.
        rig().session().available_micro = rig().server->accounts().by_account(ACCOUNT)->available_micro;
        return true;
    }
    // The page after its configuration and list have come (or failed).
    WithdrawPage* open_page() {
        // The shell picks its page from the cache, so this has to be set before show().
        rig().session().cache.set_wallet_page(QStringLiteral("withdraw"));
        rig().show(WalletShell::PATH);
        // Null when the shell shows some other page; the wait is then skipped and the caller's
        // QVERIFY fails on the null pointer.
        auto* page = qobject_cast<WithdrawPage*>(rig().current<WalletShell>()->page());
        // Paced: a server busy with many withdrawals answers within the request's time.
        if (!page || !rig().pump_paced([&] {
                // Either a visible hint or a row ends the wait, so it works for an empty, a failed
                // and a filled list alike. Counts of exactly one also catch a page that asks twice
                // on opening.
                return rig().frames_in("WalletConfigReq") == 1 && rig().frames_in("WithdrawListReq") == 1 &&
                       (rig().find<Label>("ListHint")->isVisible() || rig().find("WithdrawRow"));
            }))
            return nullptr;
        // Gives the layout time to finish before a test reads positions or clicks.
        rig().settle(5);
        return page;
    }
    WithdrawPage* open() { return sign_in() ? open_page() : nullptr; }
    [[nodiscard]] quint64 user() { return rig().server->accounts().by_account(ACCOUNT)->id; }
    void fill(const QString& address, const QString& amount) {
        rig().find<LineEdit>("AddressEdit")->set_text(address);
        rig().find<LineEdit>("AmountEdit")->set_text(amount);
    }
    // Presses the submit button; the confirm's body, or "" when none opened.
    QString press_submit() {
        // A refused form opens no confirm and so gives "", which lets tests compare body.isEmpty()
        // with the refusal they expect.
        click(rig(), rig().find("Submit"));
        rig().settle(5);
        return rig().ui().confirm_open() ? rig().ui().confirm_card()->body()->text() : QString();
    }
    // Emits the confirm's result signal directly instead of clicking one of its buttons; true goes
    // ahead, false cancels. It is meant for an open confirm, so call it after press_submit() has
    // returned a body.
    void answer(bool ok) {
        Q_EMIT rig().ui()._confirm_done(ok);
        rig().settle(3);
    }
    // Reads the server's log, so an empty list means that no request arrived there, whatever the
    // page shows. The bodies are logged as JSON with the message's field names as keys.
    [[nodiscard]] QList<QJsonObject> withdraw_frames() const {
        QList<QJsonObject> out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("WithdrawReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object();
        return out;
    }
    [[nodiscard]] QString info() { return rig().find<Label>("Info")->text(); }
    // A withdrawal of the user on the server, moved on to the status given; the next one can
    // be asked for once this one is settled.
    quint64 add_withdrawal(const QString& to, qint64 amount, int status, const std::string& txid = {},
                           const std::string& note = {}) {
        WalletDesk& desk = rig().server->wallet();
        quint64 id = 0;
        // Goes straight to the desk, past the page's checks. The desk can still refuse, and the 0
        // returned then makes the caller's QVERIFY fail.
        if (desk.withdraw(user(), to.toStdString(), amount, &id) != SUCCESS) return 0;
        // A new withdrawal is already in review, so that status needs no move.
        if (status != WalletDesk::WD_REVIEW && desk.set_withdraw_status(id, status, txid, note) != SUCCESS) return 0;
        return id;
    }
    [[nodiscard]] QList<PanelContainer*> rows() const {
        QList<PanelContainer*> out;
        // A std::function, because the lambda has to call itself.
        std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* item) {
            for (QGraphicsItem* c : item->childItems()) {
                // A plain item has no graphics object, and the cast passes that null on, so such
                // an item is searched through like any other parent. A row that was found is not
                // searched further.
                auto* p = qobject_cast<PanelContainer*>(c->toGraphicsObject());
                if (p && p->objectName() == QLatin1String("WithdrawRow")) out << p;
                else walk(c);
            }
        };
        walk(_rig->find("ListScroll"));
        // Layout order is the order shown.
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        // y() counts from an item's parent, so the order is right for rows that share one.
        return out;
    }
    // A missing label and an empty one both give "". Where a test has to tell them apart it uses
    // Nodes::find.
    [[nodiscard]] static QString text_in(QGraphicsItem* row, const char* name) {
        auto* l = Nodes::find<Label>(row, QString::fromLatin1(name));
        return l ? l->text() : QString();
    }

private Q_SLOTS:
    // Qt Test calls this after each data row as well as after each plain test, also when a failed
    // check has returned early, so no server or session state reaches the next run.
    void cleanup() { _rig.reset(); }

    // An amount that can't be used, such as "2x" or "0", gives the same line as an empty field:
    // fee and minimum, but no total. With a usable one the fee is added on top: 20.50 + 1.00 =
    // 21.50.
    void info_lines_by_amount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << "" << "手续费 1.00 U（另扣），最低提现 10 U";
        QTest::newRow("twenty") << "20" << "手续费 1.00 U，共扣 21.00 U，最低提现 10 U";
        QTest::newRow("twenty and a half") << "20.5" << "手续费 1.00 U，共扣 21.50 U，最低提现 10 U";
        QTest::newRow("no amount") << "2x" << "手续费 1.00 U（另扣），最低提现 10 U";
        QTest::newRow("zero") << "0" << "手续费 1.00 U（另扣），最低提现 10 U";
    }
    void info_lines_by_amount() {
        QFETCH(QString, amount);
        QFETCH(QString, line);
        QVERIFY(open());
        rig().find<LineEdit>("AmountEdit")->set_text(amount);
        // Compared without settling, so the line has to change within set_text() itself.
        QCOMPARE(info(), line);
        QCOMPARE(rig().find<Label>("Available")->text(),
                 QStringLiteral("可用余额 %1").arg(Money::fmt(rig().session().available_micro)));
    }

    // The user receives the whole amount typed and pays the fee on top: 20.00 arrives, 20.00 +
    // 1.00 = 21.00 is charged. The info line and the confirm have to name the same total.
    void twenty_with_a_fee_of_one_charges_twenty_one() {
        QVERIFY(open());
        fill(good_address(), QStringLiteral("20"));
        QVERIFY(info().contains(QStringLiteral("共扣 21.00 U")));
        const QString body = press_submit();
        QCOMPARE(body, QStringLiteral("到手 20.00 U\n手续费 1.00 U，共扣 21.00 U\n打到 %1").arg(good_address()));
        QCOMPARE(rig().ui().confirm_card()->ok_button()->text(), QStringLiteral("提 现"));
        QCOMPARE(rig().ui().confirm_card()->cancel_button()->text(), QStringLiteral("再想想"));
        // "再想想" sends nothing and keeps the form.
        answer(false);
        QVERIFY(withdraw_frames().isEmpty());
        QCOMPARE(rig().find<LineEdit>("AmountEdit")->text(), QStringLiteral("20"));
    }

    // The rows draw the rule from both sides: one to twelve whole digits, at most a point with one
    // or two decimals after them, no sign, and more than zero. In micro units twelve digits stay
    // below 10^18, while the largest thirteen-digit amount comes to nearly 10^19, more than the
    // 9.2 * 10^18 a qint64 can hold.
    void amount_rejections_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("refused");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("zero with cents") << "0.00" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("minus") << "-20" << true;
        QTest::newRow("plus") << "+20" << true;
        QTest::newRow("letters") << "20u" << true;
        QTest::newRow("thirteen whole digits") << "1234567890123" << true;
        QTest::newRow("three decimals") << "20.005" << true;
        QTest::newRow("two points") << "20.5.1" << true;
        QTest::newRow("no digit before the point") << ".5" << true;
        QTest::newRow("no digit after the point") << "20." << true;
        QTest::newRow("one decimal") << "20.5" << false;
        QTest::newRow("twelve whole digits") << "123456789012" << false;
    }
    void amount_rejections() {
        QFETCH(QString, amount);
        QFETCH(bool, refused);
        QVERIFY(open());
        fill(good_address(), amount);
        const QString body = press_submit();
        // Checked both ways: the toast must come for a refused amount and stay away for a good
        // one.
        QCOMPARE(rig().has_toast(REFUSED_AMOUNT, QStringLiteral("warn")), refused);
        QCOMPARE(body.isEmpty(), refused);
        if (!refused) {
            // "20.5" is parsed to 20'500'000 micro and shown as "20.50 U", so the body carries the
            // formatted amount and not the text typed.
            QVERIFY(body.startsWith(QStringLiteral("到手 %1\n").arg(Money::fmt(Money::parse(amount)))));
            answer(false);
        }
        // Holds for both kinds of row, since an accepted amount is cancelled in the confirm.
        QVERIFY(withdraw_frames().isEmpty());
        QCOMPARE(rig().find<LineEdit>("AmountEdit")->text(), amount);
    }

    // After trimming, the page looks at the leading "T" and the length of 34 only. An inner space
    // or a run of zeros, neither of which base58 has, still goes out to the server.
    void address_cases_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");  // "" when refused
        const QString good = good_address();
        QTest::newRow("lower-case t") << "t" + good.mid(1) << "";
        QTest::newRow("33 characters") << good.left(33) << "";
        QTest::newRow("35 characters") << good + "1" << "";
        QTest::newRow("empty") << "" << "";
        // The space takes the place of the character at index 17: 17 + 1 + 16 = 34, so the length
        // still fits.
        QTest::newRow("inner space") << good.left(17) + " " + good.mid(18) << good.left(17) + " " + good.mid(18);
        QTest::newRow("padded with spaces") << "  " + good + " \t" << good;
        QTest::newRow("T and any 33 characters") << "T" + QString(33, QLatin1Char('0')) << "T" + QString(33, QLatin1Char('0'));
    }
    void address_cases() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QVERIFY(open());
        fill(typed, QStringLiteral("20"));
        const QString body = press_submit();
        if (sent.isEmpty()) {
            QVERIFY(body.isEmpty());
            // The page uses the text of the server's own code although nothing was sent. The
            // comparison after it pins the words, which has_toast alone would not.
            QVERIFY(rig().has_toast(RetText::of(WALLET_ADDRESS_INVALID), QStringLiteral("warn")));
            QCOMPARE(RetText::of(WALLET_ADDRESS_INVALID), QStringLiteral("收款地址不合法"));
            QVERIFY(withdraw_frames().isEmpty());
            // A refusal leaves the field as it was typed, outer spaces included.
            QCOMPARE(rig().find<LineEdit>("AddressEdit")->text(), typed);
            return;
        }
        QVERIFY(body.endsWith(QStringLiteral("打到 %1").arg(sent)));
        answer(true);
        QVERIFY(rig().pump([&] { return withdraw_frames().size() == 1; }));
        QCOMPARE(withdraw_frames().first().value("to_address").toString(), sent);
        // Read through QVariant because JSON may carry a 64-bit integer as a string. The request
        // holds what should arrive, without the fee: 20 U is 20'000'000 micro.
        QCOMPARE(withdraw_frames().first().value("amount_micro").toVariant().toLongLong(), 20'000'000LL);
    }

    // With a minimum of 10 and a fee of 2, typing 9.99 would cost 11.99 and is refused all the
    // same, because the amount typed is what counts. Exactly 10 passes, so the limit is inclusive.
    void minimum_is_of_what_arrives_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a cent below") << "9.99" << true;
        QTest::newRow("the minimum") << "10" << false;
    }
    void minimum_is_of_what_arrives() {
        QFETCH(QString, amount);
        QFETCH(bool, refused);
        // 9.99 U and the fee come to more than 10 U: still refused.
        QVERIFY(sign_in());
        // Both values are set before open_page(), as the page takes its configuration while
        // opening.
        rig().server->wallet().mutable_config().set_min_withdraw_micro(10'000'000);
        rig().server->wallet().mutable_config().set_withdraw_fee_micro(2'000'000);
        QVERIFY(open_page());
        fill(good_address(), amount);
        const QString body = press_submit();
        QCOMPARE(rig().has_toast(QStringLiteral("低于最小提现额"), QStringLiteral("warn")), refused);
        QCOMPARE(body.isEmpty(), refused);
        if (!refused) answer(false);
    }

    void failed_configuration_leaves_fee_and_minimum_at_zero_data() {
        QTest::addColumn<bool>("withhold");
        QTest::newRow("failure code") << false;
        QTest::newRow("no reply") << true;
    }
    void failed_configuration_leaves_fee_and_minimum_at_zero() {
        QFETCH(bool, withhold);
        QVERIFY(sign_in());
        // One case loses the reply, the other answers with a failure code. Either has to be
        // arranged before the page is shown, or the real configuration would arrive first.
        if (withhold) rig().server->withhold_next(Cmd::WALLET_CONFIG_RESP);
        else rig().server->script_ret(Cmd::WALLET_CONFIG_RESP, SYSTEM_ERROR);
        rig().session().cache.set_wallet_page(QStringLiteral("withdraw"));
        rig().show(WalletShell::PATH);
        // Runs on until the unanswered request is given up, which the page then treats like a
        // failure.
        if (withhold) rig().run(9.0);
        QVERIFY(rig().pump([&] { return rig().has_toast(QStringLiteral("拉钱包配置失败，稍后再试"), QStringLiteral("warn")); }));
        auto* page = qobject_cast<WithdrawPage*>(rig().current<WalletShell>()->page());
        QCOMPARE(page->fee(), 0);
        QCOMPARE(page->minimum(), 0);
        // The fee is printed with two decimals and the minimum without, so zero reads "0.00" in
        // one place and "0" in the other.
        QCOMPARE(info(), QStringLiteral("手续费 0.00 U（另扣），最低提现 0 U"));
        // Any positive amount passes the page's own checks.
        fill(good_address(), QStringLiteral("0.01"));
        QCOMPARE(info(), QStringLiteral("手续费 0.00 U，共扣 0.01 U，最低提现 0 U"));
        QCOMPARE(press_submit(), QStringLiteral("到手 0.01 U\n手续费 0.00 U，共扣 0.01 U\n打到 %1").arg(good_address()));
        answer(false);
    }

    // The failures are scripted, so the account needn't really be short of money, frozen or busy.
    // With -1 nothing is scripted and the desk handles the withdrawal for real.
    void submission_outcomes_data() {
        QTest::addColumn<int>("script");  // -1 none, -2 withheld, else the ret
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("kind");
        QTest::newRow("success") << -1 << "已提交，待审核" << "ok";
        QTest::newRow("no reply") << -2 << "提交失败：网络超时或断线" << "warn";
        QTest::newRow("short of money") << int(WALLET_INSUFFICIENT) << "余额不足" << "warn";
        QTest::newRow("one under way") << int(WALLET_WITHDRAW_PENDING) << "已有一笔提现在处理中" << "warn";
        QTest::newRow("frozen") << int(WALLET_FROZEN) << "资产已冻结，请联系客服" << "warn";
    }
    void submission_outcomes() {
        QFETCH(int, script);
        QFETCH(QString, toast);
        QFETCH(QString, kind);
        QVERIFY(open());
        const qint64 before = rig().server->accounts().by_account(ACCOUNT)->available_micro;
        if (script == -2) rig().server->withhold_next(Cmd::WITHDRAW_RESP);
        else if (script >= 0) rig().server->script_ret(Cmd::WITHDRAW_RESP, script);
        fill(good_address(), QStringLiteral("20"));
        QVERIFY(!press_submit().isEmpty());
        answer(true);
        // The request has to be out before time is run on, or there would be nothing to time out.
        QVERIFY(rig().pump([&] { return withdraw_frames().size() == 1; }));
        if (script == -2) rig().run(9.0);
        QVERIFY(rig().pump([&] { return rig().has_toast(toast, kind); }));
        // Success, failure code and timeout all have to lift the input block, or the user would be
        // stuck on the page.
        QVERIFY(!rig().ui().input_blocked());
        const bool success = script == -1;
        // Success clears the amount but keeps the address; a failure leaves both, ready for
        // another try.
        QCOMPARE(rig().find<LineEdit>("AmountEdit")->text(), success ? QString() : QStringLiteral("20"));
        QCOMPARE(rig().find<LineEdit>("AddressEdit")->text(), good_address());
        if (success) {
            // The first list request came from opening the page, the second from the success,
            // which has to bring the new row in.
            QVERIFY(rig().pump([&] { return rig().frames_in("WithdrawListReq") == 2 && rig().find("WithdrawRow"); }));
            QCOMPARE(info(), QStringLiteral("手续费 1.00 U（另扣），最低提现 10 U"));
            // The amount and the fee leave the available balance on submission, while the
            // withdrawal still waits for review: 20'000'000 + 1'000'000.
            QCOMPARE(rig().server->accounts().by_account(ACCOUNT)->available_micro, before - 21'000'000);
        } else {
            // Leaves time for an unwanted list request to turn up before the count is checked.
            rig().settle(10);
            QCOMPARE(rig().frames_in("WithdrawListReq"), 1);
        }
    }

    void a_second_press_while_one_is_out_sends_nothing() {
        QVERIFY(open());
        // Holds the reply back so that the checks below run while the request is still out.
        rig().server->delay_next(Cmd::WITHDRAW_RESP, 400);
        fill(good_address(), QStringLiteral("20"));
        QVERIFY(!press_submit().isEmpty());
        answer(true);
        QVERIFY(rig().pump([&] { return withdraw_frames().size() == 1; }));
        // Tracked: input is blocked while it is out.
        QVERIFY(rig().ui().input_blocked());
        auto* page = qobject_cast<WithdrawPage*>(rig().current<WalletShell>()->page());
        page->submit();  // the button is behind the input block; the page's own guard holds too
        rig().settle(3);
        // The form is still filled in correctly, so only the guard keeps submit() from opening a
        // second confirm.
        QVERIFY(!rig().ui().confirm_open());
        QVERIFY(rig().pump_paced([&] { return rig().has_toast(QStringLiteral("已提交，待审核"), QStringLiteral("ok")); }));
        QCOMPARE(withdraw_frames().size(), 1);
        QVERIFY(!rig().ui().input_blocked());
    }

    void closed_wallet_replaces_the_page_with_the_notice() {
        QVERIFY(open());
        // Closed only after the page has opened, so the page learns of it from the answer to its
        // submission and not from its configuration.
        rig().server->wallet().set_open(false);
        fill(good_address(), QStringLiteral("20"));
        QVERIFY(!press_submit().isEmpty());
        answer(true);
        auto* page = qobject_cast<WithdrawPage*>(rig().current<WalletShell>()->page());
        QVERIFY(rig().pump([&] { return page->closed(); }));
        rig().settle(5);
        QVERIFY(rig().find("ClosedCard"));
        QCOMPARE(rig().find<Label>("NoticeTitle")->text(), QStringLiteral("提现暂未开放"));
        QVERIFY(rig().find("Coin"));
        // find() also returns hidden nodes, as the checks on an invisible ListHint show, so the
        // form and the list have to be gone and not merely hidden.
        QVERIFY(!rig().find("Submit"));
        QVERIFY(!rig().find("AmountEdit"));
        QVERIFY(!rig().find("ListCard"));
        // The notice stands in for the warning toast that other refusals bring.
        QVERIFY(rig().toasts().isEmpty());
    }

    // A failure code and a missing reply must read the same to the user, and differently from a
    // list that is really empty.
    void list_hints_data() {
        QTest::addColumn<int>("script");  // -1 none, -2 withheld, else the ret
        QTest::addColumn<QString>("hint");
        QTest::newRow("none yet") << -1 << "还没有提现记录";
        QTest::newRow("failure code") << int(SYSTEM_ERROR) << "记录拉取失败，稍后再试";
        QTest::newRow("no reply") << -2 << "记录拉取失败，稍后再试";
    }
    void list_hints() {
        QFETCH(int, script);
        QFETCH(QString, hint);
        QVERIFY(sign_in());
        if (script == -2) rig().server->withhold_next(Cmd::WITHDRAW_LIST_RESP);
        else if (script >= 0) rig().server->script_ret(Cmd::WITHDRAW_LIST_RESP, script);
        rig().session().cache.set_wallet_page(QStringLiteral("withdraw"));
        rig().show(WalletShell::PATH);
        if (script == -2) rig().run(9.0);
        // Waits for the text and not for visibility, because the same label carries both hints.
        QVERIFY(rig().pump([&] { return rig().find<Label>("ListHint")->text() == hint; }));
        QVERIFY(rig().find<Label>("ListHint")->isVisible());
        QVERIFY(!rig().find("WithdrawRow"));
        // With a hint the card is only as tall as it.
        auto* card = rig().find("ListCard");
        QVERIFY(card->size().height() < 140);
    }

    void rows_show_state_amount_address_and_extras() {
        QVERIFY(sign_in());
        const QString a = good_address();
        // Oldest first on the server; the list shows the newest first.
        QVERIFY(add_withdrawal(a, 11'000'000, WalletDesk::WD_REFUSED, {}, "地址有误"));
        QVERIFY(add_withdrawal(a, 12'000'000, WalletDesk::WD_DONE, "abc123"));
        QVERIFY(add_withdrawal(a, 13'000'000, WalletDesk::WD_REFUSED));
        // Comes last because it stays under way; the desk would turn away a further withdrawal
        // after it.
        QVERIFY(add_withdrawal(a, 14'000'000, WalletDesk::WD_PAYING));
        QVERIFY(open_page());
        const QList<PanelContainer*> shown = rows();
        QCOMPARE(shown.size(), 4);
        // The first four and last four characters around an ellipsis, nine characters in place of
        // 34.
        const QString short_to = a.left(4) + QStringLiteral("…") + a.right(4);
        struct Want {
            const char* state;
            QColor color;
            qint64 amount;
        };
        // In the order shown, the reverse of the order added. The amounts differ from row to row,
        // so a wrong order can't pass even between the two refused rows.
        const Want want[] = {{"打币中", QColor(0x7d, 0x89, 0xa6), 14'000'000},
                             {"已拒绝", QColor(0xff, 0x52, 0x52), 13'000'000},
                             {"已完成", QColor(0x22, 0xc5, 0x5e), 12'000'000},
                             {"已拒绝", QColor(0xff, 0x52, 0x52), 11'000'000}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(text_in(shown[i], "State"), QString::fromUtf8(want[i].state));
            QCOMPARE(Nodes::find<Label>(shown[i], "State")->theme_color(ThemeKey::FONT_COLOR), want[i].color);
            QCOMPARE(text_in(shown[i], "Amount"), Money::fmt(want[i].amount));
            QCOMPARE(text_in(shown[i], "To"), short_to);
            QVERIFY(!text_in(shown[i], "Time").isEmpty());
        }
        // No txid was given for this one, so there is nothing to copy and no button.
        QVERIFY(!Nodes::find(shown[0], "CopyTxid"));
        // No note was passed for this refusal, yet one is shown. It comes with the server's
        // record, since the page adds none itself: a refused item without a note has no Note label
        // in the bare-row test below.
        QCOMPARE(text_in(shown[1], "Note"), QStringLiteral("「审核未通过」"));
        QVERIFY(Nodes::find(shown[2], "CopyTxid"));
        QCOMPARE(text_in(shown[3], "Note"), QStringLiteral("「地址有误」"));

        // Emptied first, so that text left over from before can't satisfy the comparison.
        QGuiApplication::clipboard()->clear();
        click(rig(), Nodes::find(shown[2], "CopyTxid"));
        QVERIFY(rig().pump([&] { return rig().has_toast(QStringLiteral("txid 已复制"), QStringLiteral("ok")); }));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc123"));
    }

    void bare_rows_have_no_extras_and_short_addresses_stay_whole_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("shown");
        QTest::newRow("done without txid") << 3 << "TShort8c" << "TShort8c";
        QTest::newRow("refused without note") << 4 << "T1234567" << "T1234567";
        // Addresses of up to eight characters stay whole. At nine the cut begins: "T12345678"
        // keeps "T123" and "5678" and loses just the "4".
        QTest::newRow("nine characters") << 0 << "T12345678" << "T123…5678";
        QTest::newRow("unknown status") << 9 << "" << "";
    }
    void bare_rows_have_no_extras_and_short_addresses_stay_whole() {
        QFETCH(int, status);
        QFETCH(QString, to);
        QFETCH(QString, shown);
        QVERIFY(sign_in());
        // Puts an item into the list reply on its way out, which allows a status and addresses
        // that add_withdrawal() could not produce. The user has no withdrawals, so it is the only
        // row. The cast relies on the command: a list reply is a RespWithdrawList.
        rig().server->amend(Cmd::WITHDRAW_LIST_RESP, [=](DevServer::Conn&, google::protobuf::Message& m) {
            auto& resp = static_cast<RespWithdrawList&>(m);
            WithdrawInfo* w = resp.add_items();
            w->set_id(1);
            w->set_status(status);
            w->set_to_address(to.toStdString());
            w->set_amount_micro(10'000'000);
        });
        QVERIFY(open_page());
        const QList<PanelContainer*> shown_rows = rows();
        QCOMPARE(shown_rows.size(), 1);
        QCOMPARE(text_in(shown_rows[0], "To"), shown);
        QVERIFY(!Nodes::find(shown_rows[0], "CopyTxid"));
        QVERIFY(!Nodes::find(shown_rows[0], "Note"));
        if (status == 9) QCOMPARE(text_in(shown_rows[0], "State"), QStringLiteral("未知"));
    }

    void the_latest_twenty_of_more() {
        QVERIFY(sign_in());
        // Amounts run from 11 to 31 U, each one settled so that the next is accepted. Together
        // they take 441 U plus 21 U in fees, which the account's starting balance has to cover.
        for (int i = 1; i <= 21; ++i) QVERIFY(add_withdrawal(good_address(), qint64(10 + i) * 1'000'000, WalletDesk::WD_DONE));
        QVERIFY(open_page());
        const QList<PanelContainer*> shown = rows();
        QCOMPARE(shown.size(), 20);
        QCOMPARE(text_in(shown.first(), "Amount"), Money::fmt(31'000'000));
        // Twenty rows down from 31 U end at 12 U; the oldest, 11 U, is the one left out.
        QCOMPARE(text_in(shown.last(), "Amount"), Money::fmt(12'000'000));
        QVERIFY(!rig().find<Label>("ListHint")->isVisible());
    }

    void a_failed_refresh_keeps_the_rows() {
        QVERIFY(sign_in());
        QVERIFY(add_withdrawal(good_address(), 15'000'000, WalletDesk::WD_DONE));
        WithdrawPage* page = open_page();
        QVERIFY(page);
        QCOMPARE(rows().size(), 1);
        // Scripted after the first list has arrived, so it meets the refresh and not the opening.
        rig().server->script_ret(Cmd::WITHDRAW_LIST_RESP, SYSTEM_ERROR);
        page->fetch_list();
        QVERIFY(rig().pump([&] { return rig().frames_in("WithdrawListReq") == 2; }));
        // A failed refresh leaves no visible mark to wait for, so the reply is simply given time
        // to be handled.
        rig().settle(20);
        QCOMPARE(rows().size(), 1);
        QVERIFY(!rig().find<Label>("ListHint")->isVisible());
    }

    void available_line_stays_while_the_pill_follows_a_notice() {
        QVERIFY(open());
        const QString line = rig().find<Label>("Available")->text();
        const qint64 before = rig().server->accounts().by_account(ACCOUNT)->available_micro;
        QVERIFY(rig().server->wallet().adjust(user(), 5'000'000, "test"));
        // The shell's balance button follows the server's notice without any request from the
        // test, so its new text also shows that the notice has arrived before the page's own line
        // is checked.
        QVERIFY(rig().pump([&] { return rig().find<Button>("Balance")->text() == Money::fmt(before + 5'000'000); }));
        QCOMPARE(rig().find<Label>("Available")->text(), line);
    }
};

QTEST_MAIN(WalletWithdrawTest)
#include "wallet_withdraw_test.moc"
