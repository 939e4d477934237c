#pragma once

#include "stage/control.h"

#include <QCoroTask>
#include <QString>

#include <array>

class Button;
class LineEdit;
class PanelContainer;

// Lets a guest give the identity on this device an account and a password, so that it can
// sign in anywhere. Covers the whole screen and builds its own content; removes itself when
// cancelled or done. The session sends the binding request.
class BindAccountDialog : public Control {
    Q_OBJECT
public:
    enum { Type = ItemType::BIND_ACCOUNT_DIALOG };
    [[nodiscard]] int type() const override { return Type; }

    static constexpr qreal CARD_MIN_WIDTH = 460;
    static constexpr double DIM = 0.55;

    explicit BindAccountDialog(QGraphicsItem* parent = nullptr);

    // The notice for the first check that fails ("" when the form may be sent): the trimmed
    // account, the password as typed, and its second entry as typed.
    [[nodiscard]] static QString check(const QString& account, const QString& password, const QString& again);

    [[nodiscard]] bool busy() const { return _busy; }
    void submit();
    // Takes the dialog out at once and frees it at the end of the frame.
    void close();

Q_SIGNALS:
    // Once, after a successful binding, just before the dialog removes itself.
    void bound();

private:
    QCoro::Task<> run_bind(QString account, QString password);
    void fit_width();

    bool _busy = false;
    PanelContainer* _card = nullptr;
    std::array<LineEdit*, 3> _fields{};
    Button* _ok = nullptr;
};
