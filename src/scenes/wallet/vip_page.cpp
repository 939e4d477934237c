/*
 * Shows the membership state in a centred card and sells the tiers in it. The constructor builds
 * what needs no reply: the heading, the expiry line and the fixed benefits. start() then asks for
 * the wallet configuration, and its reply adds the rates to the benefits and one row a tier below
 * them. A row's button runs buy(), which confirms, sends, stores the new expiry in the session and
 * redraws the line from there. Both coroutines check after each wait that the page still exists
 * and is on show.
 */
#include "scenes/wallet/vip_page.h"

#include "core/local_time.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "core/wallet_text.h"
#include "net/cmd.h"
#include "scenes/wallet/wallet_look.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/overlay/ui.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/variants.h"

#include <QPointer>

using namespace mahjong;
using Nodes::named;

namespace {

constexpr int CROWN = 26;

Label* benefit(const QString& text) { return WalletLook::subtle(QStringLiteral("· ") + text); }

}  // namespace

VipPage::VipPage(QGraphicsItem* parent) : WalletPage(parent) {
    setObjectName(QStringLiteral("VipPage"));
    // This stretch and the one after the card share the spare height, which keeps the card in the
    // middle.
    add_stretch();
    auto* card = named(WalletLook::card(36, 28), QStringLiteral("Card"));
    card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _column = named(new BoxContainer(Qt::Vertical), QStringLiteral("Column"));
    _column->set_spacing(16);
    card->add(_column, 1);
    add(card, 0, Qt::AlignHCenter);
    add_stretch();
    Nodes::keep_width(box_layout());

    auto* head = new BoxContainer(Qt::Horizontal);
    head->set_spacing(8);
    auto* crown = named(new TextureRect(CROWN_PATH), QStringLiteral("Crown"));
    crown->setMinimumSize(CROWN, CROWN);
    crown->setMaximumSize(CROWN, CROWN);
    head->add(crown, 0, Qt::AlignVCenter);
    auto* title = new Label(QStringLiteral("会员"));
    title->set_variant(Variant::TITLE_LABEL);
    title->add_font_size_override(30);
    title->add_color_override(ThemeKey::FONT_COLOR, TITLE_COLOR);
    head->add(title, 0, Qt::AlignVCenter);
    _column->add(head, 0, Qt::AlignHCenter);

    _expiry = named(WalletLook::subtle({}, Qt::AlignCenter), QStringLiteral("Expiry"));
    _column->add(_expiry, 0, Qt::AlignHCenter);
    // Needs _expiry to exist, and fills it from the session at once, so the state can be read
    // before any reply comes.
    update_expiry();

    _benefits = named(new BoxContainer(Qt::Vertical), QStringLiteral("Benefits"));
    _benefits->set_spacing(8);
    _benefits->add(benefit(QStringLiteral("专属互动表情（鸡蛋 / 番茄 / 炸弹等道具）")), 0, Qt::AlignLeft);
    _benefits->add(benefit(QStringLiteral("金色头像框 + 皇冠标识")), 0, Qt::AlignLeft);
    _column->add(_benefits, 0, Qt::AlignLeft);
}

void VipPage::start() { fetch_config(); }

// until_ms counts only for a member. The day is the one at the player's own UTC offset, so the
// same moment can give different dates in different zones; month and day are padded to two digits,
// 1 and 8 becoming 01 and 08.
QString VipPage::expiry_text(bool member, qint64 until_ms) {
    if (!member) return QStringLiteral("未开通会员");
    const LocalTime::Fields f = LocalTime::split(until_ms, LocalTime::utc_offset_min());
    return QStringLiteral("会员有效至 %1-%2-%3")
        .arg(f.year)
        .arg(f.month, 2, 10, QLatin1Char('0'))
        .arg(f.day, 2, 10, QLatin1Char('0'));
}

void VipPage::update_expiry() {
    const Session& s = Session::instance();
    _expiry->set_text(expiry_text(s.is_vip(), s.vip_until_ms));
}

QCoro::Task<> VipPage::fetch_config() {
    // The page can be deleted while the reply is awaited. The guard turns null then, and it has to
    // be tested before live(), which is a call on the page itself.
    QPointer<VipPage> self(this);
    auto asking = WalletLook::send(Cmd::WALLET_CONFIG_REQ, Net::instance().new_message(Cmd::WALLET_CONFIG_REQ));
    auto resp = message_cast<RespWalletConfig>(co_await std::move(asking));
    if (!self || !live()) co_return;
    if (!resp || resp->ret() != SUCCESS) {
        // The line joins the column in the place where the tiers would stand; the benefits above
        // it stay, without the rates.
        _column->add(named(WalletLook::subtle(QStringLiteral("档位拉取失败，稍后再试")), QStringLiteral("TierFail")), 0,
                     Qt::AlignHCenter);
        co_return;
    }
    _benefits->add(named(benefit(QStringLiteral("抽水 %1（普通 %2）")
                                     .arg(WalletText::bps_percent(resp->rake_vip_bps()),
                                          WalletText::bps_percent(resp->rake_bps()))),
                         QStringLiteral("Rake")),
                   0, Qt::AlignLeft);
    // The button's word is the membership's when the row is made, and stays.
    const bool member = Session::instance().is_vip();
    for (const VipTier& t : resp->vip_tiers()) add_tier(t, member);
}

void VipPage::add_tier(const VipTier& tier, bool member) {
    auto* row = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Tier%1").arg(tier.days()));
    row->set_spacing(14);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* days = WalletLook::text(QStringLiteral("%1 天").arg(tier.days()), Palette::FONT_BOLD, 18, HallPalette::TEXT);
    days->setMinimumWidth(90);
    row->add(days, 0, Qt::AlignVCenter);
    auto* price = named(WalletLook::text(Money::tier_label(tier.price_micro()), Palette::FONT_NUM, 22, HallPalette::ORANGE_DARK),
                        QStringLiteral("Price"));
    price->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->add(price, 1, Qt::AlignVCenter);
    auto* buy_btn = named(new Button(member ? QStringLiteral("续费") : QStringLiteral("开通")), QStringLiteral("Buy"));
    buy_btn->set_variant(Variant::PRIMARY_BUTTON);
    buy_btn->set_focusable(false);
    buy_btn->setMinimumSize(110, 44);
    buy_btn->setMaximumSize(110, 44);
    Fx::press(buy_btn);
    // Copied out because tier belongs to the reply, which is gone by the time the button is
    // pressed.
    const int d = tier.days();
    const qint64 p = tier.price_micro();
    connect(buy_btn, &Button::clicked, this, [this, d, p, buy_btn] { buy(d, p, buy_btn); });
    row->add(buy_btn, 0, Qt::AlignVCenter);
    _column->add(row, 0, Qt::Alignment());
}

// price_micro is used only in the question to the player; the request carries the days and the
// expected expiry, not the price.
QCoro::Task<> VipPage::buy(int days, qint64 price_micro, Button* button) {
    QPointer<VipPage> self(this);
    // The button is guarded apart from the page. If it is gone when the dialog closes, pressed
    // gives null and the request goes out without busy tracking.
    QPointer<Button> pressed(button);
    auto asking = UI::instance().confirm(QStringLiteral("开通会员"),
                                         QStringLiteral("%1 天会员，扣 %2\n到期后按最长时限顺延").arg(days).arg(Money::fmt(price_micro)),
                                         QStringLiteral("开 通"), QStringLiteral("再想想"));
    const bool ok = co_await std::move(asking);
    if (!self || !live() || !ok) co_return;
    Session& s = Session::instance();
    // Read after the dialog, so it is the expiry known at the moment of sending. It is kept in a
    // local because the session's value is overwritten by the reply before the two are compared.
    const qint64 expect = s.vip_until_ms;
    MessagePtr msg = Net::instance().new_message(Cmd::BUY_VIP_REQ);
    auto* req = static_cast<ReqBuyVip*>(msg.get());
    req->set_days(days);
    req->set_expect_until_ms(expect);
    auto sending = WalletLook::send(Cmd::BUY_VIP_REQ, std::move(msg), pressed.data());
    auto resp = message_cast<RespBuyVip>(co_await std::move(sending));
    if (!self || !live()) co_return;
    if (!resp) {
        UI::instance().toast(QStringLiteral("提交失败：网络超时或断线"), QStringLiteral("warn"));
        co_return;
    }
    if (resp->ret() != SUCCESS) {
        UI::instance().toast(RetText::of(resp->ret()), QStringLiteral("warn"));
        co_return;
    }
    s.vip_until_ms = resp->vip_until_ms();
    update_expiry();
    // The same expiry back means nothing was charged.
    UI::instance().toast(resp->vip_until_ms() == expect ? QStringLiteral("会员到期没变，没有重复扣款")
                                                        : QStringLiteral("会员已生效"),
                         QStringLiteral("ok"));
}
