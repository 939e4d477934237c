/*
 * Asks the server for the player's deposit address and fills a centred card with the outcome.
 * start() launches fetch(), whose reply leads to one of show_error(), show_notice() or
 * show_address(), each adding to the same column. Until an address arrives the label pointers stay
 * null and _address empty, so a resize in the meantime changes nothing in the card. Afterwards
 * fit_texts() wraps the address and the hint to the width the page has.
 */
#include "scenes/wallet/deposit_page.h"

#include "core/money.h"
#include "core/ret_text.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/wallet/qr_image.h"
#include "scenes/wallet/wallet_look.h"
#include "scenes/wallet/wallet_notice.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "ui/controls/fx.h"
#include "ui/overlay/ui.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/variants.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QtDebug>

#include <algorithm>

using namespace mahjong;
using Nodes::named;

namespace {

// Also enters the sum in fit_texts(), so the text width follows a change of the card's padding.
constexpr int CARD_SIDE = 36;
constexpr int CARD_VERTICAL = 28;
// Kept clear between the card and the content area's edge when the screen is narrow.
constexpr int EDGE = 8;

}  // namespace

DepositPage::DepositPage(QGraphicsItem* parent) : WalletPage(parent) {
    setObjectName(QStringLiteral("DepositPage"));
    add_stretch();
    _card = named(WalletLook::card(CARD_SIDE, CARD_VERTICAL), QStringLiteral("Card"));
    _column = named(new BoxContainer(Qt::Vertical), QStringLiteral("Column"));
    _column->set_spacing(14);
    _card->add(_column, 1);
    // Fixed ties the card to the size of its contents, so it grows as lines are added, and the
    // stretches above and below keep it in the middle.
    _card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    add(_card, 0, Qt::AlignHCenter);
    add_stretch();
    Nodes::keep_width(box_layout());
}

void DepositPage::start() { fetch(); }

QCoro::Task<> DepositPage::fetch() {
    QPointer<DepositPage> self(this);
    Net& net = Net::instance();
    // Kept in the coroutine's frame, so the message lives on while the request is pending.
    const MessagePtr req = net.new_message(Cmd::DEPOSIT_ADDRESS_REQ);
    auto asking = net.request(Cmd::DEPOSIT_ADDRESS_REQ, req.get());
    auto resp = message_cast<RespDepositAddress>(co_await std::move(asking));
    // The page may be deleted during the wait, so the pointer is tested before live() is called on
    // it.
    if (!self || !live()) co_return;
    // A null reply is sorted out first, because the branches after it read ret().
    if (!resp) show_error(QStringLiteral("地址拉取失败，稍后再试"));
    else if (resp->ret() == WALLET_NOT_CONFIGURED) show_notice();
    else if (resp->ret() != SUCCESS) show_error(RetText::of(resp->ret()));
    else show_address(*resp);
}

void DepositPage::show_error(const QString& text) {
    auto* line = named(WalletLook::text(text, Palette::FONT_BOLD, 28, HallPalette::TEXT_DIM), QStringLiteral("Error"));
    line->set_alignment(Qt::AlignCenter);
    _column->add(line, 0, Qt::AlignHCenter);
}

void DepositPage::show_notice() { _column->add(WalletNotice::make(QStringLiteral("充值暂未开放")), 0, Qt::AlignHCenter); }

void DepositPage::show_address(const RespDepositAddress& resp) {
    _address = QString::fromStdString(resp.address());
    _column->add(WalletLook::subtle(QStringLiteral("TRC20 收款地址（一人一址）"), Qt::AlignCenter), 0, Qt::AlignHCenter);
    const QImage qr = QrImage::decode(QByteArray::fromStdString(resp.qr_png()));
    // An image that can't be decoded is left out; the address and the copy key still appear.
    if (!qr.isNull()) _column->add(named(new QrImage(qr), QStringLiteral("Qr")), 0, Qt::AlignHCenter);
    _address_label = named(WalletLook::text(_address, Palette::FONT_BOLD, 20, HallPalette::TEXT), QStringLiteral("Address"));
    _address_label->set_alignment(Qt::AlignCenter);
    _column->add(_address_label, 0, Qt::AlignHCenter);
    auto* copy = named(new Button(QStringLiteral("复制地址")), QStringLiteral("CopyAddress"));
    copy->set_variant(Variant::PRIMARY_BUTTON);
    copy->set_focusable(false);
    copy->setMinimumSize(160, 44);
    copy->setMaximumSize(160, 44);
    Fx::press(copy);
    connect(copy, &Button::clicked, this, &DepositPage::copy_address);
    _column->add(copy, 0, Qt::AlignHCenter);
    _hint = named(WalletLook::subtle(QStringLiteral("只收 TRC20 USDT，最小 %1，链上确认后自动到账")
                                         .arg(Money::tier_label(resp.min_deposit_micro())),
                                     Qt::AlignCenter),
                  QStringLiteral("MinHint"));
    _column->add(_hint, 0, Qt::AlignHCenter);
    _column->add(named(WalletLook::subtle(QStringLiteral("到账会在这里提示"), Qt::AlignCenter), QStringLiteral("ArrivalHint")),
                 0, Qt::AlignHCenter);
    // The page may already have its final size, and then no resize would come to wrap the new
    // labels.
    fit_texts();
    // The address is the player's own: the log keeps only its head.
    qInfo().noquote() << QStringLiteral("[wallet] deposit address=%1 min=%2")
                             .arg(_address.left(6))
                             .arg(resp.min_deposit_micro());
}

void DepositPage::copy_address() {
    QGuiApplication::clipboard()->setText(_address);
    UI::instance().toast(QStringLiteral("地址已复制"), QStringLiteral("ok"));
}

void DepositPage::resizeEvent(QGraphicsSceneResizeEvent* event) {
    WalletPage::resizeEvent(event);
    fit_texts();
}

void DepositPage::fit_texts() {
    // Both labels are made in show_address() before the first call from there, so one test covers
    // the two.
    if (!_address_label) return;
    // 420 px where the screen has them; a phone held upright has less.
    const qreal room = size().width() - 2 * (CARD_SIDE + EDGE);
    // A page 400 px wide gives 400 - 2 * 44 = 312; from 508 px on the text gets its full 420.
    // Before the first layout the width is 0 and the sum negative, so the full width is used.
    const qreal w = room > 0 ? std::min<qreal>(TEXT_W, room) : TEXT_W;
    for (Label* l : {_address_label, _hint}) {
        l->set_wrap_width(w);
        l->setMinimumWidth(w);
    }
}
