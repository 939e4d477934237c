#pragma once

#include <QString>

class BoxContainer;

// The block the deposit and withdraw pages show while the wallet is not open: the coin, a
// title and the trial text.
class WalletNotice {
public:
    WalletNotice() = delete;

    static inline const QString TRIAL_SUB =
        QStringLiteral("现在是体验阶段，余额是送的体验 U\n只能在牌桌上用，暂不能充值和提现");
    static inline const QString COIN_PATH = QStringLiteral(":/assets/icons/coin.svg");

    // A new block for the caller to place, named "WalletNotice".
    [[nodiscard]] static BoxContainer* make(const QString& title, const QString& sub = TRIAL_SUB);
};
