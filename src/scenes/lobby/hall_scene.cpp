/*
 * Runs the hall screen: builds its items, keeps them in step with the session and leads on to the
 * other scenes. The constructor sets up header, banner, games and dock, draws what the session
 * already knows, then starts a chain of requests for the profile and the game list. Replies are
 * stored in Session and its cache as well as drawn, so a later visit can show them at once. The
 * coroutines hold a QPointer to the scene and test it, together with is_shown(), before they touch
 * members after a wait, because the scene may have gone or been replaced meanwhile.
 */
#include "scenes/lobby/hall_scene.h"

#include "core/app_config.h"
#include "core/autopilot.h"
#include "core/avatar_text.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/money.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "core/user_files.h"
#include "net/cmd.h"
#include "net/net.h"
#include "scenes/common/bind_account_dialog.h"
#include "scenes/lobby/banner_loader.h"
#include "scenes/lobby/card_grid.h"
#include "scenes/lobby/coming_soon_card.h"
#include "scenes/lobby/game_card.h"
#include "scenes/lobby/game_list.h"
#include "scenes/lobby/hall_banner.h"
#include "scenes/lobby/hall_dock.h"
#include "scenes/lobby/hall_layout.h"
#include "scenes/lobby/nick_label.h"
#include "scenes/lobby/settings_overlay.h"
#include "scenes/lobby/wallet_card.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/scroll_box.h"
#include "stage/stage.h"
#include "stage/texture_rect.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/controls/hall_backdrop.h"
#include "ui/input/safe_area.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/sound/sfx.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QtDebug>

using namespace mahjong;
using Nodes::named;

namespace {

constexpr int AVATAR = 46;
// Read when the settings overlay is built and written by toggle_sound(). Both must use the same
// key, or the choice is lost on the next visit.
const QString SFX_KEY = QStringLiteral("audio/sfx");

// The radius of 23 is half of AVATAR, which makes the box a circle; change the two together. Only
// the ring's colour tells a VIP from others.
StyleBox avatar_box(bool vip) {
    return UIStyle::flat(HallPalette::ORANGE, 23, vip ? HallPalette::YELLOW : QColor(Qt::white), 3);
}

void soft_shadow(Label* l) {
    l->add_color_override(ThemeKey::FONT_SHADOW_COLOR, Colors::at_alpha(HallPalette::TEXT, 0.3));
    l->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    l->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 2);
}

}  // namespace

// build() must run before start(), which connects and fills the items that build() creates.
HallScene::HallScene(QGraphicsItem* parent) : Screen(parent) {
    set_theme(Themes::hall());
    set_fill_parent(true);
    build();
    start();
}

HallScene::~HallScene() = default;

void HallScene::build() {
    new HallBackdrop(this);
    _margin = named(new BoxContainer(Qt::Vertical, this), QStringLiteral("Margin"));
    Nodes::fill_parent(_margin);
    _box = named(new BoxContainer(Qt::Vertical), QStringLiteral("Box"));
    _box->set_spacing(16);
    _box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _margin->add(_box, 1, Qt::Alignment());

    // The header: avatar, crown, name, spacer, balance.
    _top = named(new BoxContainer(Qt::Horizontal), QStringLiteral("Top"));
    _top->set_spacing(12);
    _top->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _avatar = named(new PanelContainer, QStringLiteral("Avatar"));
    _avatar->setMinimumSize(AVATAR, AVATAR);
    _avatar->setMaximumSize(AVATAR, AVATAR);
    _avatar_text = named(new Label, QStringLiteral("AvatarText"));
    UIStyle::font(_avatar_text, Palette::FONT_BOLD, 18);
    UIStyle::font_color(_avatar_text, Qt::white);
    _avatar_text->set_alignment(Qt::AlignCenter);
    _avatar->add(_avatar_text, 1, Qt::AlignCenter);
    _top->add(_avatar, 0, Qt::AlignVCenter);
    _crown = named(new TextureRect(CROWN_PATH), QStringLiteral("Crown"));
    _crown->setMinimumSize(20, 20);
    _crown->setMaximumSize(20, 20);
    _crown->hide();
    _top->add(_crown, 0, Qt::AlignVCenter);
    _nick = named(new NickLabel, QStringLiteral("Nick"));
    UIStyle::font(_nick, Palette::FONT_BOLD, 22);
    UIStyle::font_color(_nick, Qt::white);
    soft_shadow(_nick);
    _top->add(_nick, 0, Qt::AlignVCenter);
    // Takes up the spare width of the header, which pushes the balance to the right end.
    // apply_layout() switches it off in portrait, where the name takes the spare width instead.
    _top_spring = named(new Control, QStringLiteral("TopSpring"));
    _top_spring->set_mouse_filter(MouseFilter::IGNORE);
    _top_spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _top->add(_top_spring, 1, Qt::AlignVCenter);
    _balance = named(new Button(Money::fmt(0)), QStringLiteral("BalanceBtn"));
    UIStyle::hall_coin_pill(_balance);
    _balance->set_focusable(false);
    _top->add(_balance, 0, Qt::AlignVCenter);
    // The header's own keys; the dock stands in for them.
    _record_btn = named(new Button(QStringLiteral("战绩")), QStringLiteral("RecordBtn"));
    _settings_btn = named(new Button(QStringLiteral("设置")), QStringLiteral("SettingsBtn"));
    _logout_btn = named(new Button(QStringLiteral("退出")), QStringLiteral("LogoutBtn"));
    for (Button* b : {_record_btn, _settings_btn, _logout_btn}) {
        b->set_variant(Variant::GHOST_BUTTON);
        b->set_focusable(false);
        _top->add(b, 0, Qt::AlignVCenter);
    }
    _box->add(_top, 0, Qt::Alignment());
    _banner = new HallBanner;
    _box->add(_banner, 0, Qt::Alignment());

    // The games, scrolling when they do not fit; the failure text and retry right under them,
    // so that with no cards they stand where the cards would.
    _scroll = named(new ScrollBox, QStringLiteral("GamesScroll"));
    _scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    BoxContainer* content = _scroll->content();
    content->set_margins(0, 6, 0, 12);
    content->set_spacing(16);
    _games = new CardGrid;
    content->add(_games, 0, Qt::AlignHCenter | Qt::AlignTop);
    _tip = named(new Label, QStringLiteral("Tip"));
    UIStyle::font(_tip, Palette::FONT_BOLD, 18);
    UIStyle::font_color(_tip, Qt::white);
    soft_shadow(_tip);
    content->add(_tip, 0, Qt::AlignHCenter);
    _retry = named(new Button(QStringLiteral("重  试")), QStringLiteral("Retry"));
    _retry->set_variant(Variant::PRIMARY_BUTTON);
    _retry->set_focusable(false);
    _retry->setMinimumSize(140, 46);
    _retry->hide();
    content->add(_retry, 0, Qt::AlignHCenter);
    Nodes::keep_width(content->box_layout());
    _box->add(_scroll, 1, Qt::Alignment());
    build_panels();
}

void HallScene::build_panels() {
    // The zero width keeps these hidden keys from claiming their own width in the header's row.
    for (Button* b : {_record_btn, _settings_btn, _logout_btn}) {
        b->hide();
        b->setMaximumWidth(0);
    }
    // Added to the column after the scroll box, so the dock stands at the foot. The wallet card
    // and the settings are children of the scene itself, made after the column, so they lie over
    // it and take no room in its layout.
    _dock = new HallDock;
    _box->add(_dock, 0, Qt::AlignHCenter);
    _wallet = new WalletCard(this);
    _settings = new SettingsOverlay(this);
    _settings->set_sound(UserFiles::setting(SFX_KEY, true).toBool());

    connect(_balance, &Button::clicked, this, &HallScene::open_wallet);
    connect(_wallet, &WalletCard::page_chosen, this, &HallScene::enter_wallet);
    connect(_settings_btn, &Button::clicked, this, &HallScene::open_settings);
    connect(_record_btn, &Button::clicked, this, [] { SceneFade::change(UI::instance().host(), RECORDS_PATH); });
    connect(_logout_btn, &Button::clicked, this, [this] { sign_out(); });
    connect(_settings, &SettingsOverlay::logout_requested, this, [this] { sign_out(); });
    // The overlay goes before the dialog opens, so closing the dialog leads back to the bare hall.
    connect(_settings, &SettingsOverlay::bind_requested, this, [this] {
        _settings->hide();
        open_bind_dialog();
    });
    connect(_settings, &SettingsOverlay::sound_toggled, this, &HallScene::toggle_sound);
    // The wallet key opens the card over the hall, where a page is then chosen; the VIP key skips
    // the card and goes straight to that page of the wallet scene.
    connect(_dock, &HallDock::chosen, this, [this](HallDock::Entry e) {
        switch (e) {
        case HallDock::Entry::RECORDS: SceneFade::change(UI::instance().host(), RECORDS_PATH); break;
        case HallDock::Entry::WALLET: open_wallet(); break;
        case HallDock::Entry::VIP: enter_wallet(QStringLiteral("vip")); break;
        case HallDock::Entry::SETTINGS: open_settings(); break;
        }
    });
}

void HallScene::start() {
    // The screens of the main road load while the hall is shown.
    QPointer<HallScene> self(this);
    // The callback runs later, when the scene may have been deleted or left, so it tests the
    // guarded pointer before asking is_shown().
    Clock::instance().defer([self] {
        if (self && self->is_shown()) SceneFade::warm_up(UI::instance().host());
    });
    Fx::fade_in(this);
    // Margins clear of the display's unsafe edges.
    SafeArea::apply(_margin);
    EventBus& bus = EventBus::instance();
    // These connections have the scene as their context, so they end with it. The tasks returned
    // by the request methods are dropped here and below: a QCoro task starts at once and runs on
    // without its handle.
    connect(&bus, &EventBus::room_updated, this, [this] { enter_table_if_in_room(); });
    connect(&bus, &EventBus::wallet_changed, this, &HallScene::refresh_balance);
    connect(&bus, &EventBus::resumed, this, [this] { request_profile(); });
    // The text and the button go before the request starts, so the old failure does not stay on
    // screen and the button cannot be pressed again while the answer is awaited. A new failure
    // brings both back.
    connect(_retry, &Button::clicked, this, [this] {
        _tip->set_text(QString());
        _retry->hide();
        request_game_list();
    });
    Fx::press(_retry);
    Fx::press(_balance);
    // The guest tip, once per process.
    Session& session = Session::instance();
    if (session.is_guest() && !session.cache.guest_tip_shown()) {
        session.cache.mark_guest_tip_shown();
        UI::instance().toast(QStringLiteral("游客号只记在这台设备上，到「设置」里设置账号密码，换设备也能登录"),
                             QStringLiteral("info"));
    }
    // A plain ring to begin with, because draw_profile() returns without setting one when nothing
    // is known yet.
    _avatar->add_style_override(ThemeKey::PANEL, avatar_box(false));
    apply_layout();
    // What is known already.
    draw_profile();
    // Cards from an earlier visit appear before the server answers. No banner list is passed here,
    // so the banners wait for the reply to the list request.
    if (session.cache.has(SessionCache::GAME_LIST_CACHE)) draw_list(session.cache.game_list_cache());
    run_start();
}

// Runs the opening steps one after another: profile, optional GM command, game list, then the
// table or the automation. A failed request does not break the chain, since each step reports its
// own failure and returns normally; only the scene's end or replacement stops it.
QCoro::Task<> HallScene::run_start() {
    QPointer<HallScene> self(this);
    auto profile = request_profile();
    co_await std::move(profile);
    if (!self || !is_shown()) co_return;
    const QStringList gm = Autopilot::auto_gm().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A GM command needs at least two words; with fewer, nothing is sent.
    if (gm.size() >= 2) {
        auto sending = send_gm(gm);
        co_await std::move(sending);
        if (!self || !is_shown()) co_return;
    }
    auto list = request_game_list();
    co_await std::move(list);
    if (!self || !is_shown()) co_return;
    // Comes before the automation, which could otherwise start a change to a different scene while
    // a room is waiting.
    if (Session::instance().in_room()) {
        SceneFade::change(UI::instance().host(), TABLE_PATH);
        co_return;
    }
    run_automation();
}

// Follows the first command line switch that applies and then ends: the wallet comes before
// records and replay, and those before entering a game. So with both --auto-wallet and
// --auto-record given, only the wallet is opened.
QCoro::Task<> HallScene::run_automation() {
    QPointer<HallScene> self(this);
    Autopilot::arm(this, QStringLiteral("hall"));
    const QString wallet = Autopilot::arg(QStringLiteral("--auto-wallet"));
    // A coroutine lambda reads its captures from the lambda object, not from its own frame. The
    // object must therefore outlive the wait, which it does here as a local of the outer coroutine
    // that awaits it.
    const auto after_delay = [this, self]() -> QCoro::Task<bool> {
        co_await Clock::instance().sleep(qint64(AUTO_DELAY * 1000));
        co_return self && is_shown();
    };
    if (!wallet.isEmpty()) {
        if (!co_await after_delay()) co_return;
        // A known page name enters the wallet scene directly. Any other value opens the card over
        // the hall and takes a shot of it 600 ms later.
        if (SessionCache::WALLET_PAGES.contains(wallet)) {
            enter_wallet(wallet);
            co_return;
        }
        open_wallet();
        co_await Clock::instance().sleep(600);
        if (!self || !is_shown()) co_return;
        Autopilot::shot(this, QStringLiteral("wallet-card"));
        co_return;
    }
    if (Autopilot::has(QStringLiteral("--auto-record")) || Autopilot::has(QStringLiteral("--auto-replay"))) {
        if (!co_await after_delay()) co_return;
        SceneFade::change(UI::instance().host(), RECORDS_PATH);
        co_return;
    }
    if (Autopilot::auto_enter_game() && !_games->empty()) {
        if (!co_await after_delay()) co_return;
        // Whatever its state: the automation goes in even where a person could not.
        if (auto* first = qobject_cast<GameCard*>(_games->cards().first()))
            choose_game(first->game_id, first->game_name, first->player_counts);
    }
}

// The words are taken by value: a reference parameter could dangle once the coroutine is
// suspended.
QCoro::Task<> HallScene::send_gm(QStringList words) {
    QPointer<HallScene> self(this);
    Net& net = Net::instance();
    MessagePtr msg = net.new_message(Cmd::GM_REQ);
    auto* req = static_cast<ReqGM*>(msg.get());
    // The first two words become cmds and the rest params: "a b 5 6" gives cmds a and b, params 5
    // and 6.
    for (int i = 0; i < words.size(); ++i)
        (i < 2 ? req->add_cmds() : req->add_params())->assign(words[i].toStdString());
    auto asking = net.request(Cmd::GM_REQ, msg.get());
    auto resp = message_cast<RespGM>(co_await std::move(asking));
    if (!self || !is_shown()) co_return;
    if (!resp || resp->ret() != SUCCESS) {
        UI::instance().toast(QStringLiteral("GM 命令失败"), QStringLiteral("warn"));
        co_return;
    }
    qInfo().noquote() << QStringLiteral("[gm] %1").arg(QString::fromStdString(resp->output()));
    UI::instance().toast(QStringLiteral("GM 已执行"), QStringLiteral("ok"));
    // The command may have changed what the header shows, so the profile is fetched again.
    // run_start() waits for this too before it asks for the list.
    auto again = request_profile();
    co_await std::move(again);
}

// Fetches the profile into Session and redraws the header. On a missing or refused reply the old
// values stay as they are and only a toast appears. The message is a local of the coroutine, so it
// lives until the answer is in.
QCoro::Task<> HallScene::request_profile() {
    QPointer<HallScene> self(this);
    Net& net = Net::instance();
    const MessagePtr req = net.new_message(Cmd::USER_INFO_REQ);
    auto asking = net.request(Cmd::USER_INFO_REQ, req.get());
    auto resp = message_cast<RespUserInfo>(co_await std::move(asking));
    if (!self || !is_shown()) co_return;
    if (!resp || resp->ret() != SUCCESS) {
        UI::instance().toast(QStringLiteral("拉取资料失败，稍后再试"), QStringLiteral("warn"));
        co_return;
    }
    Session& s = Session::instance();
    s.nickname = QString::fromStdString(resp->nickname());
    s.vip_until_ms = resp->vip_until_ms();
    s.available_micro = resp->available_micro();
    s.frozen_micro = resp->frozen_micro();
    s.total_matches = resp->total_matches();
    s.total_wins = resp->total_wins();
    // Marked before drawing: draw_profile() returns early for an empty nickname unless the profile
    // counts as loaded.
    s.cache.mark_profile_loaded();
    draw_profile();
}

QCoro::Task<> HallScene::request_game_list() {
    QPointer<HallScene> self(this);
    Net& net = Net::instance();
    const MessagePtr req = net.new_message(Cmd::GAME_LIST_REQ);
    auto asking = net.request(Cmd::GAME_LIST_REQ, req.get());
    auto resp = message_cast<RespGameList>(co_await std::move(asking));
    if (!self || !is_shown()) co_return;
    // No usable reply and a refusal by the server get different texts; only the refusal has a code
    // to explain.
    if (!resp) {
        show_list_failure(QStringLiteral("拉游戏列表失败（网络超时或断线）"));
        co_return;
    }
    if (resp->ret() != SUCCESS) {
        show_list_failure(QStringLiteral("拉游戏列表失败：%1").arg(RetText::of(resp->ret())));
        co_return;
    }
    const QList<GameInfo> games = GameList::sorted(resp->games());
    Session::instance().cache.set_game_list_cache(games);
    QStringList banners;
    for (const std::string& b : resp->banners()) banners << QString::fromStdString(b);
    draw_list(games, banners);
}

void HallScene::show_list_failure(const QString& text) {
    // Cards on screen stay as they are.
    if (!_games->empty()) return;
    _tip->set_text(text);
    _retry->show();
}

// Shows a game list, from the cache or fresh from the server. Cards are rebuilt only if the
// signature differs from the one on screen, so a reply that matches the cached list leaves them
// untouched. Five games make six cards, as the coming-soon card follows them; an empty list makes
// none and shows a text instead.
void HallScene::draw_list(const QList<GameInfo>& games, const QStringList& banners) {
    take_banners(banners);
    const auto log_line = [&games] {
        qInfo().noquote() << QStringLiteral("[hall] games=%1 first=%2")
                                 .arg(games.size())
                                 .arg(games.isEmpty() ? QString() : QString::fromStdString(games.first().name()));
    };
    const QByteArray sig = GameList::signature(games);
    // An empty grid never takes this shortcut, so a repeated empty list still goes on to set its
    // text, which a press on retry has cleared.
    if (sig == _games_sig && !_games->empty()) {
        log_line();
        return;
    }
    _games_sig = sig;
    _games->clear();
    _tip->set_text(QString());
    _retry->hide();
    Session::instance().cache.set_game_names(GameList::names(games));
    for (const GameInfo& g : games) {
        auto* card = new GameCard;
        _games->add_card(card);
        card->setup(g);
        connect(card, &GameCard::chosen, this, &HallScene::choose_game);
    }
    if (!games.isEmpty()) _games->add_card(new ComingSoonCard);
    apply_layout();
    if (games.isEmpty()) _tip->set_text(QStringLiteral("暂无可玩的游戏"));
    log_line();
}

// Fills the header from Session. It does nothing until a profile has been loaded or a nickname is
// known, so the header does not show a made-up name too early.
void HallScene::draw_profile() {
    Session& s = Session::instance();
    if (!s.cache.profile_loaded() && s.nickname.isEmpty()) return;
    // Without a nickname the name ends in the last four digits of the user id, not padded: 1234567
    // gives 玩家4567, and 120034 gives 玩家34.
    const QString name = s.nickname.isEmpty() ? QStringLiteral("玩家%1").arg(s.user_id % 10000) : s.nickname;
    _nick->set_full_text(name);
    _avatar_text->set_text(AvatarText::of(name));
    refresh_balance();
    const bool vip = s.is_vip();
    _avatar->add_style_override(ThemeKey::PANEL, avatar_box(vip));
    _crown->setVisible(vip);
}

// Keeps the header and the wallet card on the same figures. The header shows only the available
// amount; the card is given the frozen one as well.
void HallScene::refresh_balance() {
    const Session& s = Session::instance();
    _balance->set_text(Money::fmt(s.available_micro));
    _wallet->set_balance(s.available_micro, s.frozen_micro);
}

// Accepts the first list of URLs that is not empty and ignores later ones for the life of this
// scene. The flag is set before the fetch, so a second reply arriving during it cannot start
// another fetch or another rotation.
void HallScene::take_banners(const QStringList& urls) {
    if (urls.isEmpty() || _banners_taken) return;
    _banners_taken = true;
    // The URLs joined by line breaks identify the cached images, so the same URLs in a different
    // order count as a new list.
    const QString key = urls.join(QLatin1Char('\n'));
    SessionCache& cache = Session::instance().cache;
    const SessionCache::BannerCache cached = cache.banner_cache();
    if (cache.has(SessionCache::BANNER_CACHE) && cached.key == key) {
        start_banners(cached.textures, false);
        return;
    }
    fetch_banners(urls);
}

QCoro::Task<> HallScene::fetch_banners(QStringList urls) {
    QPointer<HallScene> self(this);
    // The fetch outlives the hall that asked for it, but not the session.
    QPointer<Session> session(&Session::instance());
    auto loading = BannerLoader::load(urls);
    const QList<QImage> images = co_await std::move(loading);
    // The images go into the cache before the scene is tested, so the download still serves the
    // next visit if the player has left the hall. The session has its own pointer because it is
    // needed even when the scene is gone.
    if (!session) co_return;
    // Cached also when none decoded: the same list is not fetched again in this process.
    session->cache.set_banner_cache({urls.join(QLatin1Char('\n')), images});
    if (!self || !is_shown()) co_return;
    start_banners(images, true);
}

// With no images the placeholder stays, and a single image is shown without rotation. Cached
// images appear at once, while fetched ones fade in over the placeholder that has been on screen
// during the wait.
void HallScene::start_banners(const QList<QImage>& images, bool fade) {
    if (images.isEmpty()) return;
    _banner->set_images(images);
    _banner->show_banner(0, fade);
    if (images.size() > 1) rotate_banners();
}

// Turns the banners until the scene is gone or no longer shown. It is started only for two or more
// images, so the count is never zero in the remainder. With three images the index runs 0, 1, 2,
// and then (2 + 1) % 3 brings it back to 0.
QCoro::Task<> HallScene::rotate_banners() {
    QPointer<HallScene> self(this);
    for (;;) {
        co_await Clock::instance().sleep(qint64(BANNER_SEC * 1000));
        if (!self || !is_shown()) co_return;
        _banner->show_banner((_banner->index() + 1) % _banner->count(), true);
    }
}

void HallScene::open_wallet() {
    refresh_balance();
    _wallet->show();
}

// The page goes into the session's cache, which outlives this scene, and must be set before the
// change starts.
void HallScene::enter_wallet(const QString& page) {
    _wallet->hide();
    Session::instance().cache.set_wallet_page(page);
    SceneFade::change(UI::instance().host(), WALLET_PATH);
}

// Filled at each opening, because the account shown can change while the hall is up, for instance
// through the bind dialog.
void HallScene::open_settings() {
    const Session& s = Session::instance();
    _settings->fill(s.is_guest(), s.account, AppConfig::server_url(), QCoreApplication::applicationVersion());
    _settings->show();
}

void HallScene::toggle_sound(bool on) {
    // Not checked: the switch and the sound follow the press even when the file cannot be saved.
    (void)UserFiles::set_setting(SFX_KEY, on);
    Sfx::set_enabled(on);
}

// Asks first, then logs out. A refusal, or a scene that has gone or been left during the question,
// ends it without logging out. Nothing after the logout touches the scene, so no further test
// follows.
QCoro::Task<> HallScene::sign_out() {
    QPointer<HallScene> self(this);
    auto asking = UI::instance().confirm(QStringLiteral("退出登录"), QStringLiteral("退出后需要重新登录，确定退出吗？"),
                                         QStringLiteral("退 出"), QStringLiteral("再玩玩"));
    const bool ok = co_await std::move(asking);
    if (!self || !is_shown() || !ok) co_return;
    Session& session = Session::instance();
    auto leaving = UI::instance().track([&session] { return session.logout(); });
    co_await std::move(leaving);
}

// Closes one layer per call, the bind dialog first, then the wallet card, then the settings. True
// means the step back was used up here; false means nothing was open.
bool HallScene::go_back() {
    if (auto* dialog = Nodes::find<BindAccountDialog>(this, QStringLiteral("BindAccountDialog"))) {
        dialog->close();
        return true;
    }
    if (_wallet->isVisible()) {
        _wallet->hide();
        return true;
    }
    if (_settings->isVisible()) {
        _settings->hide();
        return true;
    }
    return false;
}

// Reached from a press on a card and from the automation. The choice is left in the session's
// cache before the scene changes, since this scene does not last to hand it over.
void HallScene::choose_game(const QString& game_id, const QString& name, const QList<int>& player_counts) {
    SessionCache& cache = Session::instance().cache;
    cache.set_game_id(game_id);
    cache.set_game_name(name);
    cache.set_player_counts(player_counts);
    SceneFade::change(UI::instance().host(), GAME_LOBBY_PATH);
}

// The room signal can still arrive when this scene exists but is no longer shown; without the test
// it would start a change from behind another screen.
void HallScene::enter_table_if_in_room() {
    if (is_shown() && Session::instance().in_room()) SceneFade::change(UI::instance().host(), TABLE_PATH);
}

// The dialog is a child of the scene, and go_back() finds it there by its object name. The account
// is read when the signal fires, so the toast shows the one the session holds then.
BindAccountDialog* HallScene::open_bind_dialog() {
    auto* dialog = new BindAccountDialog(this);
    connect(dialog, &BindAccountDialog::bound, this, [] {
        UI::instance().toast(
            QStringLiteral("已设置账号 %1，以后用它和密码登录").arg(Session::instance().account), QStringLiteral("ok"));
    });
    return dialog;
}

// Returns the first view of the scene that is a Stage, or null when the item is in no scene or no
// such view exists. Callers must allow for null.
Stage* HallScene::stage() const {
    if (!scene()) return nullptr;
    for (QGraphicsView* v : scene()->views())
        if (auto* s = qobject_cast<Stage*>(v)) return s;
    return nullptr;
}

QVariant HallScene::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSceneHasChanged) {
        // Drops the old stage's connection first; otherwise coming back to the same stage would
        // run apply_layout() twice for each resize.
        if (_stage) disconnect(_stage, nullptr, this, nullptr);
        _stage = stage();
        if (_stage) connect(_stage, &Stage::resized, this, &HallScene::apply_layout);
        apply_layout();
    }
    return Screen::itemChange(change, value);
}

// Puts all sizes that depend on the window in place. It runs at start, on each resize, on a change
// of scene and after new cards, so it sets both sides of every choice and does not rely on the
// previous state.
void HallScene::apply_layout() {
    if (!_games) return;
    const Stage* st = stage();
    // The UI decides the orientation if it exists, then the stage; with neither, the layout is
    // landscape.
    const bool portrait = UI::find() ? UI::find()->is_portrait() : st && st->is_portrait();
    const QSize window = st ? st->viewport()->size() : QSize(1280, 720);
    // 1280 by 720 gives about 1.78 and so three columns in landscape; 1024 by 768 gives 1.33 and
    // two. A height of zero would divide by zero, so 16:9 stands in.
    const double aspect = window.height() > 0 ? double(window.width()) / window.height() : 16.0 / 9.0;
    const HallLayout::Shape shape = HallLayout::of(portrait, aspect);
    _games->set_columns(shape.columns);
    _games->set_fill(shape.cards_fill);
    auto* content = _scroll->content()->box_layout();
    // Without a horizontal alignment the layout stretches the grid over the full width, which
    // cards that fill need; otherwise the grid keeps its own width and is centred.
    content->setAlignment(_games, shape.cards_fill ? Qt::AlignTop : Qt::AlignHCenter | Qt::AlignTop);
    _games->setSizePolicy(shape.cards_fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    UIStyle::font(_nick, Palette::FONT_BOLD, shape.nick_size);
    _nick->set_clip(shape.nick_clip);
    // A hidden item still takes its share of a graphics layout: give it none.
    _top_spring->setVisible(shape.top_spring);
    _top_spring->setMaximumWidth(shape.top_spring ? QWIDGETSIZE_MAX : 0);
    // Exactly one of the two gets the spare width: the spacer in landscape, the name in portrait.
    _top->box_layout()->setStretchFactor(_top_spring, shape.top_spring ? 1 : 0);
    _top->box_layout()->setStretchFactor(_nick, shape.nick_clip ? 1 : 0);
    _banner->set_portrait(portrait);
    _banner->setMinimumHeight(portrait ? 120 : 150);
    _banner->setMaximumHeight(portrait ? 120 : 150);
    _dock->set_portrait(portrait);
    _box->box_layout()->setAlignment(_dock, portrait ? Qt::Alignment() : Qt::AlignHCenter);
    _settings->set_portrait(portrait);
    // The scene's own width is still zero before it is first laid out, so the window's width is
    // used until then.
    _wallet->set_portrait(portrait, size().width() > 0 ? size().width() : window.width());
    _scroll->refresh();
}

