// The wallet screen against an in-process dev server: the page a cached key opens, the back
// button, the balance pill from the wallet reply and the server's notices, and the deposit
// page's outcomes, QR bytes, hint, copy button and log line.
#include "core/money.h"
#include "core/ret_text.h"
#include "devserver/wallet_desk.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/wallet/deposit_page.h"
#include "scenes/wallet/qr_image.h"
#include "scenes/wallet/wallet_page.h"
#include "scenes/wallet/wallet_shell.h"
#include "stage/button.h"
#include "stage/label.h"
#include "ui/screens/screen_registry.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace mahjong;

namespace {

// The same name signs in and looks up the server's record, so a test can hold what the screen
// shows against the server's own figures.
constexpr char ACCOUNT[] = "wallet_user";

// The press goes through the view's viewport, not straight to the widget, so it lands on whatever
// lies on top at that point. The centre of the widget's own rect is mapped to the scene and from
// there to view pixels. The widget must exist, since it is dereferenced at once.
void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

// The log lines written while it lives.
struct LogCatch {
    // Static because a Qt message handler is a plain function pointer and cannot carry an object.
    // Two catchers alive together would share this list, and the later one would empty it.
    static inline QStringList lines;
    QtMessageHandler previous;
    // Lines left by an earlier catcher are dropped here. While this handler is installed, messages
    // go into the list and are not passed on to the previous handler.
    LogCatch() : previous(qInstallMessageHandler(&LogCatch::take)) { lines.clear(); }
    // Runs on an early return from a failed check too, so the next test gets the earlier handler
    // back.
    ~LogCatch() { qInstallMessageHandler(previous); }
    static void take(QtMsgType, const QMessageLogContext&, const QString& text) { lines << text; }
    // The match is on the text anywhere in a line, not just at its start.
    [[nodiscard]] static QStringList with(const QString& head) { return lines.filter(head); }
};

}  // namespace

// A test signs in on a fresh rig, sets up the server or the cache, shows the shell and then pumps
// until an expected item, frame or text turns up. Server scripts, withheld replies and
// configuration changes have to be in place before the shell is shown, because showing it sends
// the requests they act on. Expected values are mostly read from the in-process server's account
// record, not written out.
class WalletShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    // Valid from the moment a test or open() has built the rig until cleanup() drops it.
    SceneRig& rig() { return *_rig; }

    // Signed in, with the page key in the cache when one is given (a null string: none).
    WalletShell* open(const QString& page, QSize window = Stage::BASE_LANDSCAPE) {
        // The new rig is built before the assignment destroys an old one. As cleanup() has already
        // emptied the pointer between tests, two rigs do not exist side by side.
        _rig = std::make_unique<SceneRig>(QStringList{}, window);
        // A blank screen stands in for the hall, so that leaving the wallet has a registered path
        // to arrive at.
        ScreenRegistry::add(WalletShell::HALL_PATH, [] { return new Screen; });
        if (!rig().sign_in(ACCOUNT)) return nullptr;
        // Null and empty differ here: QString() writes no entry, while "" writes an entry holding
        // an empty word. The entry has to be there before the shell is shown, as it decides the
        // page that opens.
        if (!page.isNull()) rig().session().cache.set_wallet_page(page);
        rig().show(WalletShell::PATH);
        return rig().current<WalletShell>();
    }
    // The account must already exist on the server, so callers sign in first.
    [[nodiscard]] quint64 user() { return rig().server->accounts().by_account(ACCOUNT)->id; }
    // Waits for whichever of the three outcomes comes: address, error line or closed notice. A
    // test that gets the wrong one then fails on its own precise check and not on a wait that runs
    // out.
    bool deposit_answered() {
        return rig().pump([&] {
            return rig().find("Address") || rig().find("Error") || rig().find("WalletNotice");
        });
    }

private Q_SLOTS:
    // Qt Test calls this after every data row as well as every plain test, even when a check
    // failed, so no rig leaks into the next case.
    void cleanup() { _rig.reset(); }

    // The first two rows are the null and the empty string, that is, no entry and an entry without
    // a word. Together with the unknown and the upper-case word they show that whatever is not an
    // exact key falls back to the deposit page.
    void page_by_cached_key_data() {
        QTest::addColumn<QString>("cached");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::newRow("absent") << QString() << "充值" << "DepositPage";
        QTest::newRow("empty") << "" << "充值" << "DepositPage";
        QTest::newRow("unknown word") << "bank" << "充值" << "DepositPage";
        QTest::newRow("upper case is another word") << "VIP" << "充值" << "DepositPage";
        QTest::newRow("deposit") << "deposit" << "充值" << "DepositPage";
        QTest::newRow("withdraw") << "withdraw" << "提现" << "WithdrawPage";
        QTest::newRow("vip") << "vip" << "会员" << "VipPage";
        QTest::newRow("ledger") << "ledger" << "流水" << "LedgerPage";
    }
    void page_by_cached_key() {
        QFETCH(QString, cached);
        QFETCH(QString, title);
        QFETCH(QString, page);
        WalletShell* shell = open(cached);
        QVERIFY(shell);
        QCOMPARE(rig().find<Label>("Title")->text(), title);
        QCOMPARE(shell->page()->objectName(), page);
        // The page has to hang under the shell's content area, not merely exist somewhere in the
        // scene.
        QCOMPARE(shell->page()->parentItem(), rig().find("Content"));
        // Opening leaves the entry as it was.
        QCOMPARE(rig().session().cache.has(SessionCache::WALLET_PAGE), !cached.isNull());
        // Without an entry there is no value to compare; the has() check above already covers that
        // row.
        if (!cached.isNull())
            QCOMPARE(rig().session().cache.value(SessionCache::WALLET_PAGE).toString(), cached);
    }

    // Starts from the ledger so that the last check means something: had the cached key survived,
    // the second showing would open the ledger again and not the deposit page.
    void back_clears_the_page_and_goes_to_the_hall() {
        QVERIFY(open(QStringLiteral("ledger")));
        click(rig(), rig().find("Back"));
        QVERIFY(rig().pump([&] { return rig().host().current_path() == WalletShell::HALL_PATH; }));
        // A null and an empty QString compare equal, so this holds whether the entry was removed
        // or merely emptied.
        QCOMPARE(rig().session().cache.value(SessionCache::WALLET_PAGE).toString(), QString());
        rig().show(WalletShell::PATH);
        QCOMPARE(rig().current<WalletShell>()->key(), QStringLiteral("deposit"));
    }

    // The back key must have both effects of the button, the move to the hall and the cleared key.
    // Going to the hall alone would leave "vip" behind for the next opening.
    void back_key_presses_back() {
        QVERIFY(open(QStringLiteral("vip")));
        rig().ui().go_back();
        QVERIFY(rig().pump([&] { return rig().host().current_path() == WalletShell::HALL_PATH; }));
        QCOMPARE(rig().session().cache.value(SessionCache::WALLET_PAGE).toString(), QString());
    }

    void pill_takes_the_wallet_reply() {
        QVERIFY(open(QStringLiteral("deposit")));
        Accounts::User* u = rig().server->accounts().by_account(ACCOUNT);
        // Seeing the request arrive is not enough, since the reply is still under way then. The
        // wait ends when the session holds the server's figure, and the count of 1 also demands
        // that the opening asked just once.
        QVERIFY(rig().pump([&] { return rig().frames_in("WalletReq") == 1 && rig().session().available_micro == u->available_micro; }));
        QCOMPARE(rig().find<Button>("Balance")->text(), Money::fmt(u->available_micro));
        QCOMPARE(rig().session().frozen_micro, u->frozen_micro);
    }

    // A refusal and a silence reach the client by different routes, one as a reply with a code and
    // the other as a time-out. Both must leave the old figures standing.
    void failed_wallet_reply_changes_nothing_data() {
        QTest::addColumn<bool>("withhold");
        QTest::newRow("failure code") << false;
        QTest::newRow("no reply") << true;
    }
    void failed_wallet_reply_changes_nothing() {
        QFETCH(bool, withhold);
        _rig = std::make_unique<SceneRig>();
        QVERIFY(rig().sign_in(ACCOUNT));
        // Known figures go into the session before the shell opens, 7 U available and 2 U frozen.
        // A failed reply that was taken as zeros, or as the server's real balance, would then show
        // up.
        rig().session().available_micro = 7'000'000;
        rig().session().frozen_micro = 2'000'000;
        if (withhold) rig().server->withhold_next(Cmd::WALLET_RESP);
        else rig().server->script_ret(Cmd::WALLET_RESP, SYSTEM_ERROR);
        rig().show(WalletShell::PATH);
        QVERIFY(rig().pump([&] { return rig().frames_in("WalletReq") == 1; }));
        rig().run(9.0);  // past the request's time-out
        // Some further steps after the time-out, so that a late change to the session or a late
        // toast would be seen by the checks below.
        rig().settle(20);
        QCOMPARE(rig().session().available_micro, qint64(7'000'000));
        QCOMPARE(rig().session().frozen_micro, qint64(2'000'000));
        QCOMPARE(rig().find<Button>("Balance")->text(), Money::fmt(7'000'000));
        // This failure is silent: the pill keeps its old amount and the player is told nothing.
        QVERIFY(rig().toasts().isEmpty());
    }

    void pill_follows_notices_on_every_page_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("withdraw") << "withdraw";
        QTest::newRow("vip") << "vip";
        QTest::newRow("ledger") << "ledger";
        QTest::newRow("deposit") << "deposit";
    }
    void pill_follows_notices_on_every_page() {
        QFETCH(QString, page);
        QVERIFY(open(page));
        // The opening request has to be over before the balance is raised. Otherwise its reply
        // could bring the new amount, and the test would pass without a notice.
        QVERIFY(rig().pump([&] { return rig().frames_in("WalletReq") == 1; }));
        rig().settle(10);
        const qint64 before = rig().server->accounts().by_account(ACCOUNT)->available_micro;
        // Changes the balance on the server without the client asking. With a balance of B micro
        // before, the pill must come to read B + 3'250'000, that is 3.25 U more.
        QVERIFY(rig().server->wallet().adjust(user(), 3'250'000, "test"));
        const QString raised = Money::fmt(before + 3'250'000);
        QVERIFY(rig().pump([&] { return rig().find<Button>("Balance")->text() == raised; }));
    }

    // Negative numbers are free for the two special cases because the test passes a script on to
    // the server from 0 upwards. An empty error text marks the row that expects an address.
    void deposit_outcomes_data() {
        QTest::addColumn<int>("script");  // -1 none, -2 withheld, else the ret
        QTest::addColumn<QString>("error");
        QTest::newRow("address") << -1 << QString();
        QTest::newRow("no reply") << -2 << "地址拉取失败，稍后再试";
        QTest::newRow("other code") << int(SYSTEM_ERROR) << RetText::of(SYSTEM_ERROR);
    }
    void deposit_outcomes() {
        QFETCH(int, script);
        QFETCH(QString, error);
        // No page key is cached here, so the shell opens its default, the deposit page.
        _rig = std::make_unique<SceneRig>();
        QVERIFY(rig().sign_in(ACCOUNT));
        if (script == -2) rig().server->withhold_next(Cmd::DEPOSIT_ADDRESS_RESP);
        else if (script >= 0) rig().server->script_ret(Cmd::DEPOSIT_ADDRESS_RESP, script);
        rig().show(WalletShell::PATH);
        // The withheld reply ends only with the client's time-out, so the clock is run past it
        // before the outcome is awaited.
        if (script == -2) rig().run(9.0);
        QVERIFY(deposit_answered());
        auto* page = qobject_cast<DepositPage*>(rig().current<WalletShell>()->page());
        if (error.isEmpty()) {
            // The expected address comes from the server's own function for this user's id, so the
            // test holds whatever id the account was given.
            QCOMPARE(rig().find<Label>("Address")->text(), QString::fromStdString(WalletDesk::deposit_address(user())));
            QVERIFY(rig().find<QrImage>("Qr"));
            QVERIFY(rig().find("CopyAddress"));
            QVERIFY(!rig().find("Error"));
        } else {
            QCOMPARE(rig().find<Label>("Error")->text(), error);
            QVERIFY(!rig().find("Address"));
            QVERIFY(!rig().find("CopyAddress"));
            // The page itself must hold no address either, not just hide the label.
            QVERIFY(page->address().isEmpty());
        }
        QVERIFY(!rig().find("WalletNotice"));
    }

    void closed_deposit_shows_the_notice() {
        _rig = std::make_unique<SceneRig>();
        QVERIFY(rig().sign_in(ACCOUNT));
        // Closed before the page opens, so the first address request already meets a closed
        // wallet.
        rig().server->wallet().set_open(false);
        rig().show(WalletShell::PATH);
        QVERIFY(deposit_answered());
        QVERIFY(rig().find("WalletNotice"));
        QVERIFY(rig().find("Coin"));
        QCOMPARE(rig().find<Label>("NoticeTitle")->text(), QStringLiteral("充值暂未开放"));
        QStringList sub;
        // The sub-line is built from several labels, so their texts are gathered in child order.
        // Children that are not graphics objects or not labels give a null cast and are passed
        // over.
        for (QGraphicsItem* i : rig().find("NoticeSub")->childItems())
            if (auto* l = qobject_cast<Label*>(i->toGraphicsObject())) sub << l->text();
        QCOMPARE(sub, QStringList({QStringLiteral("现在是体验阶段，余额是送的体验 U"),
                                   QStringLiteral("只能在牌桌上用，暂不能充值和提现")}));
        QVERIFY(!rig().find("Address"));
        QVERIFY(!rig().find("Error"));
    }

    void qr_bytes_data() {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<bool>("shown");
        // A real code from the server's own generator serves as the good case and as the source of
        // the truncated one.
        const QByteArray real = WalletDesk::qr_png("TQr");
        QTest::newRow("a PNG") << real << true;
        QTest::newRow("empty") << QByteArray() << false;
        // The length is given outright, so the array does not depend on where a zero byte ends the
        // literal. The GIF row needs this, since it contains zero bytes.
        QTest::newRow("not an image") << QByteArray("\x89PNG this is no picture", 23) << false;
        // The first third keeps a proper PNG beginning but lacks the rest, so a look at the first
        // bytes alone would let it through.
        QTest::newRow("cut short") << real.left(real.size() / 3) << false;
        QTest::newRow("another format") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << false;
    }
    void qr_bytes() {
        QFETCH(QByteArray, png);
        QFETCH(bool, shown);
        _rig = std::make_unique<SceneRig>();
        QVERIFY(rig().sign_in(ACCOUNT));
        // Replaces just the picture in the otherwise genuine reply, so the address and minimum
        // still arrive. The bytes are captured by value because the callback runs later, when the
        // reply is made.
        rig().server->amend(Cmd::DEPOSIT_ADDRESS_RESP, [png](DevServer::Conn&, google::protobuf::Message& m) {
            static_cast<RespDepositAddress&>(m).set_qr_png(png.toStdString());
        });
        rig().show(WalletShell::PATH);
        QVERIFY(deposit_answered());
        rig().settle(5);
        // The rest of the block stands without the picture, and nothing is said of it.
        QVERIFY(rig().find("Address"));
        QVERIFY(rig().find("CopyAddress"));
        QVERIFY(rig().find("MinHint"));
        QVERIFY(rig().toasts().isEmpty());
        auto* qr = rig().find<QrImage>("Qr");
        // One check for both directions: a good picture must give the item, and a bad one must
        // leave no empty frame behind.
        QCOMPARE(qr != nullptr, shown);
        if (qr) QCOMPARE(qr->size(), QSizeF(QrImage::SIZE, QrImage::SIZE));
    }

    // Amounts are in micro-units, 1'000'000 to one U, and trailing zeros are dropped: 1'500'000
    // reads "1.5 U" and 10'000'000 reads "10 U", not "10.00 U".
    void min_hint_data() {
        QTest::addColumn<qint64>("min");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten U") << qint64(10'000'000) << "10 U";
        QTest::newRow("one and a half") << qint64(1'500'000) << "1.5 U";
        QTest::newRow("a quarter") << qint64(250'000) << "0.25 U";
    }
    void min_hint() {
        QFETCH(qint64, min);
        QFETCH(QString, shown);
        _rig = std::make_unique<SceneRig>();
        QVERIFY(rig().sign_in(ACCOUNT));
        // The page takes its minimum from the server's configuration, so this must be set before
        // it opens.
        rig().server->wallet().mutable_config().set_min_deposit_micro(min);
        rig().show(WalletShell::PATH);
        QVERIFY(deposit_answered());
        QCOMPARE(rig().find<Label>("MinHint")->text(),
                 QStringLiteral("只收 TRC20 USDT，最小 %1，链上确认后自动到账").arg(shown));
    }

    void copy_puts_the_whole_address_on_the_clipboard_and_logs_its_head() {
        // Installed before the page opens so that the line about the address is caught, and gone
        // again before cleanup() takes the rig down.
        LogCatch log;
        QVERIFY(open(QStringLiteral("deposit")));
        QVERIFY(deposit_answered());
        rig().settle(5);
        const QString address = QString::fromStdString(WalletDesk::deposit_address(user()));
        // Emptied first, so that text left on the clipboard from before cannot pass for a
        // successful copy.
        QGuiApplication::clipboard()->clear();
        click(rig(), rig().find("CopyAddress"));
        QVERIFY(rig().pump([&] { return rig().has_toast(QStringLiteral("地址已复制"), QStringLiteral("ok")); }));
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        // The whole list is compared, so a second such line would fail too. The line carries six
        // characters of the address and the minimum in micro-units, 10000000 for 10 U.
        QCOMPARE(LogCatch::with(QStringLiteral("[wallet] deposit")),
                 QStringList{QStringLiteral("[wallet] deposit address=%1 min=10000000").arg(address.left(6))});
        // Looks through everything logged, not just the wallet's line, for the rest of the address
        // after its sixth character.
        for (const QString& line : LogCatch::lines) QVERIFY2(!line.contains(address.mid(6)), qPrintable(line));
    }

    void deposit_arrival_toasts_and_raises_the_pill() {
        QVERIFY(open(QStringLiteral("deposit")));
        QVERIFY(deposit_answered());
        const qint64 before = rig().server->accounts().by_account(ACCOUNT)->available_micro;
        // Credits 25 U while the page is open. The client hears of it from the server, and both
        // the pill and the toast must follow.
        rig().server->wallet().deposit(user(), 25'000'000, "chain:1");
        QVERIFY(rig().pump([&] { return rig().find<Button>("Balance")->text() == Money::fmt(before + 25'000'000); }));
        QVERIFY(rig().has_toast(QStringLiteral("到账 %1").arg(Money::fmt_signed(25'000'000)), QStringLiteral("ok")));
        // The page itself stays as it was.
        QVERIFY(rig().find("Address"));
    }
};

// Supplies main() with an application object. The .moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(WalletShellTest)
#include "wallet_shell_test.moc"
