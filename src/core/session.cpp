/*
 * Keeps the signed-in state in step with the server. A login or registration runs through
 * authenticate, which stores the account and token; from then on a non-empty token is what makes
 * on_net_state react to a lost line by scheduling reconnects and, once connected, resuming by
 * token. Server notices enter through on_notified, which updates fields before it emits on the
 * bus, so listeners read current values. Each coroutine that touches members after a wait first
 * checks that the session still exists.
 */
#include "core/session.h"

#include "core/app_config.h"
#include "core/clock.h"
#include "core/device_info.h"
#include "core/event_bus.h"
#include "core/guest_store.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "net/net.h"

#include <QRandomGenerator>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

Session* g_session = nullptr;

using namespace mahjong;

}  // namespace

// One session may exist at a time; instance() hands out the one registered here. The default
// factor spreads reconnect delays over 0.8 up to 1.2 times their base.
Session::Session(Net& net, EventBus& bus, QObject* parent)
    : QObject(parent),
      _net(net),
      _bus(bus),
      _random_factor([] { return 0.8 + 0.4 * QRandomGenerator::global()->generateDouble(); }) {
    Q_ASSERT(!g_session);
    g_session = this;
    connect(&net, &Net::state_changed, this, &Session::on_net_state);
    connect(&net, &Net::notified, this, &Session::on_notified);
    connect(&net, &Net::kicked, this, [this](int, const QString& text) {
        sign_out(QStringLiteral("已被踢下线：%1").arg(text));
    });
}

Session::~Session() {
    if (g_session == this) g_session = nullptr;
}

Session& Session::instance() {
    Q_ASSERT(g_session);
    return *g_session;
}

// Compared with the server's time rather than the device's, so a wrong local clock doesn't change
// the membership.
bool Session::is_vip() const { return vip_until_ms > _net.server_now_ms(); }

bool Session::is_guest() const { return GuestStore::is_guest(account); }

void Session::toast(const QString& text, const QString& kind) { Q_EMIT _bus.toast(text, kind); }

template <class Req>
void Session::fill_client_info(Req& req) const {
    req.set_device_id(DeviceInfo::device_id().toStdString());
    req.set_client_version(DeviceInfo::client_version().toStdString());
    req.set_platform(DeviceInfo::platform().toStdString());
}

// Polls every 100 ms while the attempt is in progress, so it returns early when the state leaves
// CONNECTING, either way. A line that is already up returns true at once.
QCoro::Task<bool> Session::ensure_connected(double wait) {
    if (_net.state() == Net::CONNECTED) co_return true;
    if (_net.state() == Net::DISCONNECTED) _net.connect_to(AppConfig::server_url());
    Clock& clock = Clock::instance();
    const qint64 deadline = clock.now_ms() + qint64(wait * 1000.0);
    // The weak pointer lives in the coroutine frame and expires with _life when the session is
    // destroyed. After a co_await it must be tested before any member is touched; the same pattern
    // recurs in the coroutines below.
    const std::weak_ptr<int> alive = _life;
    while (_net.state() == Net::CONNECTING && clock.now_ms() <= deadline) {
        auto nap = clock.sleep(100);
        co_await std::move(nap);
        if (alive.expired()) co_return false;
    }
    co_return _net.state() == Net::CONNECTED;
}

void Session::on_authed(quint64 id, const std::string& tok, qint64 server_time_ms) {
    user_id = id;
    token = QString::fromStdString(tok);
    _net.set_server_time_ms(server_time_ms);
    // Emitted last, so listeners find the id, token and server time already set.
    Q_EMIT _bus.logged_in(user_id);
}

// Sends on the current line without opening one, so ensure_connected comes first. The request is a
// local of this coroutine and authenticate gets its address, so it has to be awaited here, not
// returned as a pending task.
QCoro::Task<int> Session::login(QString acct, QString password) {
    ReqLogin req;
    req.set_account(acct.toStdString());
    req.set_password(password.toStdString());
    fill_client_info(req);
    auto authing = authenticate<RespLogin>(Cmd::LOGIN_REQ, &req, acct);
    co_return co_await std::move(authing);
}

QCoro::Task<int> Session::register_account(QString acct, QString password, QString nick) {
    ReqRegister req;
    req.set_account(acct.toStdString());
    req.set_password(password.toStdString());
    req.set_nickname(nick.toStdString());
    fill_client_info(req);
    auto authing = authenticate<RespRegister>(Cmd::REGISTER_REQ, &req, acct);
    co_return co_await std::move(authing);
}

template <class Resp>
QCoro::Task<int> Session::authenticate(int req_id, const google::protobuf::Message* req, QString acct) {
    const std::weak_ptr<int> alive = _life;
    auto asking = _net.request(req_id, req);
    auto resp = message_cast<Resp>(co_await std::move(asking));
    if (alive.expired()) co_return SYSTEM_ERROR;
    // Without a usable reply the outcome is unknown, so the line is closed and the caller gets
    // SYSTEM_ERROR.
    if (!resp) {
        _net.disconnect_from_server();
        co_return SYSTEM_ERROR;
    }
    if (resp->ret() == SUCCESS) {
        account = acct;
        on_authed(resp->user_id(), resp->token(), resp->server_time_ms());
    } else if (req_id == Cmd::LOGIN_REQ || resp->ret() != ACCOUNT_TAKEN) {
        // A taken name keeps the line open: the guest road tries again at once.
        _net.disconnect_from_server();
    }
    co_return resp->ret();
}

// Signs in with the stored guest if there is one, and otherwise, or when create_new is set,
// generates and registers a new one. The pending flag marks credentials whose registration has not
// been confirmed; it is cleared after the first successful login or registration.
QCoro::Task<int> Session::guest_login(bool create_new) {
    const std::weak_ptr<int> alive = _life;
    auto loading = GuestStore::load_creds();
    const GuestStore::Creds stored = co_await std::move(loading);
    if (alive.expired()) co_return SYSTEM_ERROR;
    // A new guest now would leave the stored one behind for good.
    if (stored.locked && !create_new) {
        qWarning().noquote() << QStringLiteral("[session] 游客凭证的钥匙现在取不到，稍后再试");
        co_return SYSTEM_ERROR;
    }
    if (!stored.empty() && !create_new) {
        auto signing_in = login(stored.account, stored.password);
        const int ret = co_await std::move(signing_in);
        if (alive.expired()) co_return SYSTEM_ERROR;
        if (ret == SUCCESS) {
            if (stored.pending) {
                auto confirming = GuestStore::save_creds(stored.account, stored.password, false);
                co_await std::move(confirming);
            }
            co_return SUCCESS;
        }
        // Its registration may never have reached the server: send it again.
        if (ret == LOGIN_FAILED && stored.pending) {
            auto registering = guest_register(stored.account, stored.password);
            co_return co_await std::move(registering);
        }
        co_return ret;
    }
    // Whatever guest.cfg holds, readable or not, is kept aside before a new guest replaces it.
    if (!GuestStore::backup()) {
        qWarning().noquote() << QStringLiteral("[session] 游客凭证备份失败，不覆盖");
        co_return SYSTEM_ERROR;
    }
    // Starting from ACCOUNT_TAKEN lets the first pass run. A second pass with newly generated
    // credentials follows only if the name was taken; any other result ends the loop.
    int ret = ACCOUNT_TAKEN;
    for (int attempt = 0; attempt < 2 && ret == ACCOUNT_TAKEN; ++attempt) {
        const GuestStore::Creds fresh = GuestStore::generate();
        bool saved = false;
        if (!fresh.empty()) {
            // Saved as pending before the request goes out: if the answer is lost, the next
            // guest_login still has the credentials and can log in or repeat the registration.
            auto saving = GuestStore::save_creds(fresh.account, fresh.password, true);
            saved = co_await std::move(saving);
            if (alive.expired()) co_return SYSTEM_ERROR;
        }
        if (!saved) {
            qWarning().noquote() << QStringLiteral("[session] 游客凭证写不进本机");
            co_return SYSTEM_ERROR;
        }
        auto registering = guest_register(fresh.account, fresh.password);
        ret = co_await std::move(registering);
        if (alive.expired()) co_return SYSTEM_ERROR;
    }
    co_return ret;
}

QCoro::Task<int> Session::guest_register(QString acct, QString pwd) {
    const std::weak_ptr<int> alive = _life;
    // After a refused login authenticate has closed the line, so the retry from guest_login needs
    // a new connection here.
    auto connecting = ensure_connected();
    const bool connected = co_await std::move(connecting);
    if (alive.expired() || !connected) co_return SYSTEM_ERROR;
    auto registering = register_account(acct, pwd, QStringLiteral("游客") + acct.right(4));
    const int ret = co_await std::move(registering);
    if (alive.expired()) co_return SYSTEM_ERROR;
    if (ret == SUCCESS) {
        auto confirming = GuestStore::save_creds(acct, pwd, false);
        co_await std::move(confirming);
    }
    co_return ret;
}

// Turns the signed-in guest into a regular account. The stored guest password serves as proof, so
// the stored account must be the one now signed in; otherwise ILLEGAL_OPERATE is returned without
// asking the server.
QCoro::Task<int> Session::bind_account(QString new_account, QString new_password) {
    const std::weak_ptr<int> alive = _life;
    auto loading = GuestStore::load_creds();
    const GuestStore::Creds stored = co_await std::move(loading);
    if (alive.expired() || stored.locked) co_return SYSTEM_ERROR;
    if (stored.empty() || stored.account != account) co_return ILLEGAL_OPERATE;
    ReqBindAccount req;
    req.set_old_password(stored.password.toStdString());
    req.set_new_account(new_account.toStdString());
    req.set_new_password(new_password.toStdString());
    auto asking = _net.request(Cmd::BIND_ACCOUNT_REQ, &req);
    auto resp = message_cast<RespBindAccount>(co_await std::move(asking));
    if (alive.expired() || !resp) co_return SYSTEM_ERROR;
    if (resp->ret() == SUCCESS) {
        account = new_account;
        // The guest credentials go only after the server has accepted the binding; dropped
        // earlier, a refusal would leave the guest without a password.
        GuestStore::clear();
        UserFiles::set_setting(QStringLiteral("login/account"), new_account);
    }
    co_return resp->ret();
}

// Telling the server is a best effort: a failed or missing answer is logged and the local sign-out
// happens regardless.
QCoro::Task<> Session::logout() {
    if (!token.isEmpty() && _net.state() == Net::CONNECTED) {
        const ReqLogout req;
        const std::weak_ptr<int> alive = _life;
        auto asking = _net.request(Cmd::LOGOUT_REQ, &req);
        auto resp = co_await std::move(asking);
        if (alive.expired()) co_return;
        auto typed = message_cast<RespLogout>(std::move(resp));
        if (!typed || typed->ret() != SUCCESS)
            qWarning().noquote() << QStringLiteral("[session] 退出登录请求没成功，本地照样退出");
    }
    sign_out();
}

// The token is cleared before the line is closed, because on_net_state ignores state changes
// without a token; in the other order the disconnect would start a reconnect series.
void Session::sign_out(const QString& reason) {
    user_id = 0;
    account.clear();
    token.clear();
    nickname.clear();
    vip_until_ms = 0;
    available_micro = 0;
    frozen_micro = 0;
    total_matches = 0;
    total_wins = 0;
    _room.reset();
    my_seat = -1;
    last_seq = 0;
    _resume_pending = false;
    reconnecting = false;
    _retry_count = 0;
    _resumed_at_ms = 0;
    cancel_scheduled_reconnect();
    _net.disconnect_from_server();
    if (!reason.isEmpty()) toast(reason, QStringLiteral("warn"));
    const std::weak_ptr<int> alive = _life;
    // The opener runs later through the clock, when the session may be gone, hence the life check
    // inside.
    Clock::instance().defer([this, alive] {
        if (!alive.expired() && _open_login) _open_login();
    });
}

void Session::retry_now() {
    if (token.isEmpty() || _net.state() != Net::DISCONNECTED) return;
    // Drops the waiting timer but keeps _retry_count, so if this attempt fails the back-off goes
    // on from where it was.
    cancel_scheduled_reconnect();
    _net.connect_to(AppConfig::server_url());
}

void Session::on_app_resumed() {
    if (reconnecting) retry_now();
}

void Session::on_focus_gained() {
    if (reconnecting) retry_now();
}

void Session::on_net_state(int state) {
    if (token.isEmpty()) return;
    if (state == Net::DISCONNECTED) {
        // Failed attempts also end in DISCONNECTED; the flag keeps reconnect_since_ms at the start
        // of the outage.
        if (!reconnecting) {
            reconnecting = true;
            reconnect_since_ms = Clock::instance().now_ms();
            // The series restarts only after a connection that held for over 30 s. Resumed at
            // 100000 and lost at 120000, the count stays; lost at 131000, it returns to 0.
            if (reconnect_since_ms - _resumed_at_ms > STABLE_AFTER_MS) _retry_count = 0;
        }
        _resume_pending = true;
        schedule_reconnect();
    } else if (state == Net::CONNECTED && _resume_pending) {
        resume();
    }
}

void Session::schedule_reconnect() {
    if (_reconnect_scheduled) return;
    _reconnect_scheduled = true;
    const int gen = _reconnect_gen;
    // The base runs 3, 6, 12, 24, then 30 s, as 48 is capped. The factor applies after the cap, so
    // with the default one the first wait is 2.4 to 3.6 s and a capped one can reach 36 s.
    const double base = std::min(RECONNECT_BASE * std::pow(2.0, _retry_count), RECONNECT_MAX);
    const qint64 delay_ms = qint64(base * _random_factor() * 1000.0);
    ++_retry_count;
    Clock& clock = Clock::instance();
    next_retry_ms = clock.now_ms() + delay_ms;
    const std::weak_ptr<int> alive = _life;
    clock.after(delay_ms, [this, alive, gen] {
        // A cancelled timer still fires; its older generation number tells it to do nothing, even
        // if a newer one has been scheduled since.
        if (alive.expired() || gen != _reconnect_gen) return;
        _reconnect_scheduled = false;
        next_retry_ms = 0;
        if (!token.isEmpty() && _net.state() == Net::DISCONNECTED)
            _net.connect_to(AppConfig::server_url());
    });
}

void Session::cancel_scheduled_reconnect() {
    ++_reconnect_gen;
    _reconnect_scheduled = false;
    next_retry_ms = 0;
}

QCoro::Task<> Session::resume() {
    // Cleared before the request so that another CONNECTED doesn't send a second one; a retryable
    // failure sets it again.
    _resume_pending = false;
    ReqLogin req;
    req.set_token(token.toStdString());
    fill_client_info(req);
    const std::weak_ptr<int> alive = _life;
    auto asking = _net.request(Cmd::LOGIN_REQ, &req);
    auto resp = message_cast<RespLogin>(co_await std::move(asking));
    // An empty token means the player signed out during the wait, and the late answer must not
    // revive the session.
    if (alive.expired() || token.isEmpty()) co_return;
    const int code = resp ? int(resp->ret()) : int(SYSTEM_ERROR);
    if (code == AUTH_TOKEN_EXPIRED) {
        sign_out(QStringLiteral("登录已过期，请重新登录"));
        co_return;
    }
    if (code == AUTH_VERSION_TOO_OLD) {
        sign_out(RetText::of(code));
        co_return;
    }
    if (code != SUCCESS) {
        qWarning().noquote()
            << QStringLiteral("[session] 恢复会话没成功（%1），稍后重试").arg(RetText::of(code));
        _resume_pending = true;
        // With the line down the retry is scheduled here; otherwise closing it brings on_net_state
        // to the same step, with _resume_pending already set.
        if (_net.state() == Net::DISCONNECTED) schedule_reconnect();
        else _net.disconnect_from_server();
        co_return;
    }
    reconnecting = false;
    _resumed_at_ms = Clock::instance().now_ms();
    next_retry_ms = 0;
    // An answer without a token keeps the one held: an empty token would mean signed out.
    if (!resp->token().empty()) token = QString::fromStdString(resp->token());
    _net.set_server_time_ms(resp->server_time_ms());
    const QString room_id = QString::fromStdString(resp->current_room_id());
    // The server knows of no room while one is still held here, so the local one is dropped. A
    // non-empty id leaves _room as it is and reaches listeners through resumed.
    if (room_id.isEmpty() && _room) {
        _room.reset();
        my_seat = -1;
        toast(QStringLiteral("掉线期间这桌已经结束，结果可以在战绩里查看"), QStringLiteral("info"));
        Q_EMIT _bus.room_updated(nullptr);
    }
    qInfo().noquote() << QStringLiteral("[session] resumed room=%1").arg(room_id);
    Q_EMIT _bus.resumed(room_id);
}

void Session::on_room_update(const NtfRoomUpdate& ntf) {
    // A notice without a room record means no room.
    if (!ntf.has_room()) {
        _room.reset();
        my_seat = -1;
        Q_EMIT _bus.room_updated(nullptr);
        return;
    }
    _room = std::make_shared<RoomInfo>(ntf.room());
    // What listeners are handed, kept past the emission even when the room has ended.
    _room_record = _room;
    my_seat = -1;
    for (const PlayerBrief& p : _room->players())
        if (p.user_id() == user_id) {
            my_seat = p.seat();
            break;
        }
    // The room is dropped before the signal, so in_room() is already false while listeners still
    // receive the final record through _room_record.
    if (_room->state() == RS_DISMISSED || _room->state() == RS_FINISHED) {
        _room.reset();
        my_seat = -1;
    }
    Q_EMIT _bus.room_updated(_room_record.get());
}

// The casts are unchecked: each relies on the message having the type that belongs to its
// proto_id, so a new case must name the matching type. Ids without a case are ignored.
void Session::on_notified(int proto_id, const google::protobuf::Message* msg) {
    if (!msg) return;
    switch (proto_id) {
        case Cmd::ROOM_UPDATE_NTF:
            on_room_update(static_cast<const NtfRoomUpdate&>(*msg));
            break;
        case Cmd::TABLE_EVENT_NTF: {
            const auto& ntf = static_cast<const NtfTableEvent&>(*msg);
            // An empty batch keeps the previous last_seq but is still passed on.
            if (!ntf.events().empty()) last_seq = ntf.events().rbegin()->seq();
            Q_EMIT _bus.table_events(ntf.events());
            break;
        }
        case Cmd::ROUND_SETTLE_NTF:
            Q_EMIT _bus.round_settled(static_cast<const NtfRoundSettle&>(*msg));
            break;
        case Cmd::MATCH_SETTLE_NTF:
            Q_EMIT _bus.match_settled(static_cast<const NtfMatchSettle&>(*msg));
            break;
        case Cmd::DISMISS_PROGRESS_NTF:
            Q_EMIT _bus.dismiss_progress(static_cast<const NtfDismissProgress&>(*msg));
            break;
        case Cmd::EMOTE_NTF:
            Q_EMIT _bus.emote(static_cast<const NtfEmote&>(*msg));
            break;
        case Cmd::WALLET_CHANGED_NTF: {
            const auto& ntf = static_cast<const NtfWalletChanged&>(*msg);
            available_micro = ntf.available_micro();
            frozen_micro = ntf.frozen_micro();
            // Only a deposit that adds money gets a toast: a delta of 1500000 reads "到账 +1.50 U".
            // Other kinds update the balances silently and reach listeners through the signal.
            if (ntf.kind() == WALLET_KIND_DEPOSIT && ntf.delta_micro() > 0)
                toast(QStringLiteral("到账 %1").arg(Money::fmt_signed(ntf.delta_micro())),
                      QStringLiteral("ok"));
            Q_EMIT _bus.wallet_changed(ntf);
            break;
        }
        default:
            break;
    }
}
