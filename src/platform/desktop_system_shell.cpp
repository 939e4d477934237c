/*
 * Answers the overlay's questions about the device and turns the Back key into a call of the
 * stored handler. The key is caught by an event filter on the application object, so that object
 * must exist before the shell is made.
 */
#include "platform/desktop_system_shell.h"

#include <QCoreApplication>
#include <QInputDevice>
#include <QKeyEvent>

DesktopSystemShell::DesktopSystemShell() {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

DesktopSystemShell::~DesktopSystemShell() = default;

bool DesktopSystemShell::has_touch_screen() const {
    for (const QInputDevice* dev : QInputDevice::devices())
        if (dev->type() == QInputDevice::DeviceType::TouchScreen) return true;
    return false;
}

void DesktopSystemShell::quit() { QCoreApplication::quit(); }

bool DesktopSystemShell::eventFilter(QObject* watched, QEvent* event) {
    // Key events reach the filter once per receiver on their way up; take only the window's.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        // With no handler set the key travels on as usual; with one, returning true stops it here.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Back && _back) {
            _back();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

std::unique_ptr<SystemShell> make_system_shell() { return std::make_unique<DesktopSystemShell>(); }
