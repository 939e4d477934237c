// Pictures of each wallet page at both design sizes, with the server holding enough for
// every part of a page to show: the QR code, withdrawals in each state, ledger entries of
// each kind, a membership.
#include "devserver/wallet_desk.h"
#include "scene_rig.h"
#include "scenes/wallet/qr_image.h"
#include "scenes/wallet/wallet_shell.h"
#include "scenes/wallet/withdraw_page.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "ui/screens/screen_registry.h"

#include <QDir>

namespace {

constexpr char ACCOUNT[] = "shots_user";
// Micro-units in one U, so 50 * U stands for 50'000'000.
constexpr qint64 U = 1'000'000;

// A ledger and withdrawals of every kind the pages draw.
void fill_wallet(DevServer& server, quint64 user) {
    // The order matters: 170 U are paid in first, so that the freeze of 24 U and the withdrawals
    // of 30, 25 and 20 U find money to draw on.
    WalletDesk& desk = server.wallet();
    desk.deposit(user, 50 * U, "trial:signup");
    desk.deposit(user, 120 * U, "chain:1");
    (void)desk.freeze(user, 24 * U, "room:1");
    desk.settle(user, 18 * U, 0, "match:1");
    // Gives back the 24 U frozen above, under the same reference, "room:1".
    desk.release(user, 24 * U, "room:1");
    desk.adjust(user, 3 * U, "gm");
    const QString to = QString::fromStdString(WalletDesk::deposit_address(4242));
    // Filled in by withdraw(), which returns 0 when it accepts the request. The status is set only
    // then, as the id would otherwise not belong to this withdrawal. One request ends up refused
    // with a reason, one done, and the last stays as submitted.
    quint64 id = 0;
    if (desk.withdraw(user, to.toStdString(), 30 * U, &id) == 0) desk.set_withdraw_status(id, WalletDesk::WD_REFUSED, {}, "地址不在白名单");
    if (desk.withdraw(user, to.toStdString(), 25 * U, &id) == 0) desk.set_withdraw_status(id, WalletDesk::WD_DONE);
    (void)desk.withdraw(user, to.toStdString(), 20 * U, &id);
}

}  // namespace

// Each row builds its own rig, fills the server, opens one page, waits for its content and saves a
// picture. The checks are few: the content arrived, the picture has no black band and the file was
// written.
class WalletShotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QSize>("window");
        // Four open pages and two closed ones at each of two sizes make twelve pictures. Row names
        // carry page and size, as in "deposit 1280x720".
        for (QSize window : {QSize(1280, 720), QSize(480, 854)}) {
            const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
            for (const char* page : {"deposit", "withdraw", "vip", "ledger"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(page), size)))
                    << QString::fromLatin1(page) << false << window;
            QTest::newRow(qPrintable("deposit closed " + size)) << "deposit" << true << window;
            QTest::newRow(qPrintable("withdraw closed " + size)) << "withdraw" << true << window;
        }
    }
    void pages() {
        QFETCH(QString, page);
        QFETCH(bool, closed);
        QFETCH(QSize, window);
        SceneRig rig({}, window);
        ScreenRegistry::add(WalletShell::HALL_PATH, [] { return new Screen; });
        // A reference to the server's own record, so the expiry set next is the one the server
        // works with. Account, membership and history are all in place before sign-in.
        Accounts::User& u = rig.server->accounts().add(ACCOUNT, "secret1");
        u.vip_until_ms = QDateTime::currentMSecsSinceEpoch() + 20 * WalletDesk::DAY_MS;
        fill_wallet(*rig.server, u.id);
        QVERIFY(rig.sign_in(ACCOUNT));
        // Set by hand because the test goes straight to the wallet without passing through the
        // hall.
        rig.session().vip_until_ms = u.vip_until_ms;
        rig.session().cache.set_wallet_page(page);
        // The deposit page learns of a closed wallet when it opens. The withdrawal page must open
        // normally first and is closed further down.
        if (closed && page == QLatin1String("deposit")) rig.server->wallet().set_open(false);
        rig.show(WalletShell::PATH);
        // Waits for an item that depends on the server's data, since a picture taken earlier would
        // show a page still loading.
        const auto ready = [&] {
            if (page == QLatin1String("deposit")) return rig.find("Address") || rig.find("WalletNotice");
            if (page == QLatin1String("withdraw")) return rig.find("WithdrawRow") != nullptr;
            if (page == QLatin1String("vip")) return rig.find("Tier90") != nullptr;
            return rig.find("LedgerRow") != nullptr;
        };
        QVERIFY(rig.pump(ready));
        if (page == QLatin1String("withdraw")) {
            // Fills in the form for the picture. The closed case also needs it, because its
            // submission must get as far as the confirm.
            rig.find<LineEdit>("AddressEdit")->set_text(QString::fromStdString(WalletDesk::deposit_address(1)));
            rig.find<LineEdit>("AmountEdit")->set_text(QStringLiteral("20"));
        }
        if (closed && page == QLatin1String("withdraw")) {
            // The notice takes the page's place after a submission the closed wallet refused.
            rig.server->wallet().set_open(false);
            auto* withdraw = qobject_cast<WithdrawPage*>(rig.current<WalletShell>()->page());
            withdraw->submit();
            QVERIFY(rig.pump([&] { return rig.ui().confirm_open(); }));
            // Answers the confirm with yes through its signal, without a click. The request goes
            // out after that, so closed() is awaited and not read at once.
            Q_EMIT rig.ui()._confirm_done(true);
            QVERIFY(rig.pump([&] { return withdraw->closed(); }));
        }
        rig.settle(10);
        if (page == QLatin1String("deposit") && !closed) {
            // A square code at the size it is drawn.
            auto* qr = rig.find<QrImage>("Qr");
            QVERIFY(qr);
            QCOMPARE(qr->size(), QSizeF(QrImage::SIZE, QrImage::SIZE));
        }
        const QImage shot = rig.stage().grab().toImage();
        QVERIFY(!has_black_band(shot));
        // QImage::save does not create folders. mkpath also succeeds when the folder is already
        // there.
        QVERIFY(QDir().mkpath(QStringLiteral(SHOT_DIR)));
        // The empty string keeps open pages free of a suffix: "wallet_deposit_480x854" beside
        // "wallet_deposit_closed_480x854".
        const QString name = QStringLiteral("wallet_%1%2_%3x%4")
                                 .arg(page, closed ? QStringLiteral("_closed") : QString())
                                 .arg(window.width())
                                 .arg(window.height());
        // SHOT_DIR has to be a string literal from the build, because it is joined to the rest of
        // the path at compile time.
        QVERIFY(shot.save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
    }
};

QTEST_MAIN(WalletShotsTest)
#include "wallet_shots_test.moc"
