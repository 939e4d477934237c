#pragma once

#include "mahjong.pb.h"
#include "scenes/wallet/wallet_page.h"

#include <QCoroTask>
#include <QString>

class BoxContainer;
class Label;
class PanelContainer;

// The deposit page: the player's own TRC20 address with its QR code, a copy button and the
// smallest deposit, or why there is none to show.
class DepositPage : public WalletPage {
    Q_OBJECT
public:
    static constexpr int TEXT_W = 420;

    explicit DepositPage(QGraphicsItem* parent = nullptr);

    void start() override;

    // The address shown, "" while there is none.
    [[nodiscard]] QString address() const { return _address; }

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    QCoro::Task<> fetch();
    void show_error(const QString& text);
    void show_notice();
    void show_address(const mahjong::RespDepositAddress& resp);
    void copy_address();
    void fit_texts();

    PanelContainer* _card = nullptr;
    BoxContainer* _column = nullptr;
    Label* _address_label = nullptr;
    Label* _hint = nullptr;
    QString _address;
};
