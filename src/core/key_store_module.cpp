// Built apart as the key store module (not into the client): the only code that uses QtKeychain.
#include "core/key_store_module.h"

#include <qt6keychain/keychain.h>

namespace {

void read(const QString& service, const QString& name, void* ctx,
          void (*done)(void*, KeyStore::Status, const QByteArray&)) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(name);
    // The job deletes itself when it finishes, however late that is.
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [ctx, done](QKeychain::Job* j) {
        if (j->error() == QKeychain::NoError)
            done(ctx, KeyStore::FOUND, static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData());
        else
            done(ctx, j->error() == QKeychain::EntryNotFound ? KeyStore::NOT_FOUND : KeyStore::FAILED, {});
    });
    job->start();
}

void write(const QString& service, const QString& name, const QByteArray& data, void* ctx,
           void (*done)(void*, bool)) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(name);
    job->setBinaryData(data);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [ctx, done](QKeychain::Job* j) { done(ctx, j->error() == QKeychain::NoError); });
    job->start();
}

constexpr KeyStoreModule MODULE{read, write};

}  // namespace

extern "C" Q_DECL_EXPORT const KeyStoreModule* tessivane_key_store_module() { return &MODULE; }
