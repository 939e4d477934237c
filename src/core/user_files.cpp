/*
 * Resolves the per-user data folder and reads or writes single keys of the INI settings file
 * inside it, with a process-wide override redirecting all of these paths at once.
 */
#include "core/user_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
std::optional<QString> g_dir;
}

QString UserFiles::data_dir() {
    const QString dir =
        g_dir ? *g_dir : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir;
}

void UserFiles::set_data_dir_for_tests(std::optional<QString> dir) { g_dir = std::move(dir); }

QVariant UserFiles::setting(const QString& key, const QVariant& fallback) {
    const QSettings s(settings_path(), QSettings::IniFormat);
    return s.value(key, fallback);
}

bool UserFiles::set_setting(const QString& key, const QVariant& value) {
    const QString file = settings_path();
    const QFileInfo info(file);
    // Checked before QSettings opens the file; a directory or unreadable file at this path ends
    // the call untouched.
    if (info.exists() && (!info.isFile() || !info.isReadable())) return false;
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return false;
    s.setValue(key, value);
    s.sync();
    return s.status() == QSettings::NoError;
}
