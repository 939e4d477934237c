#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the server is, and what the command line says.
class AppConfig {
public:
    static inline const QString DEFAULT_SERVER = QStringLiteral("ws://127.0.0.1:8080/ws");

    // --server=, else MJ_SERVER, else the build setting mahjong/server_url, else the default.
    [[nodiscard]] static QString server_url();

    // The user arguments: everything after the program name (Qt's own options already taken
    // out by Qt), without a lone "--".
    [[nodiscard]] static QStringList user_args();

    // Tests stand in their own command line and build setting; nullopt goes back to the real ones.
    static void set_args_for_tests(std::optional<QStringList> args);
    static void set_build_server_for_tests(std::optional<QString> url);
};
