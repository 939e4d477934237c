#pragma once

#include <QCoroTask>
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
        // No credentials now, though the file may hold some: its key may be in a key store that
        // did not answer. Nothing is to be written over it.
        bool locked = false;
        [[nodiscard]] bool empty() const { return account.isEmpty(); }
    };

    [[nodiscard]] static QString path();
    [[nodiscard]] static bool is_guest(const QString& account) { return account.startsWith(PREFIX); }
    // Empty when there are no usable credentials. Both suspend while the key is looked up.
    [[nodiscard]] static QCoro::Task<Creds> load_creds();
    [[nodiscard]] static QCoro::Task<bool> save_creds(QString account, QString password, bool pending);
    // Moves an existing guest.cfg aside as guest-%d.bak; false when one exists and could not
    // be moved, so that the caller does not write over it.
    static bool backup();
    static void clear();
    [[nodiscard]] static bool exists();
    [[nodiscard]] static Creds generate();

    // The stored form of a password under key, and back; unprotect gives plain text unchanged.
    [[nodiscard]] static QString protect(const QString& password, const QByteArray& key);
    [[nodiscard]] static std::optional<QString> unprotect(const QString& stored, const QByteArray& key);
};
