#pragma once

#include <QString>

// What the client tells the server about itself at every login, registration and resume.
class DeviceInfo {
public:
    static inline const QString DEFAULT_VERSION = QStringLiteral("0.1.0");

    // The device's unique identifier; empty where the platform offers none.
    [[nodiscard]] static QString device_id();
    // The application's version from the build, else the default.
    [[nodiscard]] static QString client_version();
    // "linux", "windows", "macos", "android", "ios" or "web".
    [[nodiscard]] static QString platform();
};
