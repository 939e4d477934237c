#pragma once

#include "platform/back_trap.h"
#include "platform/system_shell.h"
#include "stage/control.h"

#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QString>

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class Button;
class ConfirmCard;
class EventBus;
class FrameClock;
class KeyboardLift;
class LoadingPill;
class ReconnectMask;
class RotateMask;
class ScreenHost;
class Session;
class Stage;
class ToastStack;
class TouchScroll;
class WebTextFocus;

// The overlay over every screen (z 100 on the stage): toasts, busy tracking with the input
// catcher and the loading pill, the one confirm dialog, the reconnect and rotate masks, the
// orientation and phone queries, the back key and the deposit offer. One for the process,
// built once and kept until the end; nothing on it is reset when screens change.
class UI : public Control {
    Q_OBJECT
public:
    static constexpr double LOADING_DELAY = 0.8;
    static constexpr double GIVE_UP_AFTER = 45.0;
    static constexpr QSize BASE_LANDSCAPE{1280, 720};
    static constexpr QSize BASE_PORTRAIT{480, 854};
    static constexpr qint64 BACK_EXIT_WINDOW_MS = 2000;
    static constexpr qreal Z = 100;

    // Without a shell or trap the desktop ones are made.
    UI(FrameClock& frames, Stage& stage, ScreenHost& host, Session& session, EventBus& bus,
       std::unique_ptr<SystemShell> shell = {}, std::unique_ptr<BackTrap> trap = {});
    ~UI() override;

    static UI& instance();
    // Null before the overlay is made and after it is gone.
    static UI* find();

    [[nodiscard]] ScreenHost& host() const { return _host; }

    // A short notice; a blank text is dropped. kind: "ok", "warn", anything else shows as "info".
    void toast(const QString& text, const QString& kind = QStringLiteral("info"));

    // Runs the suspendable callable and hands back its result unchanged. While it runs, pointer
    // input to the screens is blocked and the button, if given, shows the busy spinner. The busy
    // state is released however the call ends, also when its screen or button is gone meanwhile.
    template <class F>
    auto track(F fn, Button* button = nullptr) -> std::invoke_result_t<F&>;

    // The busy spinner on a button outside any tracked call; blocks pointer input while on.
    // Holds are counted per button: the spinner goes, and input is free again, with the last
    // release. A button freed while held is forgotten; its hold lasts until it is released
    // (with the null that the holder's pointer has become).
    void button_busy(Button* button, bool on);

    // The confirm dialog: true for the OK button, false for every other answer. A confirm asked
    // while another is shown replaces it, and the replaced question is answered false.
    [[nodiscard]] QCoro::Task<bool> confirm(QString title, QString body, QString ok_text = QStringLiteral("确 定"),
                                            QString cancel_text = QStringLiteral("取 消"));
    [[nodiscard]] bool confirm_open() const;

    // A native phone, or the web build in a phone's browser; no size test.
    [[nodiscard]] bool is_phone() const;
    // The window is taller than wide (a square is landscape). Read from the stage's fit, which
    // is updated before the root is resized, so every handler of a resize sees the new value.
    [[nodiscard]] bool is_portrait() const;
    // The table and the replay say so while they are shown.
    void landscape_only(bool on);
    [[nodiscard]] bool is_landscape_only() const { return _landscape_only; }

    // The back key: the confirm dialog, the screen's hook, its Back button, then the second press.
    void go_back();

    // Offers to go to the deposit page after a refusal for lack of balance; what = what the
    // player tried ("开房", "准备"...). True when accepted and the wallet is being opened.
    [[nodiscard]] QCoro::Task<bool> offer_deposit(QString what);

    // Fits the design size and the orientation to the stage's window (at start and on resizes).
    void fit_window();

    // Parts, for screens and tests.
    [[nodiscard]] int req_count() const { return _req_count; }
    [[nodiscard]] int loading_token() const { return _loading_token; }
    [[nodiscard]] int live_toasts() const;
    [[nodiscard]] bool input_blocked() const;
    [[nodiscard]] Control* input_catcher() const { return _catcher; }
    // The masks, pill and dialog are made after the first frame, or on first use before it.
    [[nodiscard]] LoadingPill* loading_pill() const;
    [[nodiscard]] ReconnectMask* reconnect_mask() const;
    [[nodiscard]] RotateMask* rotate_mask() const;
    [[nodiscard]] ToastStack* toast_stack() const { return _toasts; }
    [[nodiscard]] ConfirmCard* confirm_card() const;
    // The input aids attached at start (null where this build or device has none).
    [[nodiscard]] TouchScroll* touch_scroll() const;
    [[nodiscard]] KeyboardLift* keyboard_lift() const;
    [[nodiscard]] WebTextFocus* web_text_focus() const;

    // Releases what one tracked call took, however the call ends.
    class BusyScope {
    public:
        BusyScope(UI* ui, Button* button);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        QPointer<UI> _ui;
        QPointer<Button> _button;
    };

    // The busy spinner on a button, and its removal with the button's colours given back.
    static void spinner_on(Button* button);
    static void spinner_off(Button* button);

Q_SIGNALS:
    // Answers the confirm dialog: its buttons and backdrop, the back key, the automation.
    void _confirm_done(bool ok);

private:
    struct ConfirmWait;
    struct Pending {
        std::optional<bool> answer;
        std::coroutine_handle<> waiter;
    };

    void begin_call(Button* button);
    void end_call(Button* button);
    void update_catcher();
    void show_pill_later(int token);
    void on_frame(double dt);
    void on_confirm_done(bool ok);
    void answer(const std::shared_ptr<Pending>& pending, bool ok);
    void update_rotate_mask();
    void place_toasts();
    void attach_input_aids();
    void build_overlays();

    // The overlay's children by z, the input catcher lowest at 0.
    static constexpr qreal Z_PILL = 1, Z_RECONNECT = 2, Z_ROTATE = 3, Z_TOASTS = 4, Z_CONFIRM = 5;

    FrameClock& _frames;
    Stage& _stage;
    ScreenHost& _host;
    Session& _session;
    EventBus& _bus;
    std::unique_ptr<SystemShell> _shell;
    std::unique_ptr<BackTrap> _trap;

    Control* _catcher = nullptr;
    LoadingPill* _pill = nullptr;
    ReconnectMask* _reconnect = nullptr;
    RotateMask* _rotate = nullptr;
    ToastStack* _toasts = nullptr;
    ConfirmCard* _confirm = nullptr;
    QPointer<QObject> _touch_scroll;
    QPointer<QObject> _keyboard_lift;
    QPointer<QObject> _web_text_focus;

    int _req_count = 0;
    int _loading_token = 0;
    struct ButtonHold {
        QPointer<Button> button;  // null: no button, or freed meanwhile
        int count = 0;
    };
    std::vector<ButtonHold> _button_holds;  // by button_busy
    bool _landscape_only = false;
    qint64 _last_back_ms = -100000;
    std::vector<std::shared_ptr<Pending>> _confirm_waiting;
};

template <class F>
auto UI::track(F fn, Button* button) -> std::invoke_result_t<F&> {
    using Task = std::invoke_result_t<F&>;
    using T = typename Task::value_type;
    BusyScope scope(this, button);
    Task task = fn();
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
    } else {
        T result = co_await std::move(task);
        co_return result;
    }
}
