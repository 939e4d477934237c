/*
 * Builds the sign-in screen and takes the player from it to the hall. A click or Enter leads
 * through the form check to a coroutine that connects, sends the request, and then either fades to
 * the hall or reports the failure. Guest play follows the same path without the form, and
 * --auto-login starts by itself once the connection is up. The flag _submitting keeps the form and
 * guest attempts from overlapping. The screen can go away during a wait, so the coroutines hold a
 * QPointer to it and test that, together with is_shown(), before they touch it again.
 */
#include "scenes/boot/boot_scene.h"

#include "core/app_config.h"
#include "core/autopilot.h"
#include "core/ret_text.h"
#include "core/session.h"
#include "core/user_files.h"
#include "mahjong.pb.h"
#include "net/net.h"
#include "scenes/boot/login_form.h"
#include "scenes/boot/status_dot.h"
#include "scenes/common/busy_hold.h"
#include "stage/box_container.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"
#include "stage/nodes.h"
#include "stage/panel_container.h"
#include "stage/theme_keys.h"
#include "ui/controls/fx.h"
#include "ui/controls/hall_backdrop.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"
#include "ui/theme/ui_style.h"
#include "ui/theme/variants.h"

#include <QGraphicsScene>
#include <QLineEdit>
#include <QPainter>
#include <QtDebug>

#include <optional>

using namespace mahjong;
using Nodes::named;

namespace {

const QString HALL_PATH = QStringLiteral("scenes/lobby/hall");
const QString ACCOUNT_FLAG = QStringLiteral("--account");
const QString CONNECT_FAILED_TOAST = QStringLiteral("连不上服务器，检查网络后再试");
constexpr qreal CARD_WIDTH = 440;

// --account as given: nullopt when absent, "" for the bare flag. The first such argument decides.
std::optional<QString> account_flag() {
    // The equals sign belongs to the prefix, so --accounts=x does not match. --account=ann gives
    // "ann", and --account= gives an empty text like the bare flag.
    const QString prefix = ACCOUNT_FLAG + QLatin1Char('=');
    for (const QString& a : AppConfig::user_args()) {
        if (a == ACCOUNT_FLAG) return QString();
        if (a.startsWith(prefix)) return a.mid(prefix.size());
    }
    return std::nullopt;
}

bool auto_login_flag() { return AppConfig::user_args().contains(QStringLiteral("--auto-login")); }

LineEdit* field(const QString& name, const QString& placeholder, bool masked) {
    auto* e = named(new LineEdit, name);
    e->set_placeholder(placeholder);
    if (masked) e->editor()->setEchoMode(QLineEdit::Password);
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    e->setMinimumHeight(48);
    return e;
}

// Put in the card before it is dressed, so that its text is measured once the layout asks.
Button* wide_button(PanelContainer* card, const QString& name, const QString& text, const QString& variant) {
    auto* b = named(new Button(text), name);
    card->add(b, 0, Qt::AlignLeft);
    b->set_variant(variant);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(variant == Variant::GHOST_BUTTON ? 36 : 50);
    return b;
}

}  // namespace

BootScene::BootScene(QGraphicsItem* parent) : Screen(parent) {
    set_theme(Themes::hall());
    set_fill_parent(true);
    build();
}

BootScene::~BootScene() = default;

void BootScene::build() {
    Fx::fade_in(this);
    new HallBackdrop(this);
    // The program's first text: the backdrop needed no fonts, and the system's font
    // configuration was read meanwhile.
    Themes::install_fonts();

    auto* column = new BoxContainer(Qt::Vertical, this);
    Nodes::fill_parent(column);
    Nodes::keep_width(column->box_layout());
    column->set_spacing(14);
    // This stretch and the equal one after the card share the spare height, which centres the
    // content vertically.
    column->add_stretch(1);

    // Brand title and subtitle, put in the column before they are dressed: a label outside a
    // layout measures its text at every override, and the title face would first be set up at
    // the default size for nothing.
    _title = named(new Label(BRAND), QStringLiteral("Title"));
    column->add(_title, 0, Qt::AlignHCenter);
    _sub = named(new Label(SUBTITLE), QStringLiteral("Sub"));
    column->add(_sub, 0, Qt::AlignHCenter);
    // The sizes 72 and 20 appear again in layout_for_window(), which sets them anew on every
    // geometry change, so change both places together.
    UIStyle::font(_title, Palette::FONT_TITLE, 72);
    UIStyle::font_color(_title, Qt::white);
    _title->add_color_override(ThemeKey::FONT_OUTLINE_COLOR, HallPalette::ORANGE_DARK);
    _title->add_constant_override(ThemeKey::OUTLINE_SIZE, 14);
    _title->add_color_override(ThemeKey::FONT_SHADOW_COLOR,
                               Colors::at_alpha(HallPalette::SHADOW, 0.35));
    _title->add_constant_override(ThemeKey::SHADOW_OFFSET_X, 0);
    _title->add_constant_override(ThemeKey::SHADOW_OFFSET_Y, 5);
    UIStyle::font(_sub, Palette::FONT_BOLD, 20);
    UIStyle::font_color(_sub, Colors::at_alpha(Qt::white, 0.92));
    _sub->add_color_override(ThemeKey::FONT_SHADOW_COLOR,
                             Colors::at_alpha(HallPalette::TEXT, 0.35));

    // The form: fields, buttons and the connection line.
    _card = named(new PanelContainer, QStringLiteral("Card"));
    _card->set_variant(Variant::CARD);
    _card->set_spacing(12);
    _card->setMinimumWidth(CARD_WIDTH);
    _card->setMaximumWidth(CARD_WIDTH);
    _fields[LoginForm::ACCOUNT] = field(QStringLiteral("Account"), QStringLiteral("账号：4~20 位小写字母、数字或下划线"), false);
    _fields[LoginForm::PASSWORD] = field(QStringLiteral("Password"), QStringLiteral("密码：6~32 位"), true);
    _fields[LoginForm::NICK] = field(QStringLiteral("Nick"), QStringLiteral("昵称：选填，最多 12 个字"), false);
    _card->add(_fields[LoginForm::ACCOUNT], 0, Qt::AlignLeft);
    _card->add(_fields[LoginForm::PASSWORD], 0, Qt::AlignLeft);
    _nick_box = named(new BoxContainer(Qt::Vertical), QStringLiteral("NickBox"));
    _nick_box->add(_fields[LoginForm::NICK], 0, Qt::AlignLeft);
    _nick_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _card->add(_nick_box, 0, Qt::AlignLeft);
    // The nickname is for registering only; toggle_mode() shows the box.
    _nick_box->hide();

    _login_btn = wide_button(_card, QStringLiteral("LoginButton"), QStringLiteral("登 录"),
                             Variant::PRIMARY_BUTTON);
    _guest_btn = wide_button(_card, QStringLiteral("GuestButton"), QStringLiteral("游客试玩"),
                             Variant::SECONDARY_BUTTON);
    _switch_btn = wide_button(_card, QStringLiteral("SwitchBtn"), QStringLiteral("没有账号？注册"),
                              Variant::GHOST_BUTTON);
    for (Button* b : {_login_btn, _guest_btn, _switch_btn}) b->set_focusable(false);

    auto* line = new BoxContainer(Qt::Horizontal);
    line->set_spacing(8);
    _dot = named(new StatusDot, QStringLiteral("Dot"));
    line->add(_dot, 0, Qt::AlignVCenter);
    _status = named(new Label, QStringLiteral("StatusText"));
    line->add(_status, 0, Qt::AlignVCenter);
    _status->set_variant(Variant::SUBTLE_LABEL);
    _status->add_font_size_override(14);
    _card->add(line, 0, Qt::AlignHCenter);
    column->add(_card, 0, Qt::AlignHCenter);
    column->add_stretch(1);

    // Buttons, with the press feedback on the two that act.
    connect(_login_btn, &Button::clicked, this, &BootScene::submit);
    connect(_guest_btn, &Button::clicked, this, &BootScene::start_guest);
    connect(_switch_btn, &Button::clicked, this, &BootScene::toggle_mode);
    Fx::press(_login_btn);
    Fx::press(_guest_btn);

    // Enter in a field.
    for (int f = LoginForm::ACCOUNT; f <= LoginForm::NICK; ++f)
        connect(_fields[f], &LineEdit::submitted, this, [this, f] { on_enter(f); });

    // The account: --account's value, else the last one stored.
    const std::optional<QString> flag = account_flag();
    // A bare --account, or one with an empty value, also falls back to the stored name.
    _fields[LoginForm::ACCOUNT]->set_text(flag && !flag->isEmpty()
                                              ? *flag
                                              : UserFiles::setting(ACCOUNT_KEY, QString()).toString());

    // The connection line follows the connection.
    Net& net = Net::instance();
    // Connected before connect_to() below, so that the line sees the changes which that call
    // brings about.
    connect(&net, &Net::state_changed, this, &BootScene::on_net_state);

    // --auto-login connects at once.
    if (auto_login_flag() && net.state() == Net::DISCONNECTED) net.connect_to(AppConfig::server_url());
    // The signal reports changes only, so the present state is shown by hand. If the connection is
    // already up, this call is also what starts the automatic sign-in.
    on_net_state(net.state());

    Autopilot::arm(this, QStringLiteral("boot"), 1.5);

    // Connected last, when the card and the titles that the handler changes exist.
    connect(this, &QGraphicsWidget::geometryChanged, this, &BootScene::layout_for_window);
}

void BootScene::layout_for_window() {
    // Leaves 16 units on each side of a narrow window: a width of 400 gives a card of 368, and
    // from 472 up the card has its full 440.
    const qreal w = std::min(CARD_WIDTH, size().width() - 32);
    // A screen that has no size yet would give a negative width; the card then keeps the one it
    // was built with.
    if (w <= 0) return;
    _card->setMinimumWidth(w);
    _card->setMaximumWidth(w);
    // A narrow window gets a smaller brand title.
    UIStyle::font(_title, Palette::FONT_TITLE, size().width() < 700 ? 56 : 72);
    UIStyle::font(_sub, Palette::FONT_BOLD, size().width() < 700 ? 17 : 20);
}


// Switches between signing in and registering. The fields keep what was typed, even a nickname
// that is now hidden; run_submit() uses it only when registering.
void BootScene::toggle_mode() {
    _register_mode = !_register_mode;
    _nick_box->setVisible(_register_mode);
    _login_btn->set_text(_register_mode ? QStringLiteral("注册并登录") : QStringLiteral("登 录"));
    _switch_btn->set_text(_register_mode ? QStringLiteral("已有账号？登录") : QStringLiteral("没有账号？注册"));
    Autopilot::arm(this, _register_mode ? QStringLiteral("register") : QStringLiteral("login"), 1.2);
}

void BootScene::on_enter(int from) {
    const LoginForm::Texts texts{_fields[0]->text(), _fields[1]->text(), _fields[2]->text()};
    // The answer is either SUBMIT or the index of the field that gets the focus next, so the order
    // of _fields must match LoginForm's numbering.
    const int target = LoginForm::enter_target(LoginForm::Field(from), texts, _register_mode);
    if (target == LoginForm::SUBMIT) submit();
    else focus_field(_fields[target]);
}

void BootScene::focus_field(LineEdit* f) {
    // The scene item takes the focus first, then the line editor that it holds.
    f->setFocus(Qt::OtherFocusReason);
    f->editor()->setFocus(Qt::OtherFocusReason);
}

void BootScene::release_focus() {
    for (LineEdit* f : _fields) f->editor()->clearFocus();
    // The screen may be in no scene, and then there is no focus item to clear.
    if (scene()) scene()->setFocusItem(nullptr);
}

void BootScene::submit() {
    // Shared with start_guest(), so neither can start while the other's attempt runs. A QCoro task
    // runs at once up to its first wait, so _submitting is already set when submit() returns.
    if (_submitting) return;
    release_focus();
    const LoginForm::Texts texts{_fields[0]->text(), _fields[1]->text(), _fields[2]->text()};
    const int code = LoginForm::check(texts, _register_mode);
    if (code != SUCCESS) {
        UI::instance().toast(RetText::of(code), QStringLiteral("warn"));
        return;
    }
    // The account and nickname lose their surrounding blanks, while the password goes on exactly
    // as typed. The returned task is not kept; the coroutine runs on without it.
    run_submit(texts.account.trimmed(), texts.password, texts.nick.trimmed(), _register_mode);
}

void BootScene::connection_failed() {
    // The red line stays until the next state change, when on_net_state() replaces it.
    show_line(Line::FAILED);
    UI::instance().toast(CONNECT_FAILED_TOAST, QStringLiteral("warn"));
    _submitting = false;
}

// The texts are taken by value because they must live in the coroutine's own frame: the caller's
// copies are gone after the first wait.
QCoro::Task<> BootScene::run_submit(QString account, QString password, QString nick, bool reg) {
    QPointer<BootScene> self(this);
    _submitting = true;
    _busy_btn = _login_btn;
    BusyHold busy(_login_btn);

    auto connecting = connect_first(busy);
    // On false, connect_first() has either reported the failure or found the screen gone, so
    // nothing here may touch the screen any more.
    if (!co_await std::move(connecting)) co_return;
    Session& session = Session::instance();

    auto sending = UI::instance().track([&session, account, password, nick, reg] {
        return reg ? session.register_account(account, password, nick) : session.login(account, password);
    });
    const int ret = co_await std::move(sending);
    // An answer that arrives after the screen was destroyed or left is dropped without a toast or
    // a scene change.
    if (!self || !is_shown()) co_return;
    // The button and the flag are freed before the result is looked at, so the player can try
    // again after any failure.
    busy.release();
    _submitting = false;

    if (ret != SUCCESS) {
        UI::instance().toast(
            QStringLiteral("%1失败：%2").arg(reg ? QStringLiteral("注册") : QStringLiteral("登录"), RetText::of(ret)),
            QStringLiteral("warn"));
        // Only a refused sign-in empties the password and puts the cursor there. A failed
        // registration, or another error, leaves the form as it was.
        if (!reg && ret == LOGIN_FAILED) {
            _fields[LoginForm::PASSWORD]->set_text(QString());
            focus_field(_fields[LoginForm::PASSWORD]);
        }
        co_return;
    }
    // A run started with --account, bare or with a value, leaves the stored name alone.
    if (!account_flag()) UserFiles::set_setting(ACCOUNT_KEY, account);
    SceneFade::change(UI::instance().host(), HALL_PATH);
}

// The hold belongs to the caller's frame, which stays suspended until this task ends, so the
// reference remains valid. On success the hold and _submitting stay in force for the request that
// follows; on failure both are cleared here.
QCoro::Task<bool> BootScene::connect_first(BusyHold& busy) {
    QPointer<BootScene> self(this);
    auto connecting = Session::instance().ensure_connected();
    const bool connected = co_await std::move(connecting);
    if (!self || !is_shown()) co_return false;
    if (!connected) {
        busy.release();
        connection_failed();
    }
    co_return connected;
}

void BootScene::start_guest() {
    if (_submitting) return;
    run_guest();
}

// Signs in as a guest, in up to two attempts: if the first is refused, the player is asked whether
// to create a new guest account. The button stays busy and _submitting stays set while the
// question is open.
QCoro::Task<> BootScene::run_guest() {
    QPointer<BootScene> self(this);
    _submitting = true;
    _busy_btn = _guest_btn;
    BusyHold busy(_guest_btn);

    auto connecting = connect_first(busy);
    if (!co_await std::move(connecting)) co_return;
    Session& session = Session::instance();

    auto signing_in = UI::instance().track([&session] { return session.guest_login(); });
    int ret = co_await std::move(signing_in);
    if (!self || !is_shown()) co_return;

    // Other errors skip the question and go straight to the toast below.
    if (ret == LOGIN_FAILED) {
        auto asking = UI::instance().confirm(
            QStringLiteral("游客号登不上"),
            QStringLiteral("这台设备上记的游客号登录不了，可能已经设置过账号密码（请用账号密码登录）。\n要新建一个游客号吗？"),
            QStringLiteral("新建游客号"), QStringLiteral("取 消"));
        const bool fresh = co_await std::move(asking);
        if (!self || !is_shown()) co_return;
        // Declining is the player's own choice, so the screen becomes usable again without an
        // error message.
        if (!fresh) {
            busy.release();
            _submitting = false;
            co_return;
        }
        auto creating = UI::instance().track([&session] { return session.guest_login(true); });
        // This replaces the first result, so the code below judges and reports the second attempt
        // alone.
        ret = co_await std::move(creating);
        if (!self || !is_shown()) co_return;
    }

    busy.release();
    _submitting = false;
    if (ret != SUCCESS) {
        UI::instance().toast(QStringLiteral("游客登录失败：%1").arg(RetText::of(ret)), QStringLiteral("warn"));
        co_return;
    }
    // Unlike run_submit(), this path stores no account name, so the name kept for the form is
    // unchanged.
    SceneFade::change(UI::instance().host(), HALL_PATH);
}

// Runs for each state change and once directly from build().
void BootScene::on_net_state(int state) {
    switch (state) {
        case Net::CONNECTED: show_line(Line::CONNECTED); break;
        case Net::CONNECTING: show_line(Line::CONNECTING); break;
        default: show_line(Line::DISCONNECTED); break;
    }
    if (state == Net::CONNECTED && auto_login_flag() && !_auto_logged) {
        // Set before the call because the sign-in may itself reconnect: after a refusal it opens
        // the connection again, and the new CONNECTED would otherwise start a second sign-in
        // inside the first.
        _auto_logged = true;
        run_auto_login();
    }
}

void BootScene::show_line(Line line) {
    switch (line) {
        case Line::CONNECTED:
            _dot->set_light(HallPalette::GREEN, true);
            _status->set_text(QStringLiteral("已连接"));
            break;
        case Line::CONNECTING:
            _dot->set_light(HallPalette::ORANGE, true);
            _status->set_text(QStringLiteral("连接中…"));
            break;
        case Line::DISCONNECTED:
            _dot->set_light(Palette::DISABLED, false);
            _status->set_text(QStringLiteral("点登录时连接服务器"));
            break;
        // Not a state of the connection: only connection_failed() asks for this line, to tell a
        // failed attempt from a connection not yet tried.
        case Line::FAILED:
            _dot->set_light(HallPalette::RED, true);
            _status->set_text(QStringLiteral("连不上服务器"));
            break;
    }
}

// Signs in with the account and password from the start-up options and, if that is refused,
// registers the same pair. A new account is thus created on its first run and signed in to on
// later ones.
QCoro::Task<> BootScene::run_auto_login() {
    const QString account = Autopilot::arg(ACCOUNT_FLAG);
    const QString password = Autopilot::password();
    if (account.isEmpty() || password.isEmpty()) {
        qInfo().noquote() << QStringLiteral("[boot] --auto-login 需要 --account / --password");
        co_return;
    }
    QPointer<BootScene> self(this);
    Session& session = Session::instance();
    auto signing_in = UI::instance().track([&session, account, password] { return session.login(account, password); });
    int ret = co_await std::move(signing_in);
    if (!self || !is_shown()) co_return;
    if (ret == LOGIN_FAILED) {
        // A refused sign-in closes the connection: open it again before registering.
        auto registering = UI::instance().track([&session, account, password]() -> QCoro::Task<int> {
            auto connecting = session.ensure_connected();
            // A failed reconnection becomes an ordinary result code, so it ends in the same
            // warning as a refused registration.
            if (!co_await std::move(connecting)) co_return SYSTEM_ERROR;
            // The nickname is the account's first 12 characters, the limit that the form names:
            // player_number_01 becomes player_numbe.
            auto sending = session.register_account(account, password, account.left(12));
            co_return co_await std::move(sending);
        });
        ret = co_await std::move(registering);
        if (!self || !is_shown()) co_return;
    }
    if (ret != SUCCESS) {
        // Failures here go to the log only, with no toast, and the form stays as it is for signing
        // in by hand.
        qWarning().noquote() << QStringLiteral("[boot] 自动登录失败：%1").arg(RetText::of(ret));
        co_return;
    }
    SceneFade::change(UI::instance().host(), HALL_PATH);
}
