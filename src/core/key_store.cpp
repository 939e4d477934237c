#include "core/key_store.h"

#include <qt6keychain/keychain.h>

namespace {

const QString SERVICE = QStringLiteral("tessivane");

class QtKeychainStore final : public KeyStore {
public:
    void read(const QString& name, std::function<void(Reply)> done) override {
        auto* job = new QKeychain::ReadPasswordJob(SERVICE);
        job->setKey(name);
        // The job deletes itself when it finishes, however late that is.
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* j) {
            Reply reply;
            if (j->error() == QKeychain::NoError) {
                reply.status = FOUND;
                reply.data = static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData();
            } else if (j->error() == QKeychain::EntryNotFound) {
                reply.status = NOT_FOUND;
            }
            done(reply);
        });
        job->start();
    }

    void write(const QString& name, const QByteArray& data, std::function<void(bool)> done) override {
        auto* job = new QKeychain::WritePasswordJob(SERVICE);
        job->setKey(name);
        job->setBinaryData(data);
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* j) {
            done(j->error() == QKeychain::NoError);
        });
        job->start();
    }
};

}  // namespace

KeyStore& KeyStore::system() {
    static QtKeychainStore store;
    return store;
}
