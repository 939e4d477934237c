#include "devserver/accounts.h"

#include "devserver/dev_server.h"
#include "mahjong.pb.h"
#include "net/cmd.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

bool account_ok(const std::string& a) {
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_]{4,20}$"));
    return re.match(QString::fromStdString(a)).hasMatch();
}

bool password_ok(const std::string& p) {
    const auto n = QString::fromStdString(p).size();
    return n >= 6 && n <= 32;
}

bool nickname_ok(const std::string& n) { return QString::fromStdString(n).size() <= 12; }

}  // namespace

Accounts::Accounts(DevServer& server) : _server(server) {
    using namespace mahjong;

    server.handle(Cmd::REGISTER_REQ, [this](DevServer::Conn& c, const auto& m) {
        const auto& req = static_cast<const ReqRegister&>(m);
        RespRegister resp;
        if (!account_ok(req.account())) {
            resp.set_ret(ACCOUNT_INVALID);
        } else if (!password_ok(req.password())) {
            resp.set_ret(PASSWORD_INVALID);
        } else if (!nickname_ok(req.nickname())) {
            resp.set_ret(NICKNAME_INVALID);
        } else if (by_account(req.account())) {
            resp.set_ret(ACCOUNT_TAKEN);
        } else {
            User& u = add(req.account(), req.password(), req.nickname());
            c.user_id = u.id;
            resp.set_user_id(u.id);
            resp.set_token(issue_token(u.id));
            resp.set_server_time_ms(_server.now_ms());
        }
        _server.respond(c, Cmd::REGISTER_REQ, resp);
    });

    server.handle(Cmd::LOGIN_REQ, [this](DevServer::Conn& c, const auto& m) {
        const auto& req = static_cast<const ReqLogin&>(m);
        RespLogin resp;
        User* u = nullptr;
        if (!req.token().empty()) {
            auto it = _tokens.find(req.token());
            if (it == _tokens.end()) resp.set_ret(AUTH_TOKEN_EXPIRED);
            else u = find(it->second);
        } else {
            u = by_account(req.account());
            if (!u || u->password != req.password()) {
                u = nullptr;
                resp.set_ret(LOGIN_FAILED);
            }
        }
        if (u) {
            c.user_id = u->id;
            resp.set_user_id(u->id);
            std::string token = req.token();
            if (token.empty()) {
                token = issue_token(u->id);
            } else if (_rotate_on_resume) {
                // A resume answered with a fresh token retires the old one.
                _tokens.erase(token);
                token = issue_token(u->id);
            }
            resp.set_token(token);
            resp.set_server_time_ms(_server.now_ms());
        }
        _server.respond(c, Cmd::LOGIN_REQ, resp);
    });

    server.handle(Cmd::LOGOUT_REQ, [this](DevServer::Conn& c, const auto&) {
        RespLogout resp;
        if (!c.user_id) resp.set_ret(ILLEGAL_OPERATE);
        std::erase_if(_tokens, [&](const auto& kv) { return kv.second == c.user_id; });
        c.user_id = 0;
        _server.respond(c, Cmd::LOGOUT_REQ, resp);
    });

    server.handle(Cmd::USER_INFO_REQ, [this](DevServer::Conn& c, const auto&) {
        RespUserInfo resp;
        if (const User* u = find(c.user_id)) {
            resp.set_user_id(u->id);
            resp.set_account(u->account);
            resp.set_nickname(u->nickname);
            resp.set_vip_until_ms(u->vip_until_ms);
            resp.set_available_micro(u->available_micro);
            resp.set_frozen_micro(u->frozen_micro);
            resp.set_total_matches(u->total_matches);
            resp.set_total_wins(u->total_wins);
        } else {
            resp.set_ret(AUTH_FAILED);
        }
        _server.respond(c, Cmd::USER_INFO_REQ, resp);
    });

    server.handle(Cmd::BIND_ACCOUNT_REQ, [this](DevServer::Conn& c, const auto& m) {
        const auto& req = static_cast<const ReqBindAccount&>(m);
        RespBindAccount resp;
        User* u = find(c.user_id);
        if (!u || u->account.rfind("guest_", 0) != 0 || u->password != req.old_password()) {
            resp.set_ret(ILLEGAL_OPERATE);
        } else if (!account_ok(req.new_account()) || req.new_account().rfind("guest_", 0) == 0) {
            resp.set_ret(ACCOUNT_INVALID);
        } else if (!password_ok(req.new_password())) {
            resp.set_ret(PASSWORD_INVALID);
        } else if (by_account(req.new_account())) {
            resp.set_ret(ACCOUNT_TAKEN);
        } else {
            _by_account.erase(u->account);
            u->account = req.new_account();
            u->password = req.new_password();
            _by_account[u->account] = u->id;
        }
        _server.respond(c, Cmd::BIND_ACCOUNT_REQ, resp);
    });
}

Accounts::User* Accounts::find(quint64 id) {
    auto it = _users.find(id);
    return it == _users.end() ? nullptr : &it->second;
}

Accounts::User* Accounts::by_account(const std::string& account) {
    auto it = _by_account.find(account);
    return it == _by_account.end() ? nullptr : find(it->second);
}

Accounts::User& Accounts::add(const std::string& account, const std::string& password,
                              const std::string& nickname) {
    User u;
    u.id = _next_id++;
    u.account = account;
    u.password = password;
    u.nickname = nickname;
    _by_account[account] = u.id;
    return _users[u.id] = u;
}

std::string Accounts::token_of(quint64 user_id) const {
    for (const auto& [token, id] : _tokens)
        if (id == user_id) return token;
    return {};
}

std::string Accounts::issue_token(quint64 user_id) {
    auto* rng = QRandomGenerator::system();
    const std::string token = QString::asprintf("%016llx%016llx", (unsigned long long)rng->generate64(),
                                                (unsigned long long)rng->generate64())
                                  .toStdString();
    _tokens[token] = user_id;
    return token;
}
