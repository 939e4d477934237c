#pragma once

#include "scenes/wallet/wallet_page.h"

#include <QCoroTask>
#include <QList>

class Label;
class LedgerRow;
class ScrollBox;

// The ledger page: every change of the player's balances, newest first as the server sends
// them, 20 a page, the next page asked for as the list is scrolled near its end.
class LedgerPage : public WalletPage {
    Q_OBJECT
public:
    static constexpr int PAGE_LIMIT = 20;
    static constexpr int MAX_W = 760;
    // How near the end of the list the view comes before the next page is asked for.
    static constexpr int NEAR_END = 60;

    explicit LedgerPage(QGraphicsItem* parent = nullptr);

    void start() override;

    // Asks for the entries before before_id (0: the first page), unless one is out or the
    // last page has come.
    QCoro::Task<> load(quint64 before_id);

    [[nodiscard]] QList<LedgerRow*> rows() const;
    [[nodiscard]] ScrollBox* scroll() const { return _scroll; }
    [[nodiscard]] bool more() const { return _more; }

private:
    void on_scrolled(qreal y);
    [[nodiscard]] quint64 cursor() const;
    void show_hint(const QString& text);

    ScrollBox* _scroll = nullptr;
    Label* _hint = nullptr;
    bool _loading = false;
    bool _more = true;
    qreal _last_y = 0;
};
