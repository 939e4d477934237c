// The ledger page: the kind table of its rows, and its paging against an in-process dev
// server (a cursor from the last row, a shorter page ends it, one request at a time).
#include "core/money.h"
#include "devserver/wallet_desk.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scene_rig.h"
#include "scenes/wallet/ledger_page.h"
#include "scenes/wallet/ledger_row.h"
#include "scenes/wallet/wallet_shell.h"
#include "stage/label.h"
#include "stage/scroll_box.h"
#include "stage/theme_keys.h"
#include "ui/screens/screen_registry.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace mahjong;

namespace {

constexpr char ACCOUNT[] = "ledger_user";
// The expected colours are spelled out here instead of being read from the theme, so a changed
// palette shows up as a failing row in kinds.
const QColor GREEN{0x22, 0xc5, 0x5e};
const QColor BLUE{0x3d, 0x8b, 0xff};
const QColor ORANGE{0xff, 0x9a, 0x1f};
const QColor PINK{0xff, 0x5c, 0x8a};
const QColor PURPLE{0x8b, 0x5c, 0xf6};
const QColor DIM{0x7d, 0x89, 0xa6};
const QColor RED{0xff, 0x52, 0x52};

// Gives an empty string when the row has no label of that name, so a missing label fails the text
// comparison instead of crashing the test.
QString text_in(const QGraphicsItem* row, const char* name) {
    auto* l = Nodes::find<Label>(row, QString::fromLatin1(name));
    return l ? l->text() : QString();
}

// The label must exist, since the result of find is used directly. In kinds each call comes after
// a text_in comparison on the same label, and that comparison ends the test first if the label is
// absent.
QColor color_of(const QGraphicsItem* row, const char* name) {
    return Nodes::find<Label>(row, QString::fromLatin1(name))->theme_color(ThemeKey::FONT_COLOR);
}

}  // namespace

// Each server test follows one path: sign_in_with builds the rig and its entries, show opens the
// page, answered waits for replies, and before_ids reads from the server log which cursors were
// asked for. The kinds test needs none of this and builds its rows directly.
class WalletLedgerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;
    // Valid only after sign_in_with has built the rig; before that, and after cleanup, the pointer
    // is null.
    SceneRig& rig() { return *_rig; }

    // Signed in with n ledger entries already on the server, newest the last made.
    bool sign_in_with(int entries, QSize window = Stage::BASE_LANDSCAPE) {
        _rig = std::make_unique<SceneRig>(QStringList{}, window);
        ScreenRegistry::add(WalletShell::HALL_PATH, [] { return new Screen; });
        Accounts::User& u = rig().server->accounts().add(ACCOUNT, "secret1");
        // Entry i is worth i + 1 units of 1'000'000 micro, so the amount tells its place: with 45
        // entries the newest reads +45.00 U and the oldest +1.00 U.
        for (int i = 0; i < entries; ++i) rig().server->wallet().deposit(u.id, qint64(i + 1) * 1'000'000, "chain");
        return rig().sign_in(ACCOUNT);
    }
    // The cached page name is set before the shell is shown, so that the shell opens on the
    // ledger. The cast gives null if another page is up.
    LedgerPage* show() {
        rig().session().cache.set_wallet_page(QStringLiteral("ledger"));
        rig().show(WalletShell::PATH);
        return qobject_cast<LedgerPage*>(rig().current<WalletShell>()->page());
    }
    // Cursors of the ledger requests the server has received, in log order; 0 stands for the first
    // page. Going through toVariant reads the id whether the JSON holds it as a number or as a
    // string, and an absent field also gives 0.
    [[nodiscard]] QList<qint64> before_ids() const {
        QList<qint64> out;
        for (const auto& e : _rig->server->log())
            if (e.dir == QLatin1String("in") && e.name == QLatin1String("LedgerReq"))
                out << QJsonDocument::fromJson(e.body.toUtf8()).object().value("before_id").toVariant().toLongLong();
        return out;
    }
    // The server has answered this many ledger requests, and the page took the last answer.
    bool answered(int requests) {
        // Counts every reply since the rig was built, not since the last call, so callers pass a
        // running total: 1 after the first page, 2 after the next. A failed reply counts too.
        const auto replies = [&] {
            int n = 0;
            for (const auto& e : _rig->server->log())
                if (e.dir == QLatin1String("out") && e.name == QLatin1String("LedgerResp")) ++n;
            return n;
        };
        if (!rig().pump([&] { return replies() == requests; })) return false;
        // The log entry only shows that the server has replied; the page needs these further steps
        // to take the answer in.
        rig().settle(10);
        return true;
    }
    // The refresh comes first so that max_scroll covers rows added by the last answer; otherwise
    // the box would stop at the old end.
    void scroll_to_end(LedgerPage* page) {
        page->scroll()->refresh();
        rig().settle(3);
        page->scroll()->set_scroll(page->scroll()->max_scroll());
        rig().settle(3);
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so every case starts with a
    // new server and an empty log, which the exact request counts rely on.
    void cleanup() { _rig.reset(); }

    void kinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("frozen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QColor>("change_color");
        QTest::newRow("deposit") << 1 << "chain:9" << qint64(20'000'000) << qint64(0) << "充值" << "充" << GREEN
                                 << "+20.00 U" << GREEN;
        // Same kind as the deposit above; only the "trial:" reference changes the text and badge.
        QTest::newRow("trial credit") << 1 << "trial:signup" << qint64(5'000'000) << qint64(0) << "体验金赠送" << "赠"
                                      << GREEN << "+5.00 U" << GREEN;
        QTest::newRow("withdrawal") << 2 << "withdraw:1" << qint64(-21'000'000) << qint64(21'000'000) << "提现" << "提"
                                    << ORANGE << "-21.00 U" << RED;
        QTest::newRow("frozen at a table") << 3 << "room:1" << qint64(-2'400'000) << qint64(2'400'000) << "上桌冻结"
                                           << "冻" << BLUE << "-2.40 U" << RED;
        // Kind 3 covers both directions, told apart by the sign of the available change: negative
        // freezes, positive releases.
        QTest::newRow("released on leaving") << 3 << "room:1" << qint64(2'400'000) << qint64(-2'400'000) << "离桌解冻"
                                             << "解" << BLUE << "+2.40 U" << GREEN;
        // With an available change of 0 there is no sign to pick a direction, so the text names
        // both and the change column shows the frozen amount, dimmed.
        QTest::newRow("freeze without an available change")
            << 3 << "room:1" << qint64(0) << qint64(-5'000'000) << "上桌冻结 / 离桌解冻" << "冻" << BLUE
            << "冻结 -5.00 U" << DIM;
        QTest::newRow("settlement") << 4 << "match:1" << qint64(-1'000'000) << qint64(0) << "牌局结算" << "局"
                                    << PURPLE << "-1.00 U" << RED;
        QTest::newRow("withdrawal returned") << 5 << "withdraw:1" << qint64(21'000'000) << qint64(-21'000'000)
                                             << "提现退回" << "退" << GREEN << "+21.00 U" << GREEN;
        QTest::newRow("membership") << 6 << "vip:7d" << qint64(-6'000'000) << qint64(0) << "购买会员" << "会" << PINK
                                    << "-6.00 U" << RED;
        QTest::newRow("operator adjustment") << 7 << "gm" << qint64(3'000'000) << qint64(0) << "后台调整" << "调" << DIM
                                             << "+3.00 U" << GREEN;
        // Kinds outside the table, 9 here and 0 below, still get a generic text and badge, while
        // the amount keeps its sign and colour.
        QTest::newRow("unknown kind") << 9 << "" << qint64(1'000'000) << qint64(0) << "动账" << "账" << DIM
                                      << "+1.00 U" << GREEN;
        QTest::newRow("kind 0") << 0 << "" << qint64(-1'000'000) << qint64(0) << "动账" << "账" << DIM << "-1.00 U"
                                << RED;
    }
    void kinds() {
        QFETCH(int, kind);
        QFETCH(QString, ref);
        QFETCH(qint64, available);
        QFETCH(qint64, frozen);
        QFETCH(QString, text);
        QFETCH(QString, badge);
        QFETCH(QColor, color);
        QFETCH(QString, change);
        QFETCH(QColor, change_color);
        LedgerEntry e;
        e.set_id(5);
        e.set_kind(kind);
        e.set_ref_key(ref.toStdString());
        e.set_delta_available_micro(available);
        e.set_delta_frozen_micro(frozen);
        // 123'450'000 micro at 1'000'000 to the unit is the 123.45 U expected below.
        e.set_available_after_micro(123'450'000);
        e.set_created_at_ms(1'700'000'000'000);
        LedgerRow row(e);
        QCOMPARE(text_in(&row, "Kind"), text);
        QCOMPARE(text_in(&row, "Badge"), badge);
        QCOMPARE(Nodes::find<Label>(&row, "Badge")->theme_style(ThemeKey::NORMAL).bg, color);
        QCOMPARE(color_of(&row, "Badge"), QColor(Qt::white));
        QCOMPARE(text_in(&row, "Change"), change);
        QCOMPARE(color_of(&row, "Change"), change_color);
        QCOMPARE(text_in(&row, "After"), QStringLiteral("余额 123.45 U"));
        QVERIFY(row.minimumHeight() >= LedgerRow::MIN_H);
    }

    void exactly_twenty_asks_once_more_and_adds_nothing() {
        QVERIFY(sign_in_with(20));
        LedgerPage* page = show();
        QVERIFY(answered(1));
        QCOMPARE(page->rows().size(), 20);
        // A full page of 20 cannot tell whether it was the last, so the page has to ask again.
        QVERIFY(page->more());
        const quint64 last = page->rows().last()->entry().id();
        scroll_to_end(page);
        QVERIFY(answered(2));
        // The second request carries the id of the last row shown, and its empty answer is what
        // ends the paging.
        QCOMPARE(before_ids(), (QList<qint64>{0, qint64(last)}));
        QCOMPARE(page->rows().size(), 20);
        QVERIFY(!page->more());
        // The empty-ledger hint belongs to a first page without entries, not to an empty later
        // one.
        QVERIFY(!rig().find("LedgerHint"));
        // The end was reached: scrolling again asks for nothing.
        page->scroll()->set_scroll(0);
        scroll_to_end(page);
        rig().settle(20);
        QCOMPARE(before_ids().size(), 2);
    }

    void a_view_taller_than_its_rows_asks_for_no_second_page() {
        // A window tall enough for 20 rows and more.
        QVERIFY(sign_in_with(20, QSize(480, 2400)));
        LedgerPage* page = show();
        QVERIFY(answered(1));
        QCOMPARE(page->rows().size(), 20);
        // With nothing to scroll, the view is at its end from the start, so being at the end must
        // not by itself trigger a request.
        QCOMPARE(page->scroll()->max_scroll(), 0.0);
        page->scroll()->refresh();
        rig().settle(30);
        QCOMPARE(before_ids().size(), 1);
    }

    void pages_follow_each_other_newest_first() {
        QVERIFY(sign_in_with(45));
        LedgerPage* page = show();
        QVERIFY(answered(1));
        QCOMPARE(page->rows().size(), 20);
        QCOMPARE(text_in(page->rows().first(), "Change"), QStringLiteral("+45.00 U"));
        // Far from the end, nothing is asked.
        page->scroll()->set_scroll(10);
        rig().settle(10);
        QCOMPARE(before_ids().size(), 1);
        scroll_to_end(page);
        QVERIFY(answered(2));
        QCOMPARE(page->rows().size(), 40);
        scroll_to_end(page);
        QVERIFY(answered(3));
        QCOMPARE(page->rows().size(), 45);
        QCOMPARE(text_in(page->rows().last(), "Change"), QStringLiteral("+1.00 U"));
        const QList<qint64> ids = before_ids();
        // Each cursor is the id of the last row then loaded: index 19 after the first page, index
        // 39 after the second.
        QCOMPARE(ids[1], qint64(page->rows()[19]->entry().id()));
        QCOMPARE(ids[2], qint64(page->rows()[39]->entry().id()));
        // The third page brought 5 rows instead of 20, which ends the paging without an extra
        // empty request.
        QVERIFY(!page->more());
    }

    void first_page_texts_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("script");  // -1 none, -2 withheld, else the ret
        QTest::addColumn<QString>("hint");
        QTest::newRow("no entries") << 0 << -1 << "还没有动账记录";
        // Three entries exist on the server in the failing cases, so the empty list below comes
        // from the failure and not from an empty ledger.
        QTest::newRow("failure code") << 3 << int(SYSTEM_ERROR) << "流水拉取失败，稍后再试";
        QTest::newRow("no reply") << 3 << -2 << "流水拉取失败，稍后再试";
    }
    void first_page_texts() {
        QFETCH(int, entries);
        QFETCH(int, script);
        QFETCH(QString, hint);
        QVERIFY(sign_in_with(entries));
        // The reply is scripted before show, because opening the page sends the first request.
        if (script == -2) rig().server->withhold_next(Cmd::LEDGER_RESP);
        else if (script >= 0) rig().server->script_ret(Cmd::LEDGER_RESP, script);
        LedgerPage* page = show();
        if (script == -2) rig().run(9.0);
        QVERIFY(rig().pump([&] { return rig().find<Label>("LedgerHint") != nullptr; }));
        QCOMPARE(rig().find<Label>("LedgerHint")->text(), hint);
        QVERIFY(page->rows().isEmpty());
        // Only a real empty answer ends the paging; after a failure more() stays true, so the page
        // can still be asked for.
        QCOMPARE(page->more(), script != -1);
    }

    void a_failed_later_page_is_asked_for_again() {
        QVERIFY(sign_in_with(25));
        LedgerPage* page = show();
        QVERIFY(answered(1));
        rig().server->script_ret(Cmd::LEDGER_RESP, SYSTEM_ERROR);
        scroll_to_end(page);
        QVERIFY(answered(2));
        QCOMPARE(page->rows().size(), 20);
        QVERIFY(!rig().find("LedgerHint"));
        // One short of the end is a changed scroll position that is still close enough to the end
        // to ask for the next page.
        page->scroll()->set_scroll(page->scroll()->max_scroll() - 1);
        rig().settle(3);
        QVERIFY(answered(3));
        QCOMPARE(page->rows().size(), 25);
        const QList<qint64> ids = before_ids();
        // The failed request did not move the cursor, so the repeat asks for the same 5 missing
        // entries.
        QCOMPARE(ids[1], ids[2]);
    }

    void one_request_at_a_time() {
        QVERIFY(sign_in_with(30));
        LedgerPage* page = show();
        QVERIFY(answered(1));
        // The held-back reply keeps the first load below pending while the other two are called.
        rig().server->delay_next(Cmd::LEDGER_RESP, 300);
        const quint64 cursor = page->rows().last()->entry().id();
        page->load(cursor);
        page->load(cursor);
        // A request for the first page is dropped as well while another is under way, not just a
        // repeat of the same cursor.
        page->load(0);
        QVERIFY(rig().pump_paced([&] { return page->rows().size() == 30; }));
        rig().settle(10);
        // One request for the first page and one for the three loads. The steps before this give a
        // queued extra request time to reach the log.
        QCOMPARE(before_ids().size(), 2);
    }
};

QTEST_MAIN(WalletLedgerTest)
#include "wallet_ledger_test.moc"
