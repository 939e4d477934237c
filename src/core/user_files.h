#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The per-user data folder and the shared settings file in it. Every writer of settings.cfg
// reads the whole file, sets its one key and writes it all back, so other keys survive.
class UserFiles {
public:
    [[nodiscard]] static QString data_dir();
    [[nodiscard]] static QString path(const QString& name) { return data_dir() + QLatin1Char('/') + name; }
    [[nodiscard]] static QString settings_path() { return path(QStringLiteral("settings.cfg")); }

    // A key of settings.cfg, such as "login/account"; fallback when the file or key is missing.
    [[nodiscard]] static QVariant setting(const QString& key, const QVariant& fallback = {});
    // False when the write failed, or when the file exists but cannot be read: such a file is
    // left as it is rather than replaced by one holding only this key.
    static bool set_setting(const QString& key, const QVariant& value);

    static void set_data_dir_for_tests(std::optional<QString> dir);
};
