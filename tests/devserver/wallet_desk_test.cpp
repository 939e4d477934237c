// The dev server's wallet over a real connection: balances and the ledger, withdrawals and
// their review, VIP purchases, deposit addresses and the game-master commands.
#include "dev_client.h"
#include "devserver/wallet_desk.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QTest>

#include <qrencode.h>

#include <limits>

using namespace mahjong;

namespace {

// Balances and amounts are whole micro units, so 1 U is 1,000,000 and the 0.25 of a typed command
// is 250'000. Integers keep the sums below exact.
constexpr qint64 U = 1'000'000;
// 34 characters with a leading T. The refusal cases derive their bad addresses from it by cutting,
// extending or replacing one character.
const std::string GOOD_ADDRESS = "TQrY8tryqsYVCYS3MFbtffiPp2ccyn4STm";

}  // namespace

// Each test drives a DevServer in its own process from two sides: requests go through alice's
// connection, while set-up and checks call the wallet and the accounts directly. A balance written
// straight into an account leaves no ledger entry, so a test that does so must give
// check_ledger_adds_up() the balance it wrote as the start.
class WalletDeskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> _server;
    // Points into _server, so it is valid only from init() to cleanup().
    WalletDesk* _wallet = nullptr;  // the server's own
    std::unique_ptr<DevClient> _alice;
    quint64 _alice_id = 0;
    quint64 _bob_id = 0;

    // Looks the user up at each call, so a read after a request sees the balance as it then
    // stands. The result is a reference, which lets tests set balances and the VIP expiry in
    // place. It needs the id that init() stores.
    Accounts::User& alice() { return *_server->accounts().find(_alice_id); }

    // The amount is without the fee: the server holds both, so 10 U at a fee of 1 U takes 11 U
    // from the available balance.
    std::unique_ptr<RespWithdraw> withdraw(const std::string& address, qint64 micro) {
        ReqWithdraw req;
        req.set_to_address(address);
        req.set_amount_micro(micro);
        return _alice->call<RespWithdraw>(Cmd::WITHDRAW_REQ, req);
    }

    // A before_id of 0 asks for the newest page; any other id asks for the entries older than it,
    // that entry itself left out.
    std::unique_ptr<RespLedger> ledger_page(quint64 before_id, int limit = 20) {
        ReqLedger req;
        req.set_limit(limit);
        req.set_before_id(before_id);
        return _alice->call<RespLedger>(Cmd::LEDGER_REQ, req);
    }

    // Every entry's deltas sum to the balances' move from the start, and each entry's
    // available-after follows from the one before.
    void check_ledger_adds_up(quint64 user, qint64 start_available, qint64 start_frozen) {
        // The available balance is checked after every entry, the frozen one only in the final
        // sum. A QCOMPARE that fails here returns from this helper alone: the test counts as
        // failed, but its caller runs on.
        const auto* u = _server->accounts().find(user);
        qint64 available = start_available, frozen = start_frozen;
        // ledger_of() gives the oldest entry first, which the running sum relies on. The pages
        // sent to a client run the other way.
        for (const auto& e : _wallet->ledger_of(user)) {
            available += e.delta_available_micro();
            frozen += e.delta_frozen_micro();
            QCOMPARE(e.available_after_micro(), available);
        }
        // The account must agree too, which catches a balance that moved without an entry.
        QCOMPARE(available, u->available_micro);
        QCOMPARE(frozen, u->frozen_micro);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function, so every test begins with a new server and
    // empty ledgers. The accounts must exist before alice signs in, and the server must listen
    // before she connects.
    void init() {
        _server = std::make_unique<DevServer>();
        QVERIFY(_server->listen(0));
        _alice_id = _server->accounts().add("alice", "secret1", "阿丽").id;
        _bob_id = _server->accounts().add("bob_01", "secret2", "阿宝").id;
        _wallet = &_server->wallet();
        _alice = std::make_unique<DevClient>();
        QVERIFY(_alice->sign_in(*_server, "alice", "secret1"));
    }
    // Runs after each test function, also after a failed one. The client goes first, while the
    // server it is connected to still exists.
    void cleanup() {
        _alice.reset();
        _server.reset();
    }

    // Two matches are played through. The first freezes 96 U, releases it and settles +40 U less a
    // 2 U fee; the second freezes 24 U, releases it and settles -15 U. That makes six entries and
    // a net change of 38 - 15 = 23 U. The three refused freezes in between must leave no trace in
    // either.
    void stakes_freeze_release_and_settle_with_a_ledger_that_adds_up() {
        const qint64 start = alice().available_micro;
        QCOMPARE(_wallet->freeze(_alice_id, 96 * U, "room:1"), int(SUCCESS));
        QCOMPARE(alice().frozen_micro, 96 * U);
        // Short by one micro: refused, nothing written.
        const size_t entries = _wallet->ledger_of(_alice_id).size();
        QCOMPARE(_wallet->freeze(_alice_id, alice().available_micro + 1, "room:2"), int(WALLET_INSUFFICIENT));
        QCOMPARE(_wallet->ledger_of(_alice_id).size(), entries);
        // A negative amount is below any balance and would pass a plain check for enough money, so
        // it must be refused as a bad parameter.
        QCOMPARE(_wallet->freeze(_alice_id, -1, "room:2"), int(PARAM_ERROR));
        // No account has the id 999; init() adds just two.
        QCOMPARE(_wallet->freeze(999, U, "room:2"), int(AUTH_FAILED));

        // The match end: the freeze comes back, then the result less the fee.
        _wallet->release(_alice_id, 96 * U, "room:1");
        // The fee is passed beside the result and taken from it: 40 U - 2 U adds 38 U to the
        // available balance.
        _wallet->settle(_alice_id, 40 * U, 2 * U, "room:1");
        QCOMPARE(_wallet->freeze(_alice_id, 24 * U, "room:3"), int(SUCCESS));
        // A release beyond what is frozen gives back only what is frozen.
        _wallet->release(_alice_id, 50 * U, "room:3");
        _wallet->settle(_alice_id, -15 * U, 0, "room:3");

        QCOMPARE(alice().available_micro, start + 38 * U - 15 * U);
        // The second release asked for 50 U with 24 U frozen. Without the cap this would stand at
        // -26 U, and the available balance would be 26 U too high.
        QCOMPARE(alice().frozen_micro, qint64(0));
        check_ledger_adds_up(_alice_id, start, 0);

        const auto entries_now = _wallet->ledger_of(_alice_id);
        // Three entries for each match, in the order freeze, release, settle; index 2 is therefore
        // the first settlement.
        QCOMPARE(entries_now.size(), size_t(6));
        QCOMPARE(entries_now[0].kind(), WalletDesk::KIND_FREEZE);
        QCOMPARE(entries_now[2].kind(), WalletDesk::KIND_SETTLE);
        QCOMPARE(entries_now[0].ref_key(), std::string("room:1"));

        // Each change was pushed, the last one carrying the balances as they stand.
        QVERIFY(pump_until([&] { return _alice->wallet_pushes.size() == entries_now.size(); }, _alice->net.get()));
        const auto& last = _alice->wallet_pushes.back();
        QCOMPARE(last.available_micro(), alice().available_micro);
        QCOMPARE(last.frozen_micro(), qint64(0));
        QCOMPARE(last.kind(), WalletDesk::KIND_SETTLE);
        QCOMPARE(last.delta_micro(), -15 * U);
        // A push carries the change of the available balance, so a freeze of 96 U shows as -96 U
        // although the frozen balance rises.
        QCOMPARE(_alice->wallet_pushes[0].delta_micro(), -96 * U);

        // Asking for the wallet must give the same balances as the last push.
        auto wallet = _alice->call<RespWallet>(Cmd::WALLET_REQ, ReqWallet());
        QVERIFY(wallet);
        QCOMPARE(wallet->available_micro(), alice().available_micro);
        QCOMPARE(wallet->frozen_micro(), qint64(0));
    }

    // The rates are in basis points, ten-thousandths: 500 of them on 100 U make 5 U, and the VIP
    // rate of 200 makes 2 U. Losses and zero cost nothing. An escaped gain is taken whole,
    // whatever the membership. Parts of a micro are dropped: 19 * 500 / 10000 is 0.95, which
    // becomes 0.
    void rake_takes_the_rate_of_a_gain_and_all_of_an_escaped_gain() {
        _wallet->mutable_config().set_rake_bps(500);
        _wallet->mutable_config().set_rake_vip_bps(200);
        const qint64 now = _server->now_ms();
        // A vip_until of 0 stands for a user who never was a member. One second in the past must
        // count the same, since the expiry is compared with the server's clock.
        struct Case {
            const char* name;
            qint64 vip_until;
            qint64 delta;
            bool escaped;
            qint64 rake;
        } cases[] = {
            {"gain", 0, 100 * U, false, 5 * U},
            {"gain, VIP", now + WalletDesk::DAY_MS, 100 * U, false, 2 * U},
            {"gain, VIP lapsed", now - 1000, 100 * U, false, 5 * U},
            {"loss", 0, -100 * U, false, 0},
            {"zero", 0, 0, false, 0},
            {"escaped gain", now + WalletDesk::DAY_MS, 30 * U, true, 30 * U},
            {"escaped loss", 0, -30 * U, true, 0},
            {"rounds down", 0, 19, false, 0},
        };
        for (const Case& c : cases) {
            // rake_for() gets no membership argument and finds it in the account, so the expiry
            // has to be set before the call.
            alice().vip_until_ms = c.vip_until;
            QVERIFY2(_wallet->rake_for(_alice_id, c.delta, c.escaped) == c.rake, c.name);
        }
    }

    // Each case breaks one rule and keeps the others, so the returned code tells which check
    // refused it. The bad addresses come with a valid 20 U, and the bad amounts with a valid
    // address.
    void withdraw_refuses_what_it_must() {
        _wallet->mutable_config().set_min_withdraw_micro(10 * U);
        _wallet->mutable_config().set_withdraw_fee_micro(1 * U);
        alice().available_micro = 50 * U;
        // Fee and minimum decide the border cases. 10 U - 10'000 is 9.99 U, just under the minimum
        // of 10 U. 50 U equals the balance, but with the fee 51 U would be needed. The largest
        // qint64 cannot take the fee on top, so it must be refused before the two are added. The
        // base58 alphabet has no 0, which leaves a 34-character address invalid.
        struct Case {
            const char* name;
            std::string address;
            qint64 amount;
            int ret;
        } cases[] = {
            {"33 characters", GOOD_ADDRESS.substr(0, 33), 20 * U, WALLET_ADDRESS_INVALID},
            {"35 characters", GOOD_ADDRESS + "x", 20 * U, WALLET_ADDRESS_INVALID},
            {"lower-case t", "t" + GOOD_ADDRESS.substr(1), 20 * U, WALLET_ADDRESS_INVALID},
            {"0 is no base58", GOOD_ADDRESS.substr(0, 33) + "0", 20 * U, WALLET_ADDRESS_INVALID},
            {"zero amount", GOOD_ADDRESS, 0, PARAM_ERROR},
            {"negative amount", GOOD_ADDRESS, -5 * U, PARAM_ERROR},
            {"amount that would overflow with the fee", GOOD_ADDRESS, std::numeric_limits<qint64>::max(), PARAM_ERROR},
            {"a cent below the minimum", GOOD_ADDRESS, 10 * U - 10'000, WALLET_WITHDRAW_MIN},
            {"amount plus fee above the balance", GOOD_ADDRESS, 50 * U, WALLET_INSUFFICIENT},
        };
        for (const Case& c : cases) {
            auto resp = withdraw(c.address, c.amount);
            QVERIFY2(resp, c.name);
            QVERIFY2(resp->ret() == c.ret, qPrintable(QStringLiteral("%1: %2").arg(c.name).arg(resp->ret())));
        }
        // A refusal holds no money and writes no entry; the first request that passes must find
        // the full 50 U.
        QCOMPARE(alice().available_micro, 50 * U);
        QVERIFY(_wallet->ledger_of(_alice_id).empty());

        // The minimum itself goes through; a second one waits for the first.
        auto first = withdraw(GOOD_ADDRESS, 10 * U);
        QVERIFY(first);
        QCOMPARE(first->ret(), SUCCESS);
        QVERIFY(first->id() != 0);
        // 50 U - 10 U - 1 U leaves 39 U, and the fee is frozen together with the amount.
        QCOMPARE(alice().available_micro, 39 * U);
        QCOMPARE(alice().frozen_micro, 11 * U);
        auto second = withdraw(GOOD_ADDRESS, 10 * U);
        QVERIFY(second);
        // 39 U would cover another 11 U, so it is the open withdrawal and not the balance that
        // refuses this one.
        QCOMPARE(second->ret(), WALLET_WITHDRAW_PENDING);

        _wallet->set_open(false);
        // The first withdrawal is still open here, yet the answer is no longer the pending one: a
        // closed wallet is reported ahead of it.
        QCOMPARE(withdraw(GOOD_ADDRESS, 10 * U)->ret(), WALLET_NOT_CONFIGURED);
    }

    // Three withdrawals run one after another, since a user may not start one while an earlier one
    // waits. The first is paid out, the second refused after approval, and the third stays in
    // review, so the list at the end shows three different outcomes.
    void withdrawals_move_through_their_statuses_by_control_lines() {
        alice().available_micro = 100 * U;
        const qint64 fee = _wallet->config().withdraw_fee_micro();
        // Moves a withdrawal as an operator would, by a line on the control channel. The id
        // travels as a double because that is how QJson takes numbers; small ids stay exact. The
        // note is sent only when given.
        auto move = [&](quint64 id, int status, const char* note = nullptr) {
            QJsonObject cmd{{"cmd", "withdraw_status"}, {"id", double(id)}, {"status", status}};
            if (note) cmd["note"] = note;
            return control_line(*_server, cmd);
        };

        // Paid out: review, approved, paying, done; the hold leaves the frozen balance.
        auto paid = withdraw(GOOD_ADDRESS, 20 * U);
        QVERIFY(paid && paid->ret() == SUCCESS);
        // The steps must come in this order, starting from the review status that a new withdrawal
        // has. Each reply returns the withdrawal in its new status.
        for (int status : {WalletDesk::WD_APPROVED, WalletDesk::WD_PAYING, WalletDesk::WD_DONE}) {
            const QJsonObject reply = move(paid->id(), status);
            QVERIFY2(reply.value("ok").toBool(), qPrintable(reply.value("error").toString()));
            QCOMPARE(reply.value("withdrawal").toObject().value("status").toInt(), status);
        }
        // The money left the available balance at the request. Being done only clears the hold, so
        // 100 U - 20 U - fee stays as it was.
        QCOMPARE(alice().available_micro, 80 * U - fee);
        QCOMPARE(alice().frozen_micro, qint64(0));

        // Steps backwards, repeated, past the end or after it are refused.
        for (int status : {WalletDesk::WD_DONE, WalletDesk::WD_REFUSED, WalletDesk::WD_REVIEW})
            QVERIFY(!move(paid->id(), status).value("ok").toBool());
        // No withdrawal has this id.
        QVERIFY(!move(9999, WalletDesk::WD_APPROVED).value("ok").toBool());

        // Refused from approval: amount and fee come back.
        auto refused = withdraw(GOOD_ADDRESS, 30 * U);
        QVERIFY(refused && refused->ret() == SUCCESS);
        QVERIFY(move(refused->id(), WalletDesk::WD_APPROVED).value("ok").toBool());
        // A status the withdrawal cannot take is refused and leaves it approved, so the refusal on
        // the next line still works.
        QVERIFY(!move(refused->id(), 7).value("ok").toBool());
        QVERIFY(move(refused->id(), WalletDesk::WD_REFUSED, "地址有误").value("ok").toBool());
        // The same figure as before the second request: its 30 U and the fee have both returned.
        QCOMPARE(alice().available_micro, 80 * U - fee);
        QCOMPARE(alice().frozen_micro, qint64(0));

        // One still in review.
        auto open = withdraw(GOOD_ADDRESS, 15 * U);
        // Accepted because the two earlier withdrawals are finished; neither a paid nor a refused
        // one blocks a new request.
        QVERIFY(open && open->ret() == SUCCESS);

        ReqWithdrawList req;
        req.set_limit(20);
        auto list = _alice->call<RespWithdrawList>(Cmd::WITHDRAW_LIST_REQ, req);
        QVERIFY(list);
        QCOMPARE(list->items_size(), 3);
        // Newest first, each with what its status shows.
        QCOMPARE(list->items(0).id(), open->id());
        QCOMPARE(list->items(0).status(), WalletDesk::WD_REVIEW);
        QCOMPARE(list->items(1).status(), WalletDesk::WD_REFUSED);
        // The note given with the control line reaches the user in the list.
        QCOMPARE(list->items(1).note(), std::string("地址有误"));
        QCOMPARE(list->items(2).status(), WalletDesk::WD_DONE);
        QVERIFY(!list->items(2).txid().empty());
        QCOMPARE(list->items(2).amount_micro(), 20 * U);
        QCOMPARE(list->items(2).fee_micro(), fee);
        QCOMPARE(list->items(2).to_address(), GOOD_ADDRESS);

        // Paged by id, and nothing of another user's.
        req.set_before_id(list->items(1).id());
        auto older = _alice->call<RespWithdrawList>(Cmd::WITHDRAW_LIST_REQ, req);
        QVERIFY(older);
        // The id given is itself left out: before the refused withdrawal there is only the paid
        // one.
        QCOMPARE(older->items_size(), 1);
        QCOMPARE(older->items(0).id(), paid->id());

        // The start is the 100 U written into the account above, which has no entry of its own.
        // The frozen sum must come to 15 U plus the fee, the hold of the withdrawal still in
        // review.
        check_ledger_adds_up(_alice_id, 100 * U, 0);
        const auto kinds = _wallet->ledger_of(_alice_id);
        // The newest entry is the hold of the third withdrawal. The return of the refused one has
        // a kind of its own and stands earlier in the ledger.
        QCOMPARE(kinds.back().kind(), WalletDesk::KIND_WITHDRAW);
        QVERIFY(std::any_of(kinds.begin(), kinds.end(),
                            [](const auto& e) { return e.kind() == WalletDesk::KIND_WITHDRAW_BACK; }));
    }

    // Follows the pages as a client would, passing the last id of one page as the cursor of the
    // next, until a page comes back short. 45 entries at 20 a page give 20, 20 and 5.
    void ledger_pages_by_before_id_to_both_ends() {
        // Amounts rise from 1 U to 45 U, so an entry's amount tells its place in the order.
        for (int i = 0; i < 45; ++i) _wallet->deposit(_alice_id, (i + 1) * U, "ctl:" + std::to_string(i));
        _wallet->deposit(_bob_id, U, "bob");  // never on alice's pages

        std::vector<quint64> seen;
        quint64 cursor = 0;
        std::vector<int> sizes;
        // Three rounds are enough; the bound of five stops the loop if the cursor ever failed to
        // move on.
        for (int guard = 0; guard < 5; ++guard) {
            auto page = ledger_page(cursor);
            QVERIFY(page);
            QCOMPARE(page->ret(), SUCCESS);
            sizes.push_back(page->items_size());
            for (const auto& e : page->items()) {
                // Comparing with the last id across pages also catches an entry repeated or
                // skipped back to at a page border.
                QVERIFY(seen.empty() || e.id() < seen.back());  // newest first, no repeats
                seen.push_back(e.id());
            }
            // Fewer entries than the 20 asked for means that the oldest has been reached.
            if (page->items_size() < 20) break;
            cursor = page->items(page->items_size() - 1).id();
        }
        QCOMPARE(sizes, (std::vector<int>{20, 20, 5}));
        QCOMPARE(seen.size(), size_t(45));
        // The newest entry is the last deposit, 45 U.
        QCOMPARE(ledger_page(0)->items(0).delta_available_micro(), 45 * U);
        // Before the oldest there is nothing.
        QCOMPARE(ledger_page(seen.back())->items_size(), 0);

        // Zero and negative limits fall back to 20. A limit above what exists returns what there
        // is, here all 45.
        struct Limit {
            int asked;
            int got;
        } limits[] = {{0, 20}, {-3, 20}, {7, 7}, {1000, 45}};
        for (const Limit& l : limits) QCOMPARE(ledger_page(0, l.asked)->items_size(), l.got);
    }

    // A purchase names the expiry the client last knew, which lets the server tell a repeated
    // request from a renewal. The balance shows which ones were charged: 20 U, 14 U after the
    // first, 14 U after its repeat and 8 U after the renewal.
    void vip_purchase_honours_the_expiry_the_client_knew() {
        // One tier is left, 7 days for 6 U, so that the prices below are known and 30 days match
        // no tier.
        _wallet->mutable_config().clear_vip_tiers();
        VipTier* week = _wallet->mutable_config().add_vip_tiers();
        week->set_days(7);
        week->set_price_micro(6 * U);
        alice().available_micro = 20 * U;
        auto buy = [&](int days, qint64 expect) {
            ReqBuyVip req;
            req.set_days(days);
            req.set_expect_until_ms(expect);
            return _alice->call<RespBuyVip>(Cmd::BUY_VIP_REQ, req);
        };
        const qint64 week_ms = 7 * WalletDesk::DAY_MS;

        const qint64 before = _server->now_ms();
        auto first = buy(7, 0);
        QVERIFY(first && first->ret() == SUCCESS);
        // The server reads its clock somewhere between the two readings here, so the expiry can
        // only be held between two bounds.
        QVERIFY(first->vip_until_ms() >= before + week_ms && first->vip_until_ms() <= _server->now_ms() + week_ms);
        QCOMPARE(alice().available_micro, 14 * U);

        // The same request again (its reply was lost): the expiry moved, nothing is charged.
        auto again = buy(7, 0);
        QVERIFY(again && again->ret() == SUCCESS);
        // The request still names 0 while the membership now runs for a week. The mismatch marks
        // it as a repeat: it succeeds and returns the expiry already bought.
        QCOMPARE(again->vip_until_ms(), first->vip_until_ms());
        QCOMPARE(alice().available_micro, 14 * U);

        // Renewing with the expiry as it stands extends from that expiry, not from now.
        auto renew = buy(7, first->vip_until_ms());
        QVERIFY(renew && renew->ret() == SUCCESS);
        QCOMPARE(renew->vip_until_ms(), first->vip_until_ms() + week_ms);
        QCOMPARE(alice().available_micro, 8 * U);

        // A lapsed membership starts again from now, also when the client never knew it.
        for (qint64 expect : {before - 3 * WalletDesk::DAY_MS, qint64(0)}) {
            // Both rounds start from the same lapsed expiry and get the 6 U price added first, so
            // each must end at 8 U again. In the second round the client names 0, which does not
            // match the stored expiry; as that has passed, it still counts as a new purchase and
            // not as a repeat.
            alice().vip_until_ms = before - 3 * WalletDesk::DAY_MS;
            alice().available_micro += 6 * U;
            auto lapsed = buy(7, expect);
            QVERIFY(lapsed && lapsed->ret() == SUCCESS);
            QVERIFY(lapsed->vip_until_ms() >= before + week_ms);
            QCOMPARE(alice().available_micro, 8 * U);
        }
        // Below the 6 U price, for the first refused case.
        alice().available_micro = 2 * U;

        struct Case {
            const char* name;
            int days;
            int ret;
        } refused[] = {{"short of money", 7, WALLET_INSUFFICIENT}, {"no such tier", 30, PARAM_ERROR}, {"no days", 0, PARAM_ERROR}};
        for (const Case& c : refused) {
            // Naming the current expiry keeps these from being answered as repeats, so the
            // refusals themselves are reached.
            auto resp = buy(c.days, alice().vip_until_ms);
            QVERIFY2(resp && resp->ret() == c.ret, c.name);
        }
        QCOMPARE(alice().available_micro, 2 * U);
        const auto entries = _wallet->ledger_of(_alice_id);
        // The first purchase, the renewal and the two after a lapse. The repeat and the refusals
        // write nothing.
        QCOMPARE(entries.size(), size_t(4));
        for (const auto& e : entries) QCOMPARE(e.kind(), WalletDesk::KIND_BUY_VIP);
    }

    // The address depends on the user id alone, so it can be worked out here without the server
    // and compared. The image is checked by encoding the same address again and comparing it
    // module by module.
    void deposit_address_comes_with_a_qr_image_of_it() {
        auto resp = _alice->call<RespDepositAddress>(Cmd::DEPOSIT_ADDRESS_REQ, ReqDepositAddress());
        QVERIFY(resp);
        QCOMPARE(resp->ret(), SUCCESS);
        const std::string& address = resp->address();
        QCOMPARE(address.size(), size_t(34));
        QCOMPARE(address[0], 'T');
        QCOMPARE(address, WalletDesk::deposit_address(_alice_id));
        QVERIFY(address != WalletDesk::deposit_address(_bob_id));
        QCOMPARE(resp->min_deposit_micro(), _wallet->config().min_deposit_micro());

        // The image is a PNG of the page's size at most, and its modules are the address's.
        const QByteArray bytes = QByteArray::fromStdString(resp->qr_png());
        QVERIFY(bytes.startsWith("\x89PNG"));
        QImage img;
        QVERIFY(img.loadFromData(bytes, "PNG"));
        // Version 0 lets the library choose the smallest code that fits. Error level, mode and
        // case sensitivity must match what the server uses, or the modules would differ for the
        // same address.
        QRcode* qr = QRcode_encodeString(address.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        QVERIFY(qr);
        // Four white modules on each side are added to the code's own width. These 34 characters
        // need a code 29 modules wide, so 37 in all, and 5 pixels a module make an image of 185.
        const int modules = qr->width + 8;
        const int scale = img.width() / modules;
        QCOMPARE(img.width(), img.height());
        QCOMPARE(img.width(), modules * scale);
        // The scale is the largest whole one that fits into 220 pixels: one more pixel per module
        // would go past it. For 37 modules the width must lie above 183.
        QVERIFY(img.width() <= 220 && img.width() > 220 - modules);
        int wrong = 0;
        for (int y = 0; y < qr->width; ++y)
            for (int x = 0; x < qr->width; ++x) {
                // libqrencode keeps a byte for each module, row by row; the lowest bit says
                // whether it is dark and the others must be masked off.
                const bool dark = qr->data[y * qr->width + x] & 1;
                // Skips the four quiet modules and samples the middle of the module, away from its
                // edges.
                const QPoint centre((x + 4) * scale + scale / 2, (y + 4) * scale + scale / 2);
                if (dark != (qGray(img.pixel(centre)) < 128)) ++wrong;
            }
        QRcode_free(qr);
        QCOMPARE(wrong, 0);
        QCOMPARE(qGray(img.pixel(1, 1)), 255);  // the quiet zone is white

        // A closed wallet must give out neither an address nor an image, so that nobody pays into
        // it.
        _wallet->set_open(false);
        auto closed = _alice->call<RespDepositAddress>(Cmd::DEPOSIT_ADDRESS_REQ, ReqDepositAddress());
        QVERIFY(closed);
        QCOMPARE(closed->ret(), WALLET_NOT_CONFIGURED);
        QVERIFY(closed->address().empty() && closed->qr_png().empty());
    }

    // Runs the command lines in order against the same two accounts, so the expected balances add
    // up from case to case. Every line must change exactly the account it names, or the caller's
    // when it names none, and a refused line must change nothing.
    void game_master_commands_deposit_and_adjust() {
        const qint64 start = alice().available_micro;
        const qint64 bob_start = _server->accounts().find(_bob_id)->available_micro;
        // An adjustment may be negative, a deposit may not, and neither may take a balance below
        // zero. 1.0000001 has a seventh decimal, which is finer than a micro, and is refused
        // rather than rounded.
        struct Case {
            QString line;
            int ret;
            qint64 alice_change;
            qint64 bob_change;
            int kind;  // of the entry written; 0 for none
        } cases[] = {
            {"wallet deposit 100", SUCCESS, 100 * U, 0, WalletDesk::KIND_DEPOSIT},
            {"wallet deposit 0.25", SUCCESS, 250'000, 0, WalletDesk::KIND_DEPOSIT},
            {"wallet trial 5", SUCCESS, 5 * U, 0, WalletDesk::KIND_DEPOSIT},
            {"wallet adjust -2.5", SUCCESS, -2'500'000, 0, WalletDesk::KIND_GM},
            {"wallet deposit 10 bob_01", SUCCESS, 0, 10 * U, WalletDesk::KIND_DEPOSIT},
            {"wallet adjust -99999999", PARAM_ERROR, 0, 0, 0},
            {"wallet deposit 0", PARAM_ERROR, 0, 0, 0},
            {"wallet deposit -3", PARAM_ERROR, 0, 0, 0},
            {"wallet deposit 1.0000001", PARAM_ERROR, 0, 0, 0},
            {"wallet deposit abc", PARAM_ERROR, 0, 0, 0},
            {"wallet deposit", PARAM_ERROR, 0, 0, 0},
            {"wallet deposit 10 nobody", PARAM_ERROR, 0, 0, 0},
            {"wallet steal 10", PARAM_ERROR, 0, 0, 0},
            {"room open 1", PARAM_ERROR, 0, 0, 0},
        };
        qint64 expect_alice = start, expect_bob = bob_start;
        for (const Case& c : cases) {
            const QStringList words = c.line.split(' ');
            ReqGM req;
            // The first two words are the command and its subcommand, the rest its parameters:
            // "wallet deposit 10 bob_01" sends two of each.
            for (int i = 0; i < words.size(); ++i)
                (i < 2 ? req.add_cmds() : req.add_params())->assign(words[i].toStdString());
            // Both ledgers are counted together, so an entry written for the wrong user or for a
            // refused line shows as well.
            const size_t entries = _wallet->ledger_of(_alice_id).size() + _wallet->ledger_of(_bob_id).size();
            auto resp = _alice->call<RespGM>(Cmd::GM_REQ, req);
            QVERIFY2(resp, qPrintable(c.line));
            QVERIFY2(resp->ret() == c.ret, qPrintable(c.line + ": " + QString::fromStdString(resp->output())));
            // Refusals must explain themselves too, not only successes.
            QVERIFY2(!resp->output().empty(), qPrintable(c.line));
            expect_alice += c.alice_change;
            expect_bob += c.bob_change;
            QCOMPARE(alice().available_micro, expect_alice);
            QCOMPARE(_server->accounts().find(_bob_id)->available_micro, expect_bob);
            const size_t now = _wallet->ledger_of(_alice_id).size() + _wallet->ledger_of(_bob_id).size();
            QCOMPARE(now, entries + (c.kind ? 1 : 0));
        }
        const auto entries = _wallet->ledger_of(_alice_id);
        // Alice's third entry is the trial money. It has the same kind as a deposit, and only the
        // prefix of its reference sets it apart. rfind() with position 0 tests for a prefix.
        QCOMPARE(entries[2].ref_key().rfind("trial:", 0), size_t(0));
        QVERIFY(entries[0].ref_key().rfind("trial:", 0) != 0);

        // Every deposit reached alice as a notice of kind 1 with its amount.
        QVERIFY(pump_until([&] { return _alice->wallet_pushes.size() == entries.size(); }, _alice->net.get()));
        QCOMPARE(_alice->wallet_pushes[0].kind(), WalletDesk::KIND_DEPOSIT);
        QCOMPARE(_alice->wallet_pushes[0].delta_micro(), 100 * U);

        // The list names the commands that the request takes.
        auto list = _alice->call<RespGMList>(Cmd::GMLIST_REQ, ReqGMList());
        QVERIFY(list && list->ret() == SUCCESS);
        QCOMPARE(list->cmds(0).cmd(), std::string("wallet"));
        QStringList subs;
        for (const auto& s : list->cmds(0).sub_cmds()) subs << QString::fromStdString(s.cmd());
        QCOMPARE(subs, (QStringList{"deposit", "trial", "adjust"}));
    }

    void control_lines_move_money_and_change_the_config() {
        // The control channel takes micro units, not the decimal amounts of the typed commands:
        // 7e6 is 7 U.
        QJsonObject r = control_line(*_server, {{"cmd", "deposit"}, {"account", "bob_01"}, {"micro", 7e6}, {"trial", true}});
        QVERIFY(r.value("ok").toBool());
        QCOMPARE(qint64(r.value("available_micro").toDouble()), Accounts::START_BALANCE_MICRO + 7 * U);
        QCOMPARE(_wallet->ledger_of(_bob_id).back().ref_key().rfind("trial:", 0), size_t(0));
        QVERIFY(!control_line(*_server, {{"cmd", "deposit"}, {"account", "nobody"}, {"micro", 1e6}}).value("ok").toBool());
        QVERIFY(!control_line(*_server, {{"cmd", "adjust"}, {"user", double(_bob_id)}, {"micro", -2e9}}).value("ok").toBool());
        r = control_line(*_server, {{"cmd", "ledger"}, {"user", double(_bob_id)}});
        // The trial deposit alone: the refused adjustment of -2000 U has left no entry.
        QCOMPARE(r.value("items").toArray().size(), 1);

        // Fields given replace their own; the others stay.
        const auto tiers = _wallet->config().base_tiers_micro();
        // Changes one field over the control channel; the reply to alice must then show the new
        // value with the base and VIP tiers still filled.
        r = control_line(*_server, {{"cmd", "wallet_config"}, {"config", QJsonObject{{"round_cap_mult", 30}}}});
        QVERIFY(r.value("ok").toBool());
        auto config = _alice->call<RespWalletConfig>(Cmd::WALLET_CONFIG_REQ, ReqWalletConfig());
        QVERIFY(config && config->ret() == SUCCESS);
        QCOMPARE(config->round_cap_mult(), 30);
        QCOMPARE(config->base_tiers_micro_size(), tiers.size());
        QVERIFY(config->vip_tiers_size() > 0);
        // Text in a numeric field refuses the line, and the value set before remains.
        QVERIFY(!control_line(*_server, {{"cmd", "wallet_config"}, {"config", QJsonObject{{"rake_bps", "many"}}}})
                     .value("ok")
                     .toBool());
        QCOMPARE(_wallet->config().round_cap_mult(), 30);
    }

    // Connected but never signed in. The game-master line is one that succeeds for alice, so its
    // refusal here comes from the missing user and not from the command.
    void requests_without_a_signed_in_user_are_refused() {
        DevClient stranger;
        stranger.net->connect_to(_server->url());
        // The requests need an open connection, which is made asynchronously, so the events are
        // pumped until it stands.
        QVERIFY(pump_until([&] { return stranger.net->state() == WireClient::CONNECTED; }, stranger.net.get()));
        QCOMPARE(stranger.call<RespWallet>(Cmd::WALLET_REQ, ReqWallet())->ret(), AUTH_FAILED);
        QCOMPARE(stranger.call<RespLedger>(Cmd::LEDGER_REQ, ReqLedger())->ret(), AUTH_FAILED);
        QCOMPARE(stranger.call<RespDepositAddress>(Cmd::DEPOSIT_ADDRESS_REQ, ReqDepositAddress())->ret(), AUTH_FAILED);
        ReqGM gm;
        gm.add_cmds("wallet");
        gm.add_cmds("deposit");
        gm.add_params("100");
        QCOMPARE(stranger.call<RespGM>(Cmd::GM_REQ, gm)->ret(), AUTH_FAILED);
    }
};

// The sockets need an application object and its events, but no window; QImage works without a GUI
// application.
QTEST_GUILESS_MAIN(WalletDeskTest)
#include "wallet_desk_test.moc"
