/*
 * Reports the on-screen keyboard's height through an installed service or Qt's input method.
 */
#include "platform/virtual_keyboard.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRectF>

namespace {
VirtualKeyboard* g_installed = nullptr;
}

VirtualKeyboard& VirtualKeyboard::instance() {
    static SystemKeyboard system;
    return g_installed ? *g_installed : system;
}

void VirtualKeyboard::install(VirtualKeyboard* keyboard) { g_installed = keyboard; }

qreal SystemKeyboard::height_px() const {
    const QInputMethod* im = QGuiApplication::inputMethod();
    // Tested first because a hidden keyboard must count as 0, whatever rectangle the input method
    // still holds.
    if (!im || !im->isVisible()) return 0;
    // The rectangle is in logical pixels of the focus window.
    return im->keyboardRectangle().height() * qApp->devicePixelRatio();
}
