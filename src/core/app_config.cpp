/*
 * Works out the command line and the server address from several sources in a fixed order of
 * preference, with test overrides held in two globals.
 */
#include "core/app_config.h"

#include <QCoreApplication>

namespace {

// An engaged but empty list means no arguments; only nullopt falls back to the real command line.
std::optional<QStringList> g_args;
std::optional<QString> g_build_server;

QString build_server() {
    if (g_build_server) return *g_build_server;
#ifdef MJ_BUILD_SERVER_URL
    return QStringLiteral(MJ_BUILD_SERVER_URL);
#else
    return {};
#endif
}

}  // namespace

QStringList AppConfig::user_args() {
    QStringList args;
    if (g_args) {
        args = *g_args;
    } else if (QCoreApplication::instance()) {
        // mid(1) drops the program name. Before an application object exists the list is simply
        // empty.
        args = QCoreApplication::arguments().mid(1);
    }
    args.removeAll(QStringLiteral("--"));
    return args;
}

QString AppConfig::server_url() {
    static const QString flag = QStringLiteral("--server=");
    // The first match wins: --server=a --server=b gives a.
    for (const QString& a : user_args())
        if (a.startsWith(flag)) return a.mid(flag.size());
    const QString env = qEnvironmentVariable("MJ_SERVER");
    if (!env.isEmpty()) return env;
    const QString built = build_server();
    if (!built.isEmpty()) return built;
    return DEFAULT_SERVER;
}

void AppConfig::set_args_for_tests(std::optional<QStringList> args) { g_args = std::move(args); }

void AppConfig::set_build_server_for_tests(std::optional<QString> url) { g_build_server = std::move(url); }
