#pragma once

#include <QPointer>

class Button;

// The busy spinner on a button, with pointer input blocked, for as long as the hold lives or
// until it is released: a coroutine that ends early, or whose screen is gone, never leaves
// the input blocked.
class BusyHold {
public:
    explicit BusyHold(Button* button);
    ~BusyHold();
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

    void release();
    [[nodiscard]] bool held() const { return _held; }

private:
    QPointer<Button> _button;
    bool _held = true;
};
