#pragma once

#include "mahjong.pb.h"
#include "scenes/wallet/wallet_page.h"

#include <QCoroTask>
#include <QString>

class BoxContainer;
class Button;
class Label;
class PanelContainer;

// The VIP page: whether the player is a member and until when, the benefits and fee rates,
// and the membership tiers the server offers, each bought or renewed after a confirmation.
class VipPage : public WalletPage {
    Q_OBJECT
public:
    static inline const QString CROWN_PATH = QStringLiteral(":/assets/icons/crown.svg");
    static inline const QColor TITLE_COLOR{0xd9, 0x6a, 0x00};

    explicit VipPage(QGraphicsItem* parent = nullptr);

    void start() override;

    // "会员有效至 2027-01-08" for a member, with the date in local time; else "未开通会员".
    [[nodiscard]] static QString expiry_text(bool member, qint64 until_ms);

    // What a tier's button does.
    QCoro::Task<> buy(int days, qint64 price_micro, Button* button);

private:
    QCoro::Task<> fetch_config();
    void add_tier(const mahjong::VipTier& tier, bool member);
    void update_expiry();

    BoxContainer* _column = nullptr;
    BoxContainer* _benefits = nullptr;
    Label* _expiry = nullptr;
};
