/*
 * Opens the wallet on a single page and keeps the balance beside its title current. The
 * constructor takes the page's key from the session cache, builds the tree and then starts it;
 * start() depends on the widgets that build() made. The balance shown always comes from the
 * session, which request_wallet() fills from the server, and it is redrawn after that reply and on
 * the event bus's wallet_changed. Leaving clears the cached key and changes the scene to the hall.
 */
#include "scenes/wallet/wallet_shell.h"

#include "core/autopilot.h"
#include "core/event_bus.h"
#include "core/money.h"
#include "core/session.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/wallet/deposit_page.h"
#include "scenes/wallet/ledger_page.h"
#include "scenes/wallet/vip_page.h"
#include "scenes/wallet/withdraw_page.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/controls/hall_backdrop.h"
#include "ui/input/safe_area.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QPointer>

using namespace mahjong;
using Nodes::named;

namespace {

// The titles are UTF-8 bytes and must be read with fromUtf8(); the keys are plain ASCII, which is
// why a Latin-1 comparison is enough.
struct PageEntry {
    const char* key;
    const char* title;
};

// The pages by key, with the titles they are shown under.
constexpr PageEntry PAGES[] = {
    {"deposit", "充值"},
    {"withdraw", "提现"},
    {"vip", "会员"},
    {"ledger", "流水"},
};

}  // namespace

WalletShell::WalletShell(QGraphicsItem* parent) : Screen(parent) {
    set_theme(Themes::hall());
    set_fill_parent(true);
    // Must come before build(), which uses the key for both the title and the page.
    _key = Session::instance().cache.wallet_page();
    build();
    start();
}

WalletShell::~WalletShell() = default;

// An unknown key gets the first entry's title. make_page() falls back to the deposit page for the
// same keys, so that entry has to stay first for title and page to match.
QString WalletShell::title_of(const QString& key) {
    for (const PageEntry& p : PAGES)
        if (key == QLatin1String(p.key)) return QString::fromUtf8(p.title);
    return QString::fromUtf8(PAGES[0].title);
}

void WalletShell::build() {
    new HallBackdrop(this);
    _margin = named(Nodes::fill_parent(new BoxContainer(Qt::Vertical, this)), QStringLiteral("Margin"));
    _margin->set_spacing(16);

    auto* top = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Top"));
    top->set_spacing(14);
    top->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _back = named(new Button, QStringLiteral("Back"));
    UIStyle::hall_back_button(_back);
    Fx::press(_back);
    top->add(_back, 0, Qt::AlignVCenter);
    _title = named(new Label(title_of(_key)), QStringLiteral("Title"));
    _title->set_variant(Variant::TITLE_LABEL);
    UIStyle::font_color(_title, Qt::white);
    _title->add_color_override(ThemeKey::FONT_SHADOW_COLOR, Colors::at_alpha(HallPalette::TEXT, 0.3));
    _title->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    _title->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 2);
    top->add(_title, 0, Qt::AlignVCenter);
    top->add_stretch();
    // Shows the balance only: a press does nothing here.
    _balance = named(new Button(Money::fmt(Session::instance().available_micro)), QStringLiteral("Balance"));
    UIStyle::hall_coin_pill(_balance);
    _balance->set_focusable(false);
    top->add(_balance, 0, Qt::AlignVCenter);
    _margin->add(top, 0, Qt::Alignment());

    _content = named(new Control, QStringLiteral("Content"));
    _content->set_mouse_filter(MouseFilter::IGNORE);
    _content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _margin->add(_content, 1, Qt::Alignment());
    _page = make_page();
    // The page gets its parent before it is told to fill it, and stands in the screen before
    // start() lets it send anything.
    _page->setParentItem(_content);
    Nodes::fill_parent(_page);
}

WalletPage* WalletShell::make_page() const {
    if (_key == QLatin1String("withdraw")) return new WithdrawPage;
    if (_key == QLatin1String("vip")) return new VipPage;
    if (_key == QLatin1String("ledger")) return new LedgerPage;
    return new DepositPage;
}

// Runs once, at the end of the constructor. The page's own requests and the one for the balance go
// out without waiting for each other, so their replies may come in any order.
void WalletShell::start() {
    Fx::fade_in(this);
    SafeArea::apply(_margin);
    connect(_back, &Button::clicked, this, &WalletShell::leave);
    // This screen is the connection's context, so the connection ends with it; while another
    // screen is on show the event is passed over.
    connect(&EventBus::instance(), &EventBus::wallet_changed, this, [this] {
        if (is_shown()) refresh_balance();
    });
    _page->start();
    request_wallet();
    Autopilot::arm(this, QStringLiteral("wallet-%1").arg(_key), SHOT_DELAY);
}

void WalletShell::refresh_balance() { _balance->set_text(Money::fmt(Session::instance().available_micro)); }

void WalletShell::leave() {
    // The constructor reads this key, so clearing it keeps a later opening from landing on the
    // page that was just left.
    Session::instance().cache.set_wallet_page(QString());
    SceneFade::change(UI::instance().host(), HALL_PATH);
}

QCoro::Task<> WalletShell::request_wallet() {
    QPointer<WalletShell> self(this);
    Net& net = Net::instance();
    // The message is held in this coroutine's frame until the reply, as the request call gets only
    // a raw pointer to it.
    const MessagePtr req = net.new_message(Cmd::WALLET_REQ);
    auto asking = net.request(Cmd::WALLET_REQ, req.get());
    auto resp = message_cast<RespWallet>(co_await std::move(asking));
    // A failed request is passed over without a message: the session and the pill keep the balance
    // they had.
    if (!self || !is_shown() || !resp || resp->ret() != SUCCESS) co_return;
    Session& s = Session::instance();
    s.available_micro = resp->available_micro();
    s.frozen_micro = resp->frozen_micro();
    refresh_balance();
}
