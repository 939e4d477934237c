#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class KeyStore;

// The per-user key that protects the stored guest password: kept in the OS key store where
// one answers, else in a key file readable by the user alone.
class GuestKey {
public:
    static constexpr int SIZE = 32;

    // The key, made on first use and kept for the process; empty when none can be had.
    [[nodiscard]] static QByteArray get();

    // The key in a file of its own (mode 0600), made when the file is missing.
    [[nodiscard]] static QByteArray from_file(const QString& path);

    // Tests fix the key and keep the OS key store out of it; nullopt goes back.
    static void set_for_tests(std::optional<QByteArray> key);
    // Tests put in a key store of their own; null goes back to the OS one.
    static void set_store_for_tests(KeyStore* store);
};
