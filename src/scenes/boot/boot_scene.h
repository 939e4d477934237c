#pragma once

#include "ui/screens/screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <array>

class BoxContainer;
class BusyHold;
class Button;
class Label;
class LineEdit;
class PanelContainer;
class StatusDot;

// The login screen: sign in with an account, register one, or enter as a guest; shows the
// connection's state and, under --auto-login, signs in by itself. Every success goes on to
// the hall. It sends nothing itself: the session does.
class BootScene : public Screen {
    Q_OBJECT
public:
    static inline const QString PATH = QStringLiteral("scenes/boot/boot");
    static inline const QString BRAND = QStringLiteral("Tessivane");
    static inline const QString SUBTITLE = QStringLiteral("好友约局 · 一键开桌 · 随时开玩");
    static inline const QString ACCOUNT_KEY = QStringLiteral("login/account");

    explicit BootScene(QGraphicsItem* parent = nullptr);
    ~BootScene() override;

    [[nodiscard]] bool register_mode() const { return _register_mode; }
    [[nodiscard]] bool submitting() const { return _submitting; }

    // The buttons' and the Enter rule's roads.
    void toggle_mode();
    void submit();
    void start_guest();


private:
    enum class Line { CONNECTED, CONNECTING, DISCONNECTED, FAILED };

    void build();
    void layout_for_window();
    void on_enter(int field);
    void on_net_state(int state);
    void show_line(Line line);
    void focus_field(LineEdit* field);
    void release_focus();

    QCoro::Task<> run_submit(QString account, QString password, QString nick, bool register_mode);
    QCoro::Task<> run_guest();
    // Opens the connection for a sign-in: false when it did not open (the player is told and
    // the button let go) or when the screen is no longer shown.
    QCoro::Task<bool> connect_first(BusyHold& busy);
    QCoro::Task<> run_auto_login();
    // The red line and its notice after a button's connection attempt failed.
    void connection_failed();

    bool _register_mode = false;
    bool _submitting = false;
    bool _auto_logged = false;
    QPointer<Button> _busy_btn;

    Label* _title = nullptr;
    Label* _sub = nullptr;
    PanelContainer* _card = nullptr;
    std::array<LineEdit*, 3> _fields{};  // Account, Password, Nick
    BoxContainer* _nick_box = nullptr;
    Button* _login_btn = nullptr;
    Button* _guest_btn = nullptr;
    Button* _switch_btn = nullptr;
    StatusDot* _dot = nullptr;
    Label* _status = nullptr;
};
