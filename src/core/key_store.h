#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The OS key store as the guest key sees it: an entry is found, missing, or the store does not
// answer. The program's goes through QtKeychain; tests put in one of their own.
class KeyStore {
public:
    enum Status { FOUND, NOT_FOUND, FAILED };
    struct Reply {
        Status status = FAILED;
        QByteArray data;
    };

    virtual ~KeyStore() = default;

    // done runs once with the answer, at once or later; a store that does not answer never runs it.
    virtual void read(const QString& name, std::function<void(Reply)> done) = 0;
    virtual void write(const QString& name, const QByteArray& data, std::function<void(bool ok)> done) = 0;

    // The OS key store, under the client's service name.
    [[nodiscard]] static KeyStore& system();
};
