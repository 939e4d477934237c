#include "guest_key.h"

#include "user_files.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <sodium.h>

#include <memory>

namespace {

std::optional<QByteArray> g_fixed;
std::optional<QByteArray> g_cached;

const QString SERVICE = QStringLiteral("tessivane");
const QString KEY_NAME = QStringLiteral("guest-key");
constexpr int KEYCHAIN_WAIT_MS = 3000;

QByteArray fresh_key() {
    QByteArray key(GuestKey::SIZE, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

struct JobResult {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs a key-store job to its end, waiting a bounded time. A job that outlives the wait
// deletes itself whenever it does finish.
JobResult run(QKeychain::Job* job) {
    auto result = std::make_shared<JobResult>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [result, &loop](QKeychain::Job* j) {
        result->finished = true;
        result->error = j->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) result->data = read->binaryData();
        loop.quit();
    });
    QTimer::singleShot(KEYCHAIN_WAIT_MS, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!result->finished) loop.exec();
    return *result;
}

std::optional<QByteArray> from_keychain() {
    auto* read = new QKeychain::ReadPasswordJob(SERVICE);
    read->setKey(KEY_NAME);
    const JobResult got = run(read);
    if (!got.finished) return std::nullopt;
    if (got.error == QKeychain::NoError && got.data.size() == GuestKey::SIZE) return got.data;
    if (got.error != QKeychain::EntryNotFound) return std::nullopt;
    const QByteArray key = fresh_key();
    auto* write = new QKeychain::WritePasswordJob(SERVICE);
    write->setKey(KEY_NAME);
    write->setBinaryData(key);
    const JobResult put = run(write);
    if (!put.finished || put.error != QKeychain::NoError) return std::nullopt;
    return key;
}

}  // namespace

QByteArray GuestKey::from_file(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == SIZE) return key;
        return {};  // a damaged key is not replaced: that would orphan what it protects
    }
    const QByteArray key = fresh_key();
    // Owner-only from the start: set the mode before the key is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(key) != key.size() || !file.flush()) {
        file.remove();
        return {};
    }
    return key;
}

QByteArray GuestKey::get() {
    if (g_fixed) return *g_fixed;
    if (g_cached) return *g_cached;
    if (sodium_init() < 0) return {};
    QByteArray key;
    if (auto stored = from_keychain()) key = *stored;
    else key = from_file(UserFiles::path(QStringLiteral("guest.key")));
    if (!key.isEmpty()) g_cached = key;
    return key;
}

void GuestKey::set_for_tests(std::optional<QByteArray> key) {
    g_fixed = std::move(key);
    g_cached.reset();
}
