#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class KeyStore;

// The per-user key that protects the stored guest password: kept in the OS key store where
// one answers, else in a key file readable by the user alone. There is one key: a second one
// would leave what the first sealed unreadable.
class GuestKey {
public:
    static constexpr int SIZE = 32;
    // How long the key store is given to answer, on the process clock.
    static constexpr qint64 STORE_WAIT_MS = 3000;

    struct Found {
        QList<QByteArray> keys;     // every key that exists, the one to seal with first
        bool store_empty = false;   // the key store answered that it holds no key
        bool store_unsure = false;  // the key store gave no clear answer: it may hold one
    };

    // The keys in the key store and the key file, looked up once for the process; makes none.
    [[nodiscard]] static QCoro::Task<Found> existing();
    // The key to seal with: the first that exists, else a new one, kept in the key store when
    // it has answered, else in the key file. Empty when none can be had.
    [[nodiscard]] static QCoro::Task<QByteArray> get();
    // The key that opened the stored password seals from now on.
    static void prefer(const QByteArray& key);

    // The key in a file of its own (mode 0600), made when the file is missing.
    [[nodiscard]] static QByteArray from_file(const QString& path);

    // Tests fix the key and keep the OS key store out of it; nullopt goes back and forgets
    // the keys found, as a new process would.
    static void set_for_tests(std::optional<QByteArray> key);
    // Tests put in a key store of their own; null goes back to the OS one.
    static void set_store_for_tests(KeyStore* store);
};
