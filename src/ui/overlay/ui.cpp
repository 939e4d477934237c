/*
 * Lies over the screens and holds what can interrupt them: notices, blocked input, masks, the
 * confirm dialog and the back key. Tracked calls and button holds are counted apart, and input is
 * blocked while either has something left. Most children are built a little after construction, or
 * earlier when a getter asks, so code that must not force them tests the pointer instead. A
 * confirm caller waits as a coroutine on a shared record, which answer() fills and resumes.
 */
#include "ui/overlay/ui.h"

#include "core/clock.h"
#include "core/event_bus.h"
#include "core/session.h"
#include "platform/back_trap.h"
#include "platform/system_shell.h"
#include "stage/backdrop.h"
#include "stage/button.h"
#include "stage/frame_clock.h"
#include "stage/nodes.h"
#include "stage/stage.h"
#include "stage/theme_keys.h"
#include "ui/input/keyboard_lift.h"
#include "ui/input/touch_scroll.h"
#include "ui/input/web_text_focus.h"
#include "ui/overlay/confirm_card.h"
#include "ui/overlay/loading_pill.h"
#include "ui/overlay/reconnect_mask.h"
#include "ui/overlay/rotate_mask.h"
#include "ui/overlay/spinner.h"
#include "ui/overlay/toast_stack.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen.h"
#include "ui/screens/screen_host.h"
#include "ui/theme/themes.h"

#include <QVariantMap>

#include <algorithm>

namespace {

UI* g_ui = nullptr;

const QString BUSY_SPINNER = QStringLiteral("BusySpinner");
// The dynamic property on a busy button that keeps its own colour overrides until the spinner
// goes.
const char* const BUSY_SAVED = "busy_saved_colors";
// The text colours of the button's states, all made transparent while it is busy, so that hovering
// or pressing doesn't bring the label back under the spinner.
const QString BUSY_COLORS[] = {ThemeKey::FONT_COLOR, ThemeKey::FONT_HOVER_COLOR,
                               ThemeKey::FONT_PRESSED_COLOR, ThemeKey::FONT_FOCUS_COLOR,
                               ThemeKey::FONT_HOVER_PRESSED_COLOR};

// Finds the spinner by name among the button's children, so no separate record can go stale when a
// button is freed.
Spinner* busy_spinner_of(Button* button) {
    for (QGraphicsItem* child : button->childItems()) {
        if (auto* s = qobject_cast<Spinner*>(child->toGraphicsObject()); s && s->objectName() == BUSY_SPINNER)
            return s;
    }
    return nullptr;
}

}  // namespace

// Waits for one question. If the answer is already there the caller runs on without suspending;
// otherwise its handle is left in the record for answer() to resume. The shared pointer keeps the
// record alive meanwhile.
struct UI::ConfirmWait {
    std::shared_ptr<Pending> pending;
    bool await_ready() const noexcept { return pending->answer.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { pending->waiter = h; }
    bool await_resume() const noexcept { return pending->answer.value_or(false); }
};

UI::UI(FrameClock& frames, Stage& stage, ScreenHost& host, Session& session, EventBus& bus,
       std::unique_ptr<SystemShell> shell, std::unique_ptr<BackTrap> trap)
    : Control(stage.root()),
      _frames(frames),
      _stage(stage),
      _host(host),
      _session(session),
      _bus(bus),
      _shell(shell ? std::move(shell) : make_system_shell()),
      _trap(std::move(trap)) {
    Q_ASSERT(!g_ui);
    g_ui = this;
    setObjectName(QStringLiteral("UI"));
    setZValue(Z);
    set_fill_parent(true);
    // The overlay itself takes no press; only its shown children do.
    set_mouse_filter(MouseFilter::IGNORE);
    set_theme(Themes::dark());

    // Children in drawing order: each later one draws above and is pressed first.
    _catcher = new Control(this);
    _catcher->setObjectName(QStringLiteral("InputCatcher"));
    _catcher->set_fill_parent(true);
    _catcher->hide();
    _toasts = new ToastStack(this);
    _toasts->setZValue(Z_TOASTS);
    // Nothing of these shows on the first frame, and their texts cost a first paint several ms
    // of font set-up and measuring: they come one frame after it.
    _frames.defer([self = QPointer<UI>(this)] {
        // The overlay may be destroyed between the two steps, so each one checks again.
        if (self) self->_frames.defer([self] {
            if (self) self->build_overlays();
        });
    });

    attach_input_aids();
    if (_shell->is_web() && is_phone()) {
        if (!_trap) _trap = make_back_trap();
        _trap->arm([self = QPointer<UI>(this)] {
            if (self) self->go_back();
        });
    }
    _shell->set_back_handler([self = QPointer<UI>(this)] {
        if (self) self->go_back();
    });

    // Before any screen exists, so toasts and masks are fitted before a screen's own handler runs.
    connect(&_stage, &Stage::resized, this, &UI::fit_window);
    fit_window();

    connect(&_frames, &FrameClock::frame, this, &UI::on_frame);
    connect(this, &UI::_confirm_done, this, &UI::on_confirm_done);
    connect(&_bus, &EventBus::toast, this, [this](const QString& text, const QString& kind) { toast(text, kind); });
    connect(&_bus, &EventBus::resumed, this, [this] { toast(QStringLiteral("已重连"), QStringLiteral("ok")); });
}

void UI::build_overlays() {
    // The dialog's pointer marks the whole set as built. It is set before the fit_window() call at
    // the end, which can come back here through rotate_mask().
    if (_confirm) return;
    // In drawing order by their z: each higher one draws above and is pressed first.
    _pill = new LoadingPill(this);
    _pill->setZValue(Z_PILL);
    _reconnect = new ReconnectMask(this);
    _reconnect->set_fill_parent(true);
    _reconnect->setZValue(Z_RECONNECT);
    _rotate = new RotateMask(this);
    _rotate->set_fill_parent(true);
    _rotate->setZValue(Z_ROTATE);
    _confirm = new ConfirmCard(this);
    _confirm->set_fill_parent(true);
    _confirm->setZValue(Z_CONFIRM);
    // The dimmed snapshots show the screen, not the toasts or pill of the moment.
    _reconnect->backdrop()->set_cover(this);
    _confirm->backdrop()->set_cover(this);
    connect(_confirm, &ConfirmCard::answered, this, &UI::_confirm_done);
    connect(_reconnect, &ReconnectMask::retry_pressed, &_session, [s = &_session] { s->retry_now(); });
    connect(_reconnect, &ReconnectMask::login_pressed, &_session, [s = &_session] { s->sign_out(); });
    // The new pill has missed the earlier fits, and the rotate mask may already be due.
    fit_window();
}

// Like the three getters after it, builds the whole set on first use, so the result is never null;
// code that only wants to know whether the pill exists has to read the field.
LoadingPill* UI::loading_pill() const {
    const_cast<UI*>(this)->build_overlays();
    return _pill;
}
ReconnectMask* UI::reconnect_mask() const {
    const_cast<UI*>(this)->build_overlays();
    return _reconnect;
}
RotateMask* UI::rotate_mask() const {
    const_cast<UI*>(this)->build_overlays();
    return _rotate;
}
ConfirmCard* UI::confirm_card() const {
    const_cast<UI*>(this)->build_overlays();
    return _confirm;
}

UI::~UI() {
    // Callers still waiting on the dialog are left suspended: nothing is left to answer them.
    if (g_ui == this) g_ui = nullptr;
}

UI& UI::instance() {
    Q_ASSERT(g_ui);
    return *g_ui;
}

UI* UI::find() { return g_ui; }

void UI::attach_input_aids() {
    // They draw nothing and live with the window.
    _touch_scroll = TouchScroll::attach(_stage);
    if (is_phone()) _keyboard_lift = KeyboardLift::attach(_stage, _host, _shell->is_web());
    if (_shell->is_web() && _shell->has_touch_screen()) _web_text_focus = WebTextFocus::attach(_stage);
}

TouchScroll* UI::touch_scroll() const { return qobject_cast<TouchScroll*>(_touch_scroll.data()); }
KeyboardLift* UI::keyboard_lift() const { return qobject_cast<KeyboardLift*>(_keyboard_lift.data()); }
WebTextFocus* UI::web_text_focus() const { return qobject_cast<WebTextFocus*>(_web_text_focus.data()); }

// Toasts.

void UI::toast(const QString& text, const QString& kind) {
    if (text.trimmed().isEmpty()) return;
    _toasts->push(text, kind);
}

int UI::live_toasts() const { return _toasts->live(); }

// Busy tracking.

UI::BusyScope::BusyScope(UI* ui, Button* button) : _ui(ui), _button(button) {
    if (_ui) _ui->begin_call(button);
}

// Both pointers are guarded: with the overlay gone nothing is done, and a freed button arrives as
// null while the call is still counted off.
UI::BusyScope::~BusyScope() {
    if (_ui) _ui->end_call(_button.data());
}

void UI::begin_call(Button* button) {
    // Only the first of overlapping calls starts the pill's delay; the new token makes any timer
    // from an earlier busy spell void.
    if (_req_count == 0) {
        ++_loading_token;
        show_pill_later(_loading_token);
    }
    ++_req_count;
    update_catcher();
    if (button) spinner_on(button);
}

void UI::end_call(Button* button) {
    _req_count = std::max(0, _req_count - 1);
    if (button) spinner_off(button);
    // Reads the field, not the getter, so that a quick call doesn't build the overlays just to
    // hide the pill.
    if (_req_count == 0 && _pill) _pill->hide();
    update_catcher();
}

void UI::show_pill_later(int token) {
    Clock::instance().after(qint64(LOADING_DELAY * 1000), [self = QPointer<UI>(this), token] {
        // Say a call ends after 0.5 s and another starts at 0.6 s: the first timer fires at 0.8 s
        // with an old token and does nothing, and the pill is due at 1.4 s.
        if (self && token == self->_loading_token && self->_req_count > 0) self->loading_pill()->pop();
    });
}

void UI::button_busy(Button* button, bool on) {
    // Null equals null here, which is how the release of a freed button finds its hold.
    auto hold = std::find_if(_button_holds.begin(), _button_holds.end(),
                             [button](const ButtonHold& h) { return h.button.data() == button; });
    if (on) {
        if (hold == _button_holds.end())
            _button_holds.push_back({button, 1});
        else
            ++hold->count;
        if (button) spinner_on(button);
    } else {
        // The count drops only if a hold was found. On, on, off leaves a count of 1 and the
        // spinner in place; the next off erases the entry. The result is kept first because
        // erasing ends the iterator.
        const bool still_held = hold != _button_holds.end() && --hold->count > 0;
        if (hold != _button_holds.end() && !still_held) _button_holds.erase(hold);
        if (button && !still_held) spinner_off(button);
    }
    update_catcher();
}

void UI::update_catcher() {
    _catcher->setVisible(_req_count > 0 || !_button_holds.empty());
}

bool UI::input_blocked() const { return _catcher->isVisible(); }

void UI::spinner_on(Button* button) {
    // A second pass would save the transparent colours as the button's own and later give those
    // back.
    if (!button || busy_spinner_of(button)) return;
    auto* spinner = new Spinner(22, button);
    spinner->setObjectName(BUSY_SPINNER);
    // Read before the overrides below, or the dots would be transparent too.
    spinner->set_dot_color(button->theme_color(ThemeKey::FONT_COLOR));
    spinner->set_centred_in_parent(true);
    QVariantMap saved;
    for (const QString& name : BUSY_COLORS) {
        // Only colours set on the button itself are saved; for the others spinner_off() clears the
        // override, so the theme shows through again.
        if (auto c = button->color_override(name)) saved.insert(name, *c);
        button->add_color_override(name, Qt::transparent);
    }
    button->setProperty(BUSY_SAVED, saved);
}

void UI::spinner_off(Button* button) {
    if (!button) return;
    Spinner* spinner = busy_spinner_of(button);
    const QVariant saved_v = button->property(BUSY_SAVED);
    // A button that was never made busy is left alone; going on would clear colour overrides of
    // its own.
    if (!spinner && !saved_v.isValid()) return;
    const QVariantMap saved = saved_v.toMap();
    for (const QString& name : BUSY_COLORS) {
        if (saved.contains(name)) button->add_color_override(name, saved.value(name).value<QColor>());
        else button->clear_color_override(name);
    }
    // An invalid value removes the dynamic property, so a second call finds nothing to restore.
    button->setProperty(BUSY_SAVED, QVariant());
    if (spinner) {
        spinner->setParentItem(nullptr);
        delete spinner;
    }
}

// Confirm.

QCoro::Task<bool> UI::confirm(QString title, QString body, QString ok_text, QString cancel_text) {
    confirm_card()->open(title, body, ok_text, cancel_text, size().width());
    auto pending = std::make_shared<Pending>();
    // Only the question shown gets the answer: a replaced one is answered false now.
    auto replaced = std::exchange(_confirm_waiting, {pending});
    // The new question is already in the list, because answering resumes the old caller right
    // here. If that caller asks again at once, this question is the one replaced: it is answered
    // false before it waits, and the await below returns without suspending.
    for (const auto& p : replaced) answer(p, false);
    // Named first: g++ 12 destroys a temporary awaiter twice (and its pending answer with it).
    ConfirmWait wait{pending};
    const bool ok = co_await wait;
    co_return ok;
}

bool UI::confirm_open() const { return _confirm && _confirm->isVisible(); }

void UI::on_confirm_done(bool ok) {
    // Closed and taken off the list before anyone is resumed: a resumed caller may open the next
    // question, which must neither be closed nor get this answer.
    if (_confirm) _confirm->close();
    auto waiting = std::exchange(_confirm_waiting, {});
    for (const auto& p : waiting) answer(p, ok);
}

void UI::answer(const std::shared_ptr<Pending>& pending, bool ok) {
    // The first answer counts; later ones change nothing.
    if (pending->answer) return;
    pending->answer = ok;
    // The answer is stored first because the resumed coroutine reads it at once, and the handle is
    // cleared so it can't be resumed twice. With no waiter yet, the stored answer is found when
    // the await begins.
    if (auto h = std::exchange(pending->waiter, {})) h.resume();
}

// Orientation, masks and the frame.

bool UI::is_phone() const {
    return _shell->is_native_mobile() || (_shell->is_web() && _shell->is_mobile_browser());
}

bool UI::is_portrait() const { return _stage.is_portrait(); }

void UI::fit_window() {
    // Falls back to the root's width while the overlay has no width of its own.
    const qreal w = size().width() > 0 ? size().width() : _stage.root()->size().width();
    _toasts->fit(w);
    if (_pill) _pill->fit(w);
    update_rotate_mask();
}

void UI::landscape_only(bool on) {
    _landscape_only = on;
    _toasts->set_top(on ? ToastStack::TOP_LANDSCAPE_ONLY : ToastStack::TOP);
    if (_shell->is_native_mobile() && !_shell->is_web()) _shell->request_orientation(on);
    update_rotate_mask();
}

void UI::update_rotate_mask() {
    const bool on = _landscape_only && is_portrait();
    // Switching off doesn't build a mask that was never needed; switching on does.
    if (on || _rotate) rotate_mask()->setVisible(on);
}

void UI::on_frame(double dt) {
    // A reconnect under way needs its mask now, first frame or not.
    if (_reconnect || _session.reconnecting) reconnect_mask()->refresh(_session, Clock::instance().now_ms());
    if (_rotate && _rotate->isVisible()) _rotate->advance(dt);
}

// The back key.

void UI::go_back() {
    if (confirm_open()) {
        // Takes the same path as the dialog's own buttons, so closing and answering happen in one
        // place.
        Q_EMIT _confirm_done(false);
        return;
    }
    Screen* screen = _host.current();
    if (!screen) return;
    if (screen->go_back()) return;
    auto* back = Nodes::find_nearest<Button>(screen, QStringLiteral("Back"));
    // A Back button that is hidden or disabled is passed over, and the press counts towards
    // leaving.
    if (back && Nodes::shown(back) && back->isEnabled() && !back->is_disabled()) {
        Q_EMIT back->clicked();
        return;
    }
    const qint64 now = Clock::instance().now_ms();
    // A press at 10000 ms asks and one at 11500 leaves, while one at 12000 is too late and asks
    // anew. The field's start value lies far enough back that a first press on a clock counting up
    // from 0 always asks.
    if (now - _last_back_ms < BACK_EXIT_WINDOW_MS) {
        if (_shell->is_web()) {
            if (_trap) _trap->leave();
        } else {
            _shell->quit();
        }
        return;
    }
    _last_back_ms = now;
    toast(QStringLiteral("再按一次退出"), QStringLiteral("info"));
}

// The deposit offer.

QCoro::Task<bool> UI::offer_deposit(QString what) {
    // Taken before the wait, since the members may be touched afterwards only if the overlay still
    // exists.
    QPointer<UI> self(this);
    auto question = confirm(QStringLiteral("余额不足"),
                            QStringLiteral("%1需要先冻结底注，当前余额不够。\n去充值？").arg(what),
                            QStringLiteral("充 值"), QStringLiteral("取 消"));
    const bool ok = co_await std::move(question);
    if (!ok || !self) co_return false;
    // The page is chosen before the change of scene begins.
    _session.cache.set_wallet_page(QStringLiteral("deposit"));
    SceneFade::change(_host, QStringLiteral("scenes/wallet/wallet_shell"));
    co_return true;
}
