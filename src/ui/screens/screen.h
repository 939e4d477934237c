#pragma once

#include "stage/control.h"

// The root of one screen, made fresh at every change and freed when the next one is shown.
// A screen with a way back holds one Button named "Back" (setObjectName), which the back key
// presses when the screen's own go_back() did not handle it.
class Screen : public Control {
    Q_OBJECT
public:
    explicit Screen(QGraphicsItem* parent = nullptr);
    ~Screen() override;

    // The back key's first stop: true when the screen handled it itself (closed something of
    // its own, or refused with a notice), false when it had nothing to close.
    virtual bool go_back() { return false; }

    // The path the screen was made for ("scenes/lobby/hall").
    [[nodiscard]] QString path() const { return _path; }
    void set_path(const QString& path) { _path = path; }
    // Still the screen on show; coroutines check it after every suspension.
    [[nodiscard]] bool is_shown() const { return _shown; }
    void set_shown(bool on) { _shown = on; }

private:
    QString _path;
    bool _shown = false;
};
