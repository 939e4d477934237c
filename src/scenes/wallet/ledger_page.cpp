/*
 * Lists the wallet's entries and fetches more while the player scrolls. start() loads the first
 * page, and on_scrolled() asks for the next one near the end, passing the last row's id as cursor.
 * load() serves both: _loading admits one request at a time, and _more tells whether the last page
 * was full. The list's layout is the only store of the entries, which rows() and cursor() read
 * back.
 */
#include "scenes/wallet/ledger_page.h"

#include "mahjong.pb.h"
#include "net/cmd.h"
#include "scenes/wallet/ledger_row.h"
#include "scenes/wallet/wallet_look.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "ui/theme/ui_style.h"

#include <QGraphicsLinearLayout>
#include <QPointer>
#include <QtDebug>

using namespace mahjong;
using Nodes::named;

LedgerPage::LedgerPage(QGraphicsItem* parent) : WalletPage(parent) {
    setObjectName(QStringLiteral("LedgerPage"));
    auto* card = named(WalletLook::card(28, 18), QStringLiteral("Card"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _scroll = named(new ScrollBox, QStringLiteral("LedgerScroll"));
    _scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _scroll->content()->set_spacing(0);
    card->add(_scroll, 1);
    add(card, 1, Qt::Alignment());
    set_max_width(MAX_W);
    connect(_scroll, &ScrollBox::scrolled, this, &LedgerPage::on_scrolled);
}

void LedgerPage::start() { load(0); }

QList<LedgerRow*> LedgerPage::rows() const {
    QList<LedgerRow*> out;
    const QGraphicsLinearLayout* l = _scroll->content()->box_layout();
    // The cast passes over the hint label, which sits in the same layout.
    for (int i = 0; i < l->count(); ++i)
        if (auto* row = dynamic_cast<LedgerRow*>(l->itemAt(i))) out << row;
    return out;
}

quint64 LedgerPage::cursor() const {
    const QList<LedgerRow*> all = rows();
    // No rows give 0, which load() takes as a request for the first page.
    return all.isEmpty() ? 0 : all.last()->entry().id();
}

void LedgerPage::on_scrolled(qreal y) {
    // The box also tells its place after every change of the content: only a move counts,
    // and a list that does not fill the view never moves.
    if (y == _last_y) return;
    _last_y = y;
    if (y >= _scroll->max_scroll() - NEAR_END) load(cursor());
}

QCoro::Task<> LedgerPage::load(quint64 before_id) {
    if (_loading || (before_id > 0 && !_more)) co_return;
    QPointer<LedgerPage> self(this);
    _loading = true;
    MessagePtr msg = Net::instance().new_message(Cmd::LEDGER_REQ);
    // Points into msg, so it has to be filled before msg is moved into send().
    auto* req = static_cast<ReqLedger*>(msg.get());
    req->set_limit(PAGE_LIMIT);
    req->set_before_id(before_id);
    auto asking = WalletLook::send(Cmd::LEDGER_REQ, std::move(msg));
    auto resp = message_cast<RespLedger>(co_await std::move(asking));
    if (!self || !live()) co_return;
    _loading = false;
    const bool first = before_id == 0;
    if (!resp || resp->ret() != SUCCESS) {
        // A later page is asked for again at the next scroll near the end.
        if (first && rows().isEmpty()) show_hint(QStringLiteral("流水拉取失败，稍后再试"));
        co_return;
    }
    // A full page may have a successor. If the total is an exact multiple of PAGE_LIMIT, one more
    // request brings nothing and ends the paging.
    _more = resp->items_size() >= PAGE_LIMIT;
    BoxContainer* list = _scroll->content();
    // A first page replaces the list. Emptying the layout makes rows() forget the old entries at
    // once.
    if (first) {
        while (list->box_layout()->count() > 0) list->box_layout()->removeAt(0);
        UIStyle::clear_children(list);
        // The label was cleared with the rows, so show_hint() must make a new one.
        _hint = nullptr;
        if (resp->items_size() == 0) show_hint(QStringLiteral("还没有动账记录"));
    }
    for (const LedgerEntry& e : resp->items()) list->add(new LedgerRow(e), 0, Qt::Alignment());
    qInfo().noquote() << QStringLiteral("[wallet] ledger before=%1 got=%2").arg(before_id).arg(resp->items_size());
}

void LedgerPage::show_hint(const QString& text) {
    if (!_hint) {
        _hint = named(WalletLook::subtle({}), QStringLiteral("LedgerHint"));
        _scroll->content()->add(_hint, 0, Qt::AlignLeft);
    }
    _hint->set_text(text);
}
