#pragma once

#include "mahjong.pb.h"

#include <QByteArray>
#include <QJsonObject>
#include <QtGlobal>

#include <deque>
#include <string>
#include <vector>

class Accounts;
class DevServer;

// The wallets of the dev server's accounts: stake freezes and match settlements for the
// tables, deposits, withdrawals with their review, the ledger, VIP purchases, the wallet
// configuration and the game-master commands that move money. Every balance change writes
// a ledger entry and pushes NtfWalletChanged to the user.
class WalletDesk {
public:
    // Wallet change kinds of ledger entries and notices.
    static constexpr int KIND_DEPOSIT = 1;
    static constexpr int KIND_WITHDRAW = 2;
    static constexpr int KIND_FREEZE = 3;
    static constexpr int KIND_SETTLE = 4;
    static constexpr int KIND_WITHDRAW_BACK = 5;
    static constexpr int KIND_BUY_VIP = 6;
    static constexpr int KIND_GM = 7;

    // Withdrawal statuses.
    static constexpr int WD_REVIEW = 0;
    static constexpr int WD_APPROVED = 1;
    static constexpr int WD_PAYING = 2;
    static constexpr int WD_DONE = 3;
    static constexpr int WD_REFUSED = 4;

    static constexpr int PAGE_DEFAULT = 20;
    static constexpr int PAGE_MAX = 100;
    static constexpr qint64 DAY_MS = 86'400'000;

    WalletDesk(DevServer& server, Accounts& accounts);

    // The reply to ReqWalletConfig: stake tiers, round cap, withdrawal fee and minimum,
    // deposit minimum, VIP tiers, rake rates. Tests may change it.
    [[nodiscard]] const mahjong::RespWalletConfig& config() const { return _config; }
    mahjong::RespWalletConfig& mutable_config() { return _config; }
    // Closed, deposit addresses and withdrawals answer WALLET_NOT_CONFIGURED.
    void set_open(bool open) { _open = open; }

    // Moves micro from available to frozen; a RetCode: WALLET_INSUFFICIENT when short,
    // AUTH_FAILED for an unknown user, PARAM_ERROR for a negative amount.
    [[nodiscard]] int freeze(quint64 user, qint64 micro, const std::string& ref);
    // Moves micro back from frozen to available (at most what is frozen).
    void release(quint64 user, qint64 micro, const std::string& ref);
    // A match result: available changes by delta minus rake (both signed as given: delta is
    // the win or loss before the fee, rake the fee taken, 0 or more).
    void settle(quint64 user, qint64 delta_micro, qint64 rake_micro, const std::string& ref);
    // The fee on a match result of delta: rake_bps (rake_vip_bps for a VIP) of a gain, all of
    // a gain for a player who escaped, nothing on a loss.
    [[nodiscard]] qint64 rake_for(quint64 user, qint64 delta_micro, bool escaped = false) const;
    [[nodiscard]] bool is_vip(quint64 user) const;

    // Credits a deposit (kind 1); a ref beginning "trial:" marks trial money.
    void deposit(quint64 user, qint64 micro, const std::string& ref);
    // An operator adjustment (kind 7); false when it would take the available balance below 0.
    bool adjust(quint64 user, qint64 delta_micro, const std::string& ref);

    // A withdrawal asked for by the user, as the request would: a RetCode, and the new
    // withdrawal's id in id on success.
    int withdraw(quint64 user, const std::string& to_address, qint64 amount, quint64* id = nullptr);

    // The user's ledger, oldest first.
    [[nodiscard]] std::vector<mahjong::LedgerEntry> ledger_of(quint64 user) const;
    [[nodiscard]] const mahjong::WithdrawInfo* withdrawal(quint64 id) const;
    // Moves a withdrawal on: review -> approved -> paying -> done, or refused from any open
    // status (the money comes back). A RetCode; ILLEGAL_OPERATE for any other step.
    int set_withdraw_status(quint64 id, int status, const std::string& txid = {},
                            const std::string& note = {});

    // The user's TRC20 deposit address, fixed per user, and its QR code as a PNG.
    [[nodiscard]] static std::string deposit_address(quint64 user);
    [[nodiscard]] static QByteArray qr_png(const std::string& text);

private:
    struct Withdrawal {
        quint64 user = 0;
        mahjong::WithdrawInfo info;
    };

    // Applies a change to both balances, writes its ledger entry and notifies the user.
    void apply(quint64 user, int kind, qint64 d_available, qint64 d_frozen, const std::string& ref);
    void install_handlers();
    void install_controls();
    QJsonObject control_user(const QJsonObject& cmd, quint64& user) const;
    std::string run_gm(quint64 user, const std::vector<std::string>& cmds,
                       const std::vector<std::string>& params, int& ret);

    DevServer& _server;
    Accounts& _accounts;
    mahjong::RespWalletConfig _config;
    bool _open = true;
    std::vector<std::pair<quint64, mahjong::LedgerEntry>> _ledger;  // by ascending id
    std::deque<Withdrawal> _withdrawals;                            // by ascending id
    quint64 _next_entry = 1;
    quint64 _next_withdrawal = 1;
};
