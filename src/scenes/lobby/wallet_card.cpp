/*
 * Builds the wallet card once, hidden, and afterwards changes just its texts and measures. The
 * constructor stacks title, balances and a row of page buttons inside a margin box. set_balance
 * rewrites both amounts, and set_portrait fits width, margins and gaps to the view; the
 * constructor leaves the card's width and margins to that call, so it belongs before the first
 * show. A button press leaves as page_chosen with a page key, and the card itself opens no page.
 */
#include "scenes/lobby/wallet_card.h"

#include "core/money.h"
#include "scenes/lobby/overlay_card.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/color_rect.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsSceneMouseEvent>

using Nodes::named;

namespace {

// One button of the entry row: name becomes its object name, text its caption, and page the key
// that page_chosen carries.
struct Entry {
    const char* name;
    QString text;
    const char* page;
};

}  // namespace

WalletCard::WalletCard(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("WalletOverlay"));
    setZValue(40);
    _card = build_overlay_card(this, MouseFilter::PASS);

    _margin = named(new BoxContainer(Qt::Vertical), QStringLiteral("Margin"));
    _card->add(_margin, 1);
    auto* box = named(new BoxContainer(Qt::Vertical), QStringLiteral("Box"));
    box->set_spacing(10);
    _margin->add(box, 1);

    auto* title = named(new Label(QStringLiteral("我的钱包")), QStringLiteral("Title"));
    title->set_variant(Variant::TITLE_LABEL);
    box->add(title, 0, Qt::AlignLeft);
    auto* caption = new Label(QStringLiteral("可用余额"));
    caption->set_variant(Variant::SUBTLE_LABEL);
    box->add(caption, 0, Qt::AlignLeft);
    _avail = named(new Label(Money::fmt(0)), QStringLiteral("Avail"));
    UIStyle::font(_avail, Palette::FONT_NUM, 34);
    UIStyle::font_color(_avail, HallPalette::ORANGE_DARK);
    box->add(_avail, 0, Qt::AlignLeft);
    auto* frozen_caption = new Label(QStringLiteral("冻结"));
    frozen_caption->set_variant(Variant::SUBTLE_LABEL);
    box->add(frozen_caption, 0, Qt::AlignLeft);
    _frozen = named(new Label(frozen_text(0)), QStringLiteral("Frozen"));
    UIStyle::font(_frozen, Palette::FONT_BOLD, 16);
    UIStyle::font_color(_frozen, HallPalette::TEXT);
    box->add(_frozen, 0, Qt::AlignLeft);

    _entries = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Entries"));
    _entries->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const Entry entries[] = {{"Deposit", QStringLiteral("充 值"), "deposit"},
                             {"Withdraw", QStringLiteral("提 现"), "withdraw"},
                             {"Vip", QStringLiteral("会 员"), "vip"},
                             {"Ledger", QStringLiteral("流 水"), "ledger"}};
    for (const Entry& e : entries) {
        auto* b = named(new Button(e.text), QString::fromLatin1(e.name));
        // QLatin1String makes this compare characters; two plain char pointers would compare
        // addresses.
        b->set_variant(e.page == QLatin1String("deposit") ? Variant::PRIMARY_BUTTON : Variant::SECONDARY_BUTTON);
        b->set_focusable(false);
        b->setMinimumHeight(48);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Fx::press(b);
        // The lambda needs a string of its own, since e refers to a local array that is gone by
        // the time a press arrives.
        const QString page = QString::fromLatin1(e.page);
        connect(b, &Button::clicked, this, [this, page] { Q_EMIT page_chosen(page); });
        _entries->add(b, 1);
        _buttons << b;
    }
    box->add(_entries, 0);
    hide();
}

QString WalletCard::frozen_text(qint64 frozen_micro) {
    // A negative amount reads as nothing frozen too, without the note on what holds it.
    if (frozen_micro <= 0) return QStringLiteral("0.00 U");
    return QStringLiteral("%1（上桌锁定 / 提现处理中）").arg(Money::fmt(frozen_micro));
}

void WalletCard::set_balance(qint64 available_micro, qint64 frozen_micro) {
    _avail->set_text(Money::fmt(available_micro));
    _frozen->set_text(frozen_text(frozen_micro));
}

void WalletCard::set_portrait(bool portrait, qreal view_width) {
    // Portrait leaves 24 px on each side until the cap is reached: a 400 px view gives 352, a 600
    // px view gives 420.
    const qreal w = portrait ? std::min(view_width - 48, 420.0) : 420.0;
    _card->setMinimumWidth(w);
    const qreal side = portrait ? 18 : 28;
    _margin->set_margins(side, 20, side, 22);
    _entries->set_spacing(portrait ? 8 : 12);
    // The 84 px floor is lifted in portrait: with 352 px of card, less margins of 2 × 18 and three
    // gaps of 8, about 73 px remain for each button.
    for (Button* b : _buttons) b->setMinimumWidth(portrait ? 0 : 84);
}

void WalletCard::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepting every button keeps the press from reaching items below the overlay, though only
    // the left one hides it.
    event->accept();
    if (event->button() == Qt::LeftButton) hide();
}
