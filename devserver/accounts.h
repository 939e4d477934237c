#pragma once

#include <QString>

#include <map>
#include <string>

class DevServer;

// Accounts held in memory: registration, login by password or by token, logout, profile,
// and binding a guest to a chosen account.
class Accounts {
public:
    static constexpr qint64 START_BALANCE_MICRO = 1'000'000'000;  // 1000 U for a new account

    struct User {
        quint64 id = 0;
        std::string account;
        std::string password;
        std::string nickname;
        qint64 vip_until_ms = 0;
        qint64 available_micro = START_BALANCE_MICRO;
        qint64 frozen_micro = 0;
        int total_matches = 0;
        int total_wins = 0;
    };

    explicit Accounts(DevServer& server);

    User* find(quint64 id);
    User* by_account(const std::string& account);
    // For tests and scenarios; the account must be free.
    User& add(const std::string& account, const std::string& password,
              const std::string& nickname = {});
    [[nodiscard]] std::string token_of(quint64 user_id) const;
    void expire_tokens() { _tokens.clear(); }
    // Resumes by token are answered with a new token instead of the one presented.
    void set_rotate_on_resume(bool on) { _rotate_on_resume = on; }

private:
    std::string issue_token(quint64 user_id);

    DevServer& _server;
    std::map<quint64, User> _users;
    std::map<std::string, quint64> _by_account;
    std::map<std::string, quint64> _tokens;
    quint64 _next_id = 10001;
    bool _rotate_on_resume = false;
};
