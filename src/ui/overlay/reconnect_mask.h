#pragma once

#include "stage/control.h"

class Backdrop;
class Button;
class Label;
class PanelContainer;
class Session;
class Spinner;

// Covers the screens while a lost connection is being re-established: a countdown to the next
// attempt, "立即重试" while one is scheduled, and "返回登录" after GIVE_UP_AFTER seconds.
class ReconnectMask : public Control {
    Q_OBJECT
public:
    static constexpr double DIM = 0.5;
    static constexpr double GIVE_UP_AFTER = 45.0;

    explicit ReconnectMask(QGraphicsItem* parent = nullptr);
    ~ReconnectMask() override;

    // Brings the mask up to date with the session at now (the session's clock, in ms).
    void refresh(const Session& session, qint64 now_ms);

    [[nodiscard]] QString countdown_text() const;
    [[nodiscard]] Label* title() const { return _title; }
    [[nodiscard]] Label* countdown() const { return _countdown; }
    [[nodiscard]] Button* retry_button() const { return _retry; }
    [[nodiscard]] Button* login_button() const { return _login; }
    [[nodiscard]] PanelContainer* card() const { return _card; }
    [[nodiscard]] Backdrop* backdrop() const { return _backdrop; }

Q_SIGNALS:
    void retry_pressed();
    void login_pressed();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void centre_card();

    Backdrop* _backdrop;
    PanelContainer* _card;
    Spinner* _spinner;
    Label* _title;
    Label* _countdown;
    Button* _retry;
    Button* _login;
};
