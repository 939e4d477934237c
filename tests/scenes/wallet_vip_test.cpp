// The VIP page against an in-process dev server: the expiry line, the fee line and tier rows
// from the configuration or the failure line, and buying a tier with the expiry the page knew.
#include "core/local_time.h"
#include "core/money.h"
#include "devserver/wallet_desk.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/wallet/vip_page.h"
#include "scenes/wallet/wallet_shell.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "ui/overlay/confirm_card.h"
#include "ui/screens/screen_registry.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace mahjong;

namespace {

constexpr char ACCOUNT[] = "vip_user";
// One day in milliseconds, 24 × 3'600'000, the unit in which expiries are kept.
constexpr qint64 DAY = 86'400'000;

// Sends a real press at the widget's centre through the view, so a button that is covered would
// not get it. The widget must not be null.
void click(SceneRig& rig, QGraphicsWidget* w) {
    QTest::mouseClick(rig.stage().viewport(), Qt::LeftButton, {},
                      rig.stage().mapFromScene(w->mapToScene(w->rect().center())));
}

}  // namespace

// Tests sign in with a chosen expiry, open the VIP page through the cached key and, where they
// buy, answer the confirm through its signal. Results are checked in three places: the page's
// labels, the client's session and the server, both its account record and its log of received
// frames. The log is what proves that a request was sent once, or not at all.
class WalletVipTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    SceneRig& rig() { return *_rig; }

    // Signed in; the membership's expiry as the hall's profile would have left it, on the
    // server and in the session alike.
    bool sign_in(qint64 until_ms = 0) {
        _rig = std::make_unique<SceneRig>();
        ScreenRegistry::add(WalletShell::HALL_PATH, [] { return new Screen; });
        // The account is added and given its expiry before sign-in, so the server already knows
        // the membership when the client connects.
        Accounts::User& u = rig().server->accounts().add(ACCOUNT, "secret1");
        u.vip_until_ms = until_ms;
        if (!rig().sign_in(ACCOUNT)) return false;
        rig().session().vip_until_ms = until_ms;
        return true;
    }
    // The page once its configuration has come (or failed).
    VipPage* open_page() {
        // May be called again in the same test; showing the path anew builds on what the session
        // holds by then. The result is null when neither the fee line nor the failure line
        // appears.
        rig().session().cache.set_wallet_page(QStringLiteral("vip"));
        rig().show(WalletShell::PATH);
        if (!rig().pump([&] { return rig().find("Rake") || rig().find("TierFail"); })) return nullptr;
        rig().settle(5);
        return qobject_cast<VipPage*>(rig().current<WalletShell>()->page());
    }
    // The client's idea of the server's time, which is the clock the bought expiry is compared
    // with.
    [[nodiscard]] qint64 now() const { return _rig->net().server_now_ms(); }
    [[nodiscard]] QString expiry() { return rig().find<Label>("Expiry")->text(); }
    // Looks for the tiers in a fixed order and skips missing rows, so an empty list means that no
    // tier is offered. It says nothing of the order on screen.
    [[nodiscard]] QStringList tier_buttons() {
        QStringList out;
        for (int days : {7, 30, 90})
            if (auto* row = rig().find(QStringLiteral("Tier%1").arg(days)))
                out << Nodes::find<Button>(row, QStringLiteral("Buy"))->text();
        return out;
    }
    // Reads what the server received, not what the client meant to send. Bodies are parsed as
    // JSON, so a field left off the wire shows up as a missing key.
    [[nodiscard]] QList<QJsonObject> buy_frames() const {
        QList<QJsonObject> out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("BuyVipReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object();
        return out;
    }
    // Presses the tier's button and answers its confirm; its body.
    QString buy(int days, bool ok) {
        // Rows have buttons of the same name, so the search starts from the tier's own row.
        click(rig(), Nodes::find(rig().find(QStringLiteral("Tier%1").arg(days)), QStringLiteral("Buy")));
        if (!rig().pump([&] { return rig().ui().confirm_open(); })) return {};
        // Read before the answer is given, while the confirm is still open.
        const QString body = rig().ui().confirm_card()->body()->text();
        Q_EMIT rig().ui()._confirm_done(ok);
        // Just a few steps, not a wait for the reply. Callers pump for the toast or frame they
        // expect.
        rig().settle(3);
        return body;
    }

private Q_SLOTS:
    // Fixes local time at UTC+8, 480 minutes, so that the dates shown do not depend on the
    // machine's time zone.
    void init() { LocalTime::set_utc_offset_source([] { return 8 * 60; }); }
    void cleanup() {
        // The page goes first, so nothing on it can still ask for local time when the fixed offset
        // is withdrawn.
        _rig.reset();
        LocalTime::set_utc_offset_source({});
    }

    // The lapsed row has an expiry that is set but lies a day back. It must read like no
    // membership at all, so a test for a non-zero value would not do.
    void expiry_line_data() {
        QTest::addColumn<qint64>("from_now");  // 0: no membership at all
        QTest::addColumn<bool>("member");
        QTest::newRow("none") << qint64(0) << false;
        QTest::newRow("lapsed") << -DAY << false;
        QTest::newRow("member") << 10 * DAY << true;
    }
    void expiry_line() {
        QFETCH(qint64, from_now);
        QFETCH(bool, member);
        // Zero is kept as zero; adding it to the clock would turn "no membership" into one that
        // expires now.
        const qint64 until = from_now == 0 ? 0 : QDateTime::currentMSecsSinceEpoch() + from_now;
        QVERIFY(sign_in(until));
        QVERIFY(open_page());
        // The date of the expiry at UTC+8.
        const QDate date = QDateTime::fromMSecsSinceEpoch(until + 8 * 3'600'000, Qt::UTC).date();
        // The expected date is worked out apart from LocalTime, by adding eight hours and reading
        // the result as UTC. An expiry at 20:00 UTC thus falls on the following day.
        QCOMPARE(expiry(), member ? QStringLiteral("会员有效至 %1").arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                                  : QStringLiteral("未开通会员"));
        const QString word = member ? QStringLiteral("续费") : QStringLiteral("开通");
        QCOMPARE(tier_buttons(), QStringList({word, word, word}));
    }

    void expiry_text_pads_month_and_day() {
        // Overrides the UTC+8 set by init(). At half past midnight a negative offset of an hour
        // would already give the day before.
        LocalTime::set_utc_offset_source([] { return 0; });
        // 2027-03-04 00:30 UTC.
        QCOMPARE(VipPage::expiry_text(true, 1'804'120'200'000), QStringLiteral("会员有效至 2027-03-04"));
        // The flag decides, not the time: the same expiry without membership gives the text for
        // non-members.
        QCOMPARE(VipPage::expiry_text(false, 1'804'120'200'000), QStringLiteral("未开通会员"));
    }

    // Rates are in basis points, 100 to one percent, so 250 reads "2.5%" and 300 reads "3%"
    // without a decimal part.
    void configuration_gives_the_fee_line_and_tiers_data() {
        QTest::addColumn<int>("vip_bps");
        QTest::addColumn<int>("bps");
        QTest::addColumn<bool>("no_tiers");
        QTest::addColumn<QString>("rake");
        QTest::newRow("server's own") << 300 << 500 << false << "· 抽水 3%（普通 5%）";
        QTest::newRow("a half percent") << 250 << 300 << false << "· 抽水 2.5%（普通 3%）";
        QTest::newRow("no tiers") << 300 << 500 << true << "· 抽水 3%（普通 5%）";
    }
    void configuration_gives_the_fee_line_and_tiers() {
        QFETCH(int, vip_bps);
        QFETCH(int, bps);
        QFETCH(bool, no_tiers);
        QFETCH(QString, rake);
        QVERIFY(sign_in());
        // A reference into the server's live configuration, so the changes count for the request
        // the page sends when it opens.
        RespWalletConfig& config = rig().server->wallet().mutable_config();
        config.set_rake_vip_bps(vip_bps);
        config.set_rake_bps(bps);
        if (no_tiers) config.clear_vip_tiers();
        QVERIFY(open_page());
        QCOMPARE(rig().find<Label>("Rake")->text(), rake);
        // With no tiers the fee line must still stand, which was checked just above; an empty list
        // is not a failure.
        if (no_tiers) {
            QVERIFY(tier_buttons().isEmpty());
            return;
        }
        // The server's order: 7, 30 and 90 days.
        QList<qreal> ys;
        // The first pair is spelled out so that the element type can be deduced; the bare braces
        // after it convert to that type.
        for (auto [days, price] : {std::pair{7, "6 U"}, {30, "20 U"}, {90, "50 U"}}) {
            auto* row = rig().find(QStringLiteral("Tier%1").arg(days));
            QVERIFY(row);
            QCOMPARE(Nodes::find<Label>(row, QStringLiteral("Price"))->text(), QString::fromLatin1(price));
            ys << row->y();
        }
        // Scene y grows downwards, so rising values mean 7 days on top and 90 at the bottom.
        QVERIFY(ys[0] < ys[1] && ys[1] < ys[2]);
    }

    void failed_configuration_offers_no_tiers_data() {
        QTest::addColumn<bool>("withhold");
        QTest::newRow("failure code") << false;
        QTest::newRow("no reply") << true;
    }
    void failed_configuration_offers_no_tiers() {
        QFETCH(bool, withhold);
        QVERIFY(sign_in());
        if (withhold) rig().server->withhold_next(Cmd::WALLET_CONFIG_RESP);
        else rig().server->script_ret(Cmd::WALLET_CONFIG_RESP, SYSTEM_ERROR);
        // open_page() is not used here because the clock must be run past the time-out between
        // showing the page and waiting for the failure line.
        rig().session().cache.set_wallet_page(QStringLiteral("vip"));
        rig().show(WalletShell::PATH);
        if (withhold) rig().run(9.0);
        QVERIFY(rig().pump([&] { return rig().find("TierFail"); }));
        QCOMPARE(rig().find<Label>("TierFail")->text(), QStringLiteral("档位拉取失败，稍后再试"));
        QVERIFY(!rig().find("Rake"));
        QVERIFY(tier_buttons().isEmpty());
    }

    void first_purchase_moves_the_expiry_and_keeps_the_button_word() {
        QVERIFY(sign_in());
        QVERIFY(open_page());
        const qint64 before = rig().server->accounts().by_account(ACCOUNT)->available_micro;
        QCOMPARE(buy(7, true), QStringLiteral("7 天会员，扣 6.00 U\n到期后按最长时限顺延"));
        QVERIFY(rig().pump([&] { return rig().has_toast(QStringLiteral("会员已生效"), QStringLiteral("ok")); }));
        const qint64 until = rig().server->accounts().by_account(ACCOUNT)->vip_until_ms;
        // The purchase gives seven days from about now. Asking for more than six leaves room for
        // the time the test itself takes.
        QVERIFY(until > now() + 6 * DAY);
        QCOMPARE(rig().session().vip_until_ms, until);
        QCOMPARE(expiry(), VipPage::expiry_text(true, until));
        // No expiry was known: none on the wire.
        QCOMPARE(buy_frames().size(), 1);
        QVERIFY(!buy_frames().first().contains("expect_until_ms"));
        QCOMPARE(buy_frames().first().value("days").toInt(), 7);
        QCOMPARE(rig().server->accounts().by_account(ACCOUNT)->available_micro, before - 6'000'000);
        // The session already holds the new expiry, yet the buttons keep the word they were built
        // with. It changes when the page is opened again.
        QCOMPARE(tier_buttons(), QStringList({"开通", "开通", "开通"}));
        // The next opening knows the member.
        QVERIFY(open_page());
        QCOMPARE(tier_buttons(), QStringList({"续费", "续费", "续费"}));
    }

    void renewal_sends_the_expiry_known() {
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 3 * DAY;
        QVERIFY(sign_in(until));
        QVERIFY(open_page());
        QCOMPARE(buy(30, true), QStringLiteral("30 天会员，扣 20.00 U\n到期后按最长时限顺延"));
        QVERIFY(rig().pump([&] { return rig().has_toast(QStringLiteral("会员已生效"), QStringLiteral("ok")); }));
        // Protobuf's JSON form writes 64-bit integers as strings. Going through QVariant reads the
        // number from either form.
        QCOMPARE(buy_frames().first().value("expect_until_ms").toVariant().toLongLong(), until);
        // The 30 days are added to the old expiry and not to the present: with 3 days left, the
        // new one lies 33 days ahead.
        QCOMPARE(rig().session().vip_until_ms, until + 30 * DAY);
    }

    void an_unchanged_expiry_was_not_charged_data() {
        QTest::addColumn<qint64>("from_now");  // 0: no membership
        QTest::newRow("member") << 5 * DAY;
        QTest::newRow("no membership and none back") << qint64(0);
    }
    // The reply is a success whose expiry equals the one the client already had. That equality
    // alone must lead to the "not charged again" toast, also when both are zero.
    void an_unchanged_expiry_was_not_charged() {
        QFETCH(qint64, from_now);
        const qint64 until = from_now ? QDateTime::currentMSecsSinceEpoch() + from_now : 0;
        QVERIFY(sign_in(until));
        // The server answers with the expiry it was sent.
        rig().server->amend(Cmd::BUY_VIP_RESP, [until](DevServer::Conn&, google::protobuf::Message& m) {
            static_cast<RespBuyVip&>(m).set_vip_until_ms(until);
        });
        QVERIFY(open_page());
        const QString line = expiry();
        buy(7, true);
        QVERIFY(rig().pump([&] {
            return rig().has_toast(QStringLiteral("会员到期没变，没有重复扣款"), QStringLiteral("ok"));
        }));
        // The two toasts exclude each other; showing both would tell the player of a purchase and
        // of none.
        QVERIFY(!rig().has_toast(QStringLiteral("会员已生效"), QStringLiteral("ok")));
        QCOMPARE(rig().session().vip_until_ms, until);
        QCOMPARE(expiry(), line);
    }

    void failed_purchase_changes_nothing_data() {
        QTest::addColumn<int>("script");  // -2 withheld, else the ret
        QTest::addColumn<QString>("toast");
        QTest::newRow("short of money") << int(WALLET_INSUFFICIENT) << "余额不足";
        QTest::newRow("no reply") << -2 << "提交失败：网络超时或断线";
    }
    void failed_purchase_changes_nothing() {
        QFETCH(int, script);
        QFETCH(QString, toast);
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 2 * DAY;
        QVERIFY(sign_in(until));
        if (script == -2) rig().server->withhold_next(Cmd::BUY_VIP_RESP);
        else rig().server->script_ret(Cmd::BUY_VIP_RESP, script);
        QVERIFY(open_page());
        const QString line = expiry();
        buy(90, true);
        // The request must have reached the server before the clock is run on, so that the
        // time-out measured is that of the purchase.
        QVERIFY(rig().pump([&] { return buy_frames().size() == 1; }));
        if (script == -2) rig().run(9.0);
        QVERIFY(rig().pump([&] { return rig().has_toast(toast, QStringLiteral("warn")); }));
        QCOMPARE(rig().session().vip_until_ms, until);
        QCOMPARE(expiry(), line);
        // A failed purchase must not leave the screen locked, or the player could not try again.
        QVERIFY(!rig().ui().input_blocked());
    }

    void second_thoughts_send_nothing() {
        QVERIFY(sign_in());
        QVERIFY(open_page());
        QCOMPARE(rig().ui().confirm_card() != nullptr, true);
        buy(7, false);
        // The card still carries its button texts after it has been answered, so they can be read
        // here.
        QCOMPARE(rig().ui().confirm_card()->ok_button()->text(), QStringLiteral("开 通"));
        QCOMPARE(rig().ui().confirm_card()->cancel_button()->text(), QStringLiteral("再想想"));
        // Gives a request sent in spite of the refusal time to reach the server's log before the
        // log is found empty.
        rig().settle(10);
        QVERIFY(buy_frames().isEmpty());
        QCOMPARE(expiry(), QStringLiteral("未开通会员"));
    }
};

QTEST_MAIN(WalletVipTest)
#include "wallet_vip_test.moc"
