/*
 * Answers what device, version and platform the client runs on from Qt's system and application
 * data.
 */
#include "core/device_info.h"

#include <QCoreApplication>
#include <QSysInfo>

QString DeviceInfo::device_id() { return QString::fromLatin1(QSysInfo::machineUniqueId()); }

QString DeviceInfo::client_version() {
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? DEFAULT_VERSION : v;
}

// Android has its own branch because it runs a Linux kernel, and the kernel's name would report it
// as linux.
QString DeviceInfo::platform() {
#if defined(Q_OS_WASM)
    return QStringLiteral("web");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("ios");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    return QSysInfo::kernelType().toLower();
#endif
}
