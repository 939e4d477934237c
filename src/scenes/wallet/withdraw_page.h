#pragma once

#include "mahjong.pb.h"
#include "scenes/wallet/wallet_page.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>

class Button;
class Label;
class LineEdit;
class PanelContainer;
class ScrollBox;

// The withdraw page: a form that pays U out to a TRC20 address, the fee on top, after the
// page's own checks and a confirmation; under it the latest 20 withdrawals with their states.
class WithdrawPage : public WalletPage {
    Q_OBJECT
public:
    static constexpr int MAX_W = 760;
    static constexpr int LIST_LIMIT = 20;
    static constexpr int ADDRESS_LEN = 34;

    explicit WithdrawPage(QGraphicsItem* parent = nullptr);

    void start() override;

    // The page's own test of a trimmed address, before anything is sent.
    [[nodiscard]] static bool address_ok(const QString& address);
    // A list row's address: its first and last 4 characters when it is longer than 8.
    [[nodiscard]] static QString short_address(const QString& address);
    [[nodiscard]] static QColor status_color(int status);

    // What "提交提现" does; a second press while one is out is ignored.
    QCoro::Task<> submit();
    // Asks for the latest withdrawals and shows them in place of the list.
    QCoro::Task<> fetch_list();

    [[nodiscard]] qint64 fee() const { return _fee; }
    [[nodiscard]] qint64 minimum() const { return _min; }
    // The closed notice has replaced the page.
    [[nodiscard]] bool closed() const { return _closed; }

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void build_form();
    void build_list();
    QCoro::Task<> fetch_config();
    void update_info();
    void show_closed();
    void show_list_hint(const QString& text);
    void fill_list(const mahjong::RespWithdrawList& resp);
    void draw_rows();
    [[nodiscard]] QGraphicsWidget* make_row(const mahjong::WithdrawInfo& item);

    qint64 _fee = 0;
    qint64 _min = 0;
    bool _submitting = false;
    bool _closed = false;
    BoxContainer* _body = nullptr;
    LineEdit* _address = nullptr;
    LineEdit* _amount = nullptr;
    Label* _info = nullptr;
    Label* _available = nullptr;
    Button* _submit = nullptr;
    PanelContainer* _list_card = nullptr;
    ScrollBox* _scroll = nullptr;
    Label* _hint = nullptr;
    QList<mahjong::WithdrawInfo> _items;
    bool _narrow = false;
};
