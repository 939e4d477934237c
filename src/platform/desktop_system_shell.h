#pragma once

#include "platform/system_shell.h"

#include <QObject>

// A desktop window: no orientation to lock; the back request is the Back key of keyboards
// and mice that have one.
class DesktopSystemShell final : public QObject, public SystemShell {
    Q_OBJECT
public:
    DesktopSystemShell();
    ~DesktopSystemShell() override;

    bool is_native_mobile() const override { return false; }
    bool is_web() const override { return false; }
    bool is_mobile_browser() const override { return false; }
    bool has_touch_screen() const override;

    void request_orientation(bool) override {}
    void set_back_handler(std::function<void()> handler) override { _back = std::move(handler); }
    void quit() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> _back;
};
