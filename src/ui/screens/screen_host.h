#pragma once

#include "ui/screens/screen.h"
#include "ui/screens/screen_kind.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Control;

// The holder of the current screen: one screen at a time under the stage's root, at z 0.
class ScreenHost : public QObject {
    Q_OBJECT
public:
    explicit ScreenHost(Control* layer, QObject* parent = nullptr);
    ~ScreenHost() override;

    [[nodiscard]] Screen* current() const { return _current; }
    [[nodiscard]] QString current_path() const;

    // At the end of the frame: a fresh instance of the kind becomes the current screen and
    // the old one is freed with all its controls.
    void replace(std::shared_ptr<const ScreenKind> kind);
    // A fresh instance becomes the current screen now, and replacements asked for before are
    // dropped (the program's first screen, shown before its first frame).
    void show_at_once(const std::shared_ptr<const ScreenKind>& kind);
    // Loads the path at once on this thread and shows it at the end of the frame; a path
    // that cannot be loaded is logged and leaves the current screen.
    void plain_change(const QString& path);

Q_SIGNALS:
    // A new screen is on show (after the old one was taken away).
    void screen_changed(Screen* screen);

private:
    void show_now(const std::shared_ptr<const ScreenKind>& kind);

    QPointer<Control> _layer;
    QPointer<Screen> _current;
    int _generation = 0;
};
