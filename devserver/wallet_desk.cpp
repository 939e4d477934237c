/*
 * Keeps users' balances in whole millionths of a U, split into an available and a frozen part.
 * Operations such as freeze, withdraw and adjust check their preconditions and then call apply,
 * which moves the money, records it and notifies the user without checking the balance itself.
 * Three entrances share these operations: client requests set up in install_handlers, text
 * commands run by run_gm, and JSON controls set up in install_controls. A withdrawal's money moves
 * to frozen when it is asked for, and leaves frozen at the payout or the refusal.
 */
#include "devserver/wallet_desk.h"

#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "net/cmd.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <google/protobuf/util/json_util.h>
#include <qrencode.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace mahjong;

constexpr char BASE58[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr qint64 U = 1'000'000;
constexpr qint64 AMOUNT_LIMIT = qint64(1'000'000'000) * U;  // keeps sums far from overflow
constexpr int QR_MARGIN = 4;                               // modules of quiet zone
constexpr int QR_TARGET_PX = 220;                          // the size the deposit page draws

// Zero or negative means the client named no limit. With 20 and 100 as the last two arguments, 0
// gives 20, 50 stays 50 and 500 becomes 100.
int page_limit(int asked, int fallback, int most) {
    if (asked <= 0) return fallback;
    return std::min(asked, most);
}

bool trc20_address_ok(const std::string& a) {
    if (a.size() != 34 || a[0] != 'T') return false;
    // strchr also finds the terminating zero of the table, so without the test of c an embedded
    // zero byte would count as a valid character.
    return std::all_of(a.begin(), a.end(), [](char c) { return c && std::strchr(BASE58, c); });
}

// "12", "-3.5", "0.000001" in U; false for anything else.
bool parse_u(const std::string& text, qint64& micro) {
    // Twelve whole digits times U stay below 10^18, so the result fits in qint64. More than six
    // decimals are refused, not rounded.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d{1,12})(?:\\.(\\d{1,6}))?$"));
    const auto m = re.match(QString::fromStdString(text));
    if (!m.hasMatch()) return false;
    QString frac = m.captured(3);
    // Pads on the right to six digits, so the fraction reads as millionths: "3.5" gives "500000"
    // and 3,500,000 in all. With no fraction the empty capture becomes "000000".
    frac = frac.leftJustified(6, QLatin1Char('0'));
    micro = m.captured(2).toLongLong() * U + frac.toLongLong();
    if (m.captured(1) == QLatin1String("-")) micro = -micro;
    return true;
}

// Cuts to two decimals without rounding: 1,239,999 prints as "1.23 U". The sign is split off
// first, since the remainder of a negative number would be negative too.
std::string fmt_u(qint64 micro) {
    const qint64 a = micro < 0 ? -micro : micro;
    return QString::asprintf("%s%lld.%02lld U", micro < 0 ? "-" : "", a / U, (a % U) / 10'000).toStdString();
}

QJsonObject to_json_object(const google::protobuf::Message& msg) {
    std::string out;
    google::protobuf::util::JsonPrintOptions opts;
    // Keeps the field names as the proto file spells them, so wallet_config can match given keys
    // against them. Protobuf's JSON writes 64-bit integers as strings.
    opts.preserve_proto_field_names = true;
    (void)google::protobuf::util::MessageToJsonString(msg, &out, opts);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

QJsonObject fail(const QString& why) { return QJsonObject{{"ok", false}, {"error", why}}; }

GMField gm_field(const char* name, const char* type, const char* desc) {
    GMField f;
    f.set_name(name);
    f.set_type(type);
    f.set_desc(desc);
    return f;
}

}  // namespace

// The handlers and controls installed at the end capture this, so the desk must stay alive and at
// the same address for as long as the server may call them.
WalletDesk::WalletDesk(DevServer& server, Accounts& accounts) : _server(server), _accounts(accounts) {
    for (qint64 base : {100'000LL, 500'000LL, 1'000'000LL, 5'000'000LL, 10'000'000LL})
        _config.add_base_tiers_micro(base);
    _config.set_round_cap_mult(24);
    _config.set_min_withdraw_micro(10 * U);
    _config.set_withdraw_fee_micro(1 * U);
    _config.set_min_deposit_micro(10 * U);
    // Rates are in ten-thousandths: 500 is 5% and 300 is 3%.
    _config.set_rake_bps(500);
    _config.set_rake_vip_bps(300);
    for (auto [days, price] : {std::pair{7, 6 * U}, {30, 20 * U}, {90, 50 * U}}) {
        VipTier* t = _config.add_vip_tiers();
        t->set_days(days);
        t->set_price_micro(price);
    }
    install_handlers();
    install_controls();
}

// The expiry moment itself no longer counts as membership, and an unknown user is no member.
bool WalletDesk::is_vip(quint64 user) const {
    const Accounts::User* u = _accounts.find(user);
    return u && u->vip_until_ms > _server.now_ms();
}

qint64 WalletDesk::rake_for(quint64 user, qint64 delta_micro, bool escaped) const {
    if (delta_micro <= 0) return 0;
    if (escaped) return delta_micro;
    const int bps = is_vip(user) ? _config.rake_vip_bps() : _config.rake_bps();
    // Integer division drops fractions of a millionth in the player's favour. A gain of 10 U is
    // 10,000,000; at 500 this gives 500,000, or 0.5 U, and at 300 it gives 0.3 U.
    return delta_micro * bps / 10'000;
}

// Callers must have checked that the balances can bear the change. An unknown user is ignored, and
// so is a change of zero on both sides: a match settled at exactly 0 leaves no entry and sends no
// notice.
void WalletDesk::apply(quint64 user, int kind, qint64 d_available, qint64 d_frozen, const std::string& ref) {
    Accounts::User* u = _accounts.find(user);
    if (!u || (d_available == 0 && d_frozen == 0)) return;
    u->available_micro += d_available;
    u->frozen_micro += d_frozen;

    LedgerEntry e;
    e.set_id(_next_entry++);
    e.set_kind(kind);
    e.set_delta_available_micro(d_available);
    e.set_delta_frozen_micro(d_frozen);
    // Read after the addition above, so the entry holds the balance that resulted from it.
    e.set_available_after_micro(u->available_micro);
    e.set_created_at_ms(_server.now_ms());
    e.set_ref_key(ref);
    _ledger.emplace_back(user, e);

    NtfWalletChanged ntf;
    ntf.set_available_micro(u->available_micro);
    ntf.set_frozen_micro(u->frozen_micro);
    ntf.set_kind(kind);
    // The notice has room for one delta, and the available side wins. Freezing 5 U reports -5 U; a
    // withdrawal's payout, which changes frozen alone, reports the frozen change.
    ntf.set_delta_micro(d_available != 0 ? d_available : d_frozen);
    _server.push_to_user(user, Cmd::WALLET_CHANGED_NTF, ntf);
}

// Freezing 0 succeeds without a ledger entry, because apply drops it. The balance test lets a user
// freeze everything available, down to exactly 0.
int WalletDesk::freeze(quint64 user, qint64 micro, const std::string& ref) {
    const Accounts::User* u = _accounts.find(user);
    if (!u) return AUTH_FAILED;
    if (micro < 0) return PARAM_ERROR;
    if (u->available_micro < micro) return WALLET_INSUFFICIENT;
    apply(user, KIND_FREEZE, -micro, micro, ref);
    return SUCCESS;
}

void WalletDesk::release(quint64 user, qint64 micro, const std::string& ref) {
    const Accounts::User* u = _accounts.find(user);
    if (!u || micro <= 0) return;
    // Stakes and withdrawal holds share the one frozen balance, so this cap only keeps it from
    // going below 0; callers must release no more than they froze. With nothing frozen the amount
    // becomes 0 and apply does nothing.
    micro = std::min(micro, u->frozen_micro);
    apply(user, KIND_FREEZE, micro, -micro, ref);
}

// The frozen balance is untouched, so a stake comes back through release as an entry of its own. A
// win of 10 U with a rake of 0.5 U adds 9.5 U here.
void WalletDesk::settle(quint64 user, qint64 delta_micro, qint64 rake_micro, const std::string& ref) {
    apply(user, KIND_SETTLE, delta_micro - rake_micro, 0, ref);
}

void WalletDesk::deposit(quint64 user, qint64 micro, const std::string& ref) {
    if (micro > 0) apply(user, KIND_DEPOSIT, micro, 0, ref);
}

bool WalletDesk::adjust(quint64 user, qint64 delta_micro, const std::string& ref) {
    const Accounts::User* u = _accounts.find(user);
    // Frozen money does not count: with 3 U available and 5 U frozen, -3 U passes and -4 U is
    // refused. A delta of 0 returns true but writes no entry.
    if (!u || u->available_micro + delta_micro < 0) return false;
    apply(user, KIND_GM, delta_micro, 0, ref);
    return true;
}

std::vector<LedgerEntry> WalletDesk::ledger_of(quint64 user) const {
    std::vector<LedgerEntry> out;
    for (const auto& [who, e] : _ledger)
        if (who == user) out.push_back(e);
    return out;
}

// Points into the deque, where adding later withdrawals at the end does not move existing
// elements. The caller sees later status changes through it and must not delete it.
const WithdrawInfo* WalletDesk::withdrawal(quint64 id) const {
    for (const auto& w : _withdrawals)
        if (w.info.id() == id) return &w.info;
    return nullptr;
}

int WalletDesk::set_withdraw_status(quint64 id, int status, const std::string& txid, const std::string& note) {
    auto it = std::find_if(_withdrawals.begin(), _withdrawals.end(),
                           [id](const Withdrawal& w) { return w.info.id() == id; });
    if (it == _withdrawals.end()) return PARAM_ERROR;
    WithdrawInfo& info = it->info;
    // Only forward, and nothing after the payout or the refusal.
    if (info.status() >= WD_DONE || status <= info.status() || status > WD_REFUSED) return ILLEGAL_OPERATE;
    // Uses the fee stored with the withdrawal, not the configured one, so a fee changed in between
    // cannot unbalance the hold. For 10 U with a fee of 1 U, 11 U is held.
    const qint64 held = info.amount_micro() + info.fee_micro();
    const std::string ref = "withdraw:" + std::to_string(id);
    info.set_status(status);
    if (status == WD_DONE) {
        if (txid.empty()) {
            // Without a given txid, one is derived from the withdrawal's id: 64 hex digits, the
            // same each time for the same id.
            const QByteArray h = QCryptographicHash::hash("payout:" + QByteArray::number(id),
                                                          QCryptographicHash::Sha256);
            info.set_txid(h.toHex().toStdString());
        } else {
            info.set_txid(txid);
        }
        // Available already fell when the withdrawal was asked for, so the payout only takes the
        // hold out of frozen.
        apply(it->user, KIND_WITHDRAW, 0, -held, ref);
    } else if (status == WD_REFUSED) {
        info.set_note(note.empty() ? std::string("审核未通过") : note);
        // The whole hold returns, fee included: 11 U goes from frozen back to available for a
        // withdrawal of 10 U.
        apply(it->user, KIND_WITHDRAW_BACK, held, -held, ref);
    }
    return SUCCESS;
}

int WalletDesk::withdraw(quint64 user, const std::string& to_address, qint64 amount, quint64* id) {
    const Accounts::User* u = _accounts.find(user);
    // Worked out before the amount is validated, so the clamp keeps a huge or negative request
    // from overflowing when the fee is added.
    const qint64 total = std::clamp(amount, qint64(0), AMOUNT_LIMIT) + _config.withdraw_fee_micro();
    const bool pending = std::any_of(_withdrawals.begin(), _withdrawals.end(), [&](const Withdrawal& w) {
        // Review, approved and paying count as open. A finished or refused withdrawal does not
        // block the next one.
        return w.user == user && w.info.status() < WD_DONE;
    });
    // The order of these checks decides which code the client gets when several fail: 5 U asked
    // for while another withdrawal is open answers WALLET_WITHDRAW_MIN, not
    // WALLET_WITHDRAW_PENDING.
    if (!u) return AUTH_FAILED;
    if (!_open) return WALLET_NOT_CONFIGURED;
    if (!trc20_address_ok(to_address)) return WALLET_ADDRESS_INVALID;
    if (amount <= 0 || amount > AMOUNT_LIMIT) return PARAM_ERROR;
    if (amount < _config.min_withdraw_micro()) return WALLET_WITHDRAW_MIN;
    if (pending) return WALLET_WITHDRAW_PENDING;
    // The fee comes on top of the amount, so withdrawing 10 U with a fee of 1 U needs 11 U
    // available.
    if (u->available_micro < total) return WALLET_INSUFFICIENT;
    Withdrawal w;
    w.user = user;
    w.info.set_id(_next_withdrawal++);
    w.info.set_to_address(to_address);
    w.info.set_amount_micro(amount);
    w.info.set_fee_micro(_config.withdraw_fee_micro());
    w.info.set_status(WD_REVIEW);
    w.info.set_created_at_ms(_server.now_ms());
    _withdrawals.push_back(w);
    // Written only on success; on failure the caller's value stays as it was.
    if (id) *id = w.info.id();
    // Amount and fee are held as frozen until the payout or the refusal.
    apply(user, KIND_WITHDRAW, -total, total, "withdraw:" + std::to_string(w.info.id()));
    return SUCCESS;
}

std::string WalletDesk::deposit_address(quint64 user) {
    const QByteArray h = QCryptographicHash::hash("deposit:" + QByteArray::number(user),
                                                  QCryptographicHash::Sha256);
    std::string a = "T";
    // The hash has 32 bytes but 33 characters follow the T. The last one wraps round to byte 0,
    // and the XOR with i / 32, then 1, makes it differ from a plain repeat. The cast to quint8
    // keeps the index from going negative where char is signed.
    for (int i = 0; a.size() < 34; ++i) a += BASE58[quint8(h[i % h.size()] ^ (i / h.size())) % 58];
    return a;
}

QByteArray WalletDesk::qr_png(const std::string& text) {
    // Version 0 lets the library pick the smallest size that fits, and the final 1 keeps upper and
    // lower case apart, which Base58 needs. A failed encoding gives an empty array.
    QRcode* qr = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr) return {};
    const int modules = qr->width + 2 * QR_MARGIN;
    // A whole number of pixels per module keeps the edges sharp, so the image may be smaller than
    // the target. A 34-character address takes 29 modules, 37 with margins: 220 / 37 gives 5, and
    // the image is 185 pixels wide.
    const int scale = std::max(1, QR_TARGET_PX / modules);
    QImage img(modules * scale, modules * scale, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x) {
            // The lowest bit of each byte says whether the module is dark; light ones are already
            // white from the fill.
            if (!(qr->data[y * qr->width + x] & 1)) continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar* line = img.scanLine((y + QR_MARGIN) * scale + dy);
                std::fill_n(line + (x + QR_MARGIN) * scale, scale, uchar(0));
            }
        }
    // The code belongs to the caller of the library and is freed once its last module has been
    // read; the image has its own pixels.
    QRcode_free(qr);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// The casts below rely on the server passing each handler the message type that belongs to its
// command. Each handler responds once, whichever branch it takes.
void WalletDesk::install_handlers() {
    using Conn = DevServer::Conn;
    using Msg = google::protobuf::Message;

    _server.handle(Cmd::WALLET_REQ, [this](Conn& c, const Msg&) {
        RespWallet resp;
        if (const Accounts::User* u = _accounts.find(c.user_id)) {
            resp.set_available_micro(u->available_micro);
            resp.set_frozen_micro(u->frozen_micro);
        } else {
            resp.set_ret(AUTH_FAILED);
        }
        _server.respond(c, Cmd::WALLET_REQ, resp);
    });

    _server.handle(Cmd::WALLET_CONFIG_REQ, [this](Conn& c, const Msg&) {
        // Works on a copy, so setting ret leaves the stored configuration alone.
        RespWalletConfig resp = _config;
        resp.set_ret(SUCCESS);
        _server.respond(c, Cmd::WALLET_CONFIG_REQ, resp);
    });

    _server.handle(Cmd::DEPOSIT_ADDRESS_REQ, [this](Conn& c, const Msg&) {
        RespDepositAddress resp;
        if (!_accounts.find(c.user_id)) {
            resp.set_ret(AUTH_FAILED);
        } else if (!_open) {
            resp.set_ret(WALLET_NOT_CONFIGURED);
        } else {
            resp.set_address(deposit_address(c.user_id));
            resp.set_qr_png(qr_png(resp.address()).toStdString());
            resp.set_min_deposit_micro(_config.min_deposit_micro());
        }
        _server.respond(c, Cmd::DEPOSIT_ADDRESS_REQ, resp);
    });

    _server.handle(Cmd::WITHDRAW_REQ, [this](Conn& c, const Msg& m) {
        const auto& req = static_cast<const ReqWithdraw&>(m);
        RespWithdraw resp;
        // Stays 0 in the reply when the withdrawal is refused.
        quint64 id = 0;
        resp.set_ret(RetCode(withdraw(c.user_id, req.to_address(), req.amount_micro(), &id)));
        resp.set_id(id);
        _server.respond(c, Cmd::WITHDRAW_REQ, resp);
    });

    _server.handle(Cmd::WITHDRAW_LIST_REQ, [this](Conn& c, const Msg& m) {
        const auto& req = static_cast<const ReqWithdrawList&>(m);
        RespWithdrawList resp;
        if (!_accounts.find(c.user_id)) {
            resp.set_ret(AUTH_FAILED);
        } else {
            const int limit = page_limit(req.limit(), PAGE_DEFAULT, PAGE_MAX);
            // Walks from the newest back, relying on ascending ids. With own ids 1 to 5 and a
            // limit of 2, before_id 0 gives 5 and 4, then before_id 4 gives 3 and 2.
            for (auto it = _withdrawals.rbegin(); it != _withdrawals.rend() && resp.items_size() < limit; ++it)
                if (it->user == c.user_id && (req.before_id() == 0 || it->info.id() < req.before_id()))
                    *resp.add_items() = it->info;
        }
        _server.respond(c, Cmd::WITHDRAW_LIST_REQ, resp);
    });

    _server.handle(Cmd::LEDGER_REQ, [this](Conn& c, const Msg& m) {
        const auto& req = static_cast<const ReqLedger&>(m);
        RespLedger resp;
        if (!_accounts.find(c.user_id)) {
            resp.set_ret(AUTH_FAILED);
        } else {
            const int limit = page_limit(req.limit(), PAGE_DEFAULT, PAGE_MAX);
            // Pages like the withdrawal list, with the last id received as the next before_id. The
            // limit counts the user's own entries, not those skipped for other users.
            for (auto it = _ledger.rbegin(); it != _ledger.rend() && resp.items_size() < limit; ++it)
                if (it->first == c.user_id && (req.before_id() == 0 || it->second.id() < req.before_id()))
                    *resp.add_items() = it->second;
        }
        _server.respond(c, Cmd::LEDGER_REQ, resp);
    });

    _server.handle(Cmd::BUY_VIP_REQ, [this](Conn& c, const Msg& m) {
        const auto& req = static_cast<const ReqBuyVip&>(m);
        RespBuyVip resp;
        Accounts::User* u = _accounts.find(c.user_id);
        const auto& tiers = _config.vip_tiers();
        // A purchase must name the exact length of a configured tier; the price is taken from the
        // tier, not from the request.
        auto tier = std::find_if(tiers.begin(), tiers.end(), [&](const VipTier& t) { return t.days() == req.days(); });
        if (!u) {
            resp.set_ret(AUTH_FAILED);
        } else if (req.days() <= 0 || tier == tiers.end()) {
            resp.set_ret(PARAM_ERROR);
        } else if (req.expect_until_ms() != u->vip_until_ms && u->vip_until_ms > _server.now_ms()) {
            // The expiry moved since the client looked (a purchase whose reply was lost, or
            // one from elsewhere): charge nothing and tell the expiry as it stands. A lapsed
            // membership has nothing to repeat; buying it starts from now.
            resp.set_vip_until_ms(u->vip_until_ms);
        } else if (u->available_micro < tier->price_micro()) {
            resp.set_ret(WALLET_INSUFFICIENT);
        } else {
            // A running membership is extended from its expiry, a lapsed one starts now: with 3
            // days left, buying 7 gives 10 days from now.
            u->vip_until_ms = std::max(u->vip_until_ms, _server.now_ms()) + qint64(req.days()) * DAY_MS;
            apply(c.user_id, KIND_BUY_VIP, -tier->price_micro(), 0, "vip:" + std::to_string(req.days()) + "d");
            resp.set_vip_until_ms(u->vip_until_ms);
        }
        _server.respond(c, Cmd::BUY_VIP_REQ, resp);
    });

    _server.handle(Cmd::GMLIST_REQ, [this](Conn& c, const Msg&) {
        RespGMList resp;
        GMCmd* wallet = resp.add_cmds();
        wallet->set_cmd("wallet");
        wallet->set_desc("余额操作");
        struct Sub {
            const char* cmd;
            const char* desc;
        };
        // These names must match the ones run_gm accepts, and the fields must stay in its
        // parameter order: amount first, then account.
        for (Sub s : {Sub{"deposit", "充值入账"}, Sub{"trial", "发体验金"}, Sub{"adjust", "调整余额（可为负）"}}) {
            GMCmd* sub = wallet->add_sub_cmds();
            sub->set_cmd(s.cmd);
            sub->set_desc(s.desc);
            *sub->add_fields() = gm_field("amount", "decimal", "金额，单位 U");
            *sub->add_fields() = gm_field("account", "string", "账号，缺省为自己");
        }
        _server.respond(c, Cmd::GMLIST_REQ, resp);
    });

    _server.handle(Cmd::GM_REQ, [this](Conn& c, const Msg& m) {
        const auto& req = static_cast<const ReqGM&>(m);
        RespGM resp;
        int ret = SUCCESS;
        const std::vector<std::string> cmds(req.cmds().begin(), req.cmds().end());
        const std::vector<std::string> params(req.params().begin(), req.params().end());
        // Fills ret by reference, so it has to run before ret is copied into the reply.
        resp.set_output(run_gm(c.user_id, cmds, params, ret));
        resp.set_ret(RetCode(ret));
        _server.respond(c, Cmd::GM_REQ, resp);
    });
}

std::string WalletDesk::run_gm(quint64 user, const std::vector<std::string>& cmds,
                               const std::vector<std::string>& params, int& ret) {
    // Set up front so that the early returns below report a failure without naming it; only a
    // missing user and success replace it.
    ret = PARAM_ERROR;
    if (!_accounts.find(user)) {
        ret = AUTH_FAILED;
        return "not signed in";
    }
    if (cmds.size() != 2 || cmds[0] != "wallet") return "unknown command";
    const std::string& sub = cmds[1];
    if (sub != "deposit" && sub != "trial" && sub != "adjust") return "unknown command wallet " + sub;
    qint64 micro = 0;
    // parse_u accepts up to twelve whole digits, so the limit is tested apart: "1000000001" parses
    // but lies above 1,000,000,000 U.
    if (params.empty() || !parse_u(params[0], micro) || micro > AMOUNT_LIMIT || micro < -AMOUNT_LIMIT)
        return "usage: wallet " + sub + " <amount U> [account]";
    quint64 target = user;
    if (params.size() > 1) {
        const Accounts::User* t = _accounts.by_account(params[1]);
        if (!t) return "no account " + params[1];
        target = t->id;
    }
    // Only adjust may take money away or be given 0.
    if (sub != "adjust" && micro <= 0) return "the amount must be above 0";
    if (sub == "adjust") {
        if (!adjust(target, micro, "gm:adjust")) return "the balance would fall below 0";
    } else {
        deposit(target, micro, sub == "trial" ? "trial:gm" : "gm:deposit");
    }
    ret = SUCCESS;
    // Looked up after the change so the answer shows the new balance. It cannot be null here:
    // target is either the checked caller or an account just found.
    const Accounts::User* t = _accounts.find(target);
    return "wallet " + sub + " " + fmt_u(micro) + " to " + t->account + ", available " +
           fmt_u(t->available_micro);
}

// An empty object means success, with the id in user; otherwise the result is the error reply to
// send as it is. When both keys are given, account wins and user is not read.
QJsonObject WalletDesk::control_user(const QJsonObject& cmd, quint64& user) const {
    const Accounts::User* u = nullptr;
    if (cmd.contains("account")) u = _accounts.by_account(cmd.value("account").toString().toStdString());
    else u = _accounts.find(quint64(cmd.value("user").toDouble()));
    if (!u) return fail(QStringLiteral("no such user"));
    user = u->id;
    return {};
}

void WalletDesk::install_controls() {
    // Does not check for an unknown user, so callers must resolve the id through control_user
    // first. The lambda is local, which is why the controls capture it by value.
    auto balances = [this](quint64 user) {
        const Accounts::User* u = _accounts.find(user);
        return QJsonObject{{"ok", true},
                           {"user", double(user)},
                           {"available_micro", double(u->available_micro)},
                           {"frozen_micro", double(u->frozen_micro)},
                           {"vip_until_ms", double(u->vip_until_ms)}};
    };

    _server.add_control(QStringLiteral("wallet"), [this, balances](const QJsonObject& cmd) {
        quint64 user = 0;
        if (auto err = control_user(cmd, user); !err.isEmpty()) return err;
        return balances(user);
    });
    _server.add_control(QStringLiteral("deposit"), [this, balances](const QJsonObject& cmd) {
        quint64 user = 0;
        if (auto err = control_user(cmd, user); !err.isEmpty()) return err;
        // A missing or non-numeric value reads as 0, and a fraction is cut off, so 0.5 also ends
        // up refused.
        const qint64 micro = qint64(cmd.value("micro").toDouble());
        if (micro <= 0) return fail(QStringLiteral("micro must be above 0"));
        const bool trial = cmd.value("trial").toBool();
        // A given ref replaces the default outright, and trial then has no effect.
        deposit(user, micro, cmd.value("ref").toString(trial ? "trial:ctl" : "ctl:deposit").toStdString());
        return balances(user);
    });
    _server.add_control(QStringLiteral("adjust"), [this, balances](const QJsonObject& cmd) {
        quint64 user = 0;
        if (auto err = control_user(cmd, user); !err.isEmpty()) return err;
        if (!adjust(user, qint64(cmd.value("micro").toDouble()), "ctl:adjust"))
            return fail(QStringLiteral("the balance would fall below 0"));
        return balances(user);
    });
    _server.add_control(QStringLiteral("ledger"), [this](const QJsonObject& cmd) {
        quint64 user = 0;
        if (auto err = control_user(cmd, user); !err.isEmpty()) return err;
        QJsonArray items;
        for (const auto& e : ledger_of(user)) items.append(to_json_object(e));
        return QJsonObject{{"ok", true}, {"items", items}};
    });
    _server.add_control(QStringLiteral("withdraw_status"), [this](const QJsonObject& cmd) {
        const quint64 id = quint64(cmd.value("id").toDouble());
        // A missing status becomes -1, which is not ahead of any status and is therefore refused.
        const int ret = set_withdraw_status(id, cmd.value("status").toInt(-1),
                                            cmd.value("txid").toString().toStdString(),
                                            cmd.value("note").toString().toStdString());
        if (ret != SUCCESS) return fail(QStringLiteral("cannot move withdrawal %1 (ret %2)").arg(id).arg(ret));
        // The successful move proves the id exists, so the pointer is not null.
        return QJsonObject{{"ok", true}, {"withdrawal", to_json_object(*withdrawal(id))}};
    });
    _server.add_control(QStringLiteral("wallet_open"), [this](const QJsonObject& cmd) {
        // Leaving out "on" opens the wallet.
        set_open(cmd.value("on").toBool(true));
        return QJsonObject{{"ok", true}};
    });
    // Fields given replace those of the configuration; the rest stay.
    _server.add_control(QStringLiteral("wallet_config"), [this](const QJsonObject& cmd) {
        QJsonObject merged = to_json_object(_config);
        const QJsonObject given = cmd.value("config").toObject();
        // Replaces top-level keys whole: a given list of VIP tiers takes the place of the old list
        // and is not merged into it.
        for (auto it = given.begin(); it != given.end(); ++it) merged[it.key()] = it.value();
        RespWalletConfig next;
        const QByteArray body = QJsonDocument(merged).toJson(QJsonDocument::Compact);
        // Parsed into a separate message, so an unknown field or a wrong type leaves the running
        // configuration unchanged.
        if (!google::protobuf::util::JsonStringToMessage(body.toStdString(), &next).ok())
            return fail(QStringLiteral("config does not fit RespWalletConfig"));
        _config = next;
        return QJsonObject{{"ok", true}, {"config", to_json_object(_config)}};
    });
}
