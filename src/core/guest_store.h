#pragma once

#include <QString>

#include <optional>

// The guest credentials of this device, in guest.cfg (section "guest": account, password,
// pending). The password is kept encrypted; a file holding it in plain text is still read.
class GuestStore {
public:
    static inline const QString PREFIX = QStringLiteral("guest_");
    static constexpr const char* _CHARS = "abcdefghijkmnpqrstuvwxyz23456789";

    struct Creds {
        QString account;
        QString password;
        bool pending = false;
        [[nodiscard]] bool empty() const { return account.isEmpty(); }
    };

    [[nodiscard]] static QString path();
    [[nodiscard]] static bool is_guest(const QString& account) { return account.startsWith(PREFIX); }
    // Empty when there are no usable credentials.
    [[nodiscard]] static Creds load_creds();
    static bool save_creds(const QString& account, const QString& password, bool pending);
    // Moves an existing guest.cfg aside as guest-%d.bak; false when one exists and could not
    // be moved, so that the caller does not write over it.
    static bool backup();
    static void clear();
    [[nodiscard]] static bool exists();
    [[nodiscard]] static Creds generate();

    // The stored form of a password, and back; unprotect gives plain text unchanged.
    [[nodiscard]] static QString protect(const QString& password);
    [[nodiscard]] static std::optional<QString> unprotect(const QString& stored);
};
