#pragma once

#include "ui/screens/screen.h"

#include <QCoroTask>
#include <QString>

class BoxContainer;
class Button;
class Label;
class WalletPage;

// The wallet screen: one page, chosen by the session cache's "wallet_page" when it opens,
// under its title, the back button to the hall and the available balance in a coin pill.
class WalletShell : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/wallet/wallet_shell");
    static inline const QString HALL_PATH = QStringLiteral("scenes/lobby/hall");
    // How long after opening the automation's screenshot is taken.
    static constexpr double SHOT_DELAY = 2.2;

    explicit WalletShell(QGraphicsItem* parent = nullptr);
    ~WalletShell() override;

    [[nodiscard]] static QString title_of(const QString& key);

    [[nodiscard]] QString key() const { return _key; }
    [[nodiscard]] WalletPage* page() const { return _page; }

private:
    void build();
    void start();
    [[nodiscard]] WalletPage* make_page() const;
    void refresh_balance();
    void leave();
    QCoro::Task<> request_wallet();

    QString _key;
    BoxContainer* _margin = nullptr;
    Button* _back = nullptr;
    Label* _title = nullptr;
    Button* _balance = nullptr;
    Control* _content = nullptr;
    WalletPage* _page = nullptr;
};
