#include "guest_key.h"

#include "key_store.h"
#include "user_files.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <sodium.h>

#include <memory>

namespace {

std::optional<QByteArray> g_fixed;
std::optional<QByteArray> g_cached;
KeyStore* g_store = nullptr;

KeyStore& store() { return g_store ? *g_store : KeyStore::system(); }

const QString KEY_NAME = QStringLiteral("guest-key");
constexpr int KEYCHAIN_WAIT_MS = 3000;

QByteArray fresh_key() {
    QByteArray key(GuestKey::SIZE, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

struct JobResult {
    bool finished = false;
    KeyStore::Reply reply;
};

// Waits a bounded time for the key store's answer.
JobResult run(const std::function<void(std::function<void(KeyStore::Reply)>)>& start) {
    auto result = std::make_shared<JobResult>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    start([result, guard](KeyStore::Reply r) {
        result->finished = true;
        result->reply = std::move(r);
        if (guard) guard->quit();
    });
    QTimer::singleShot(KEYCHAIN_WAIT_MS, &loop, &QEventLoop::quit);
    if (!result->finished) loop.exec();
    return *result;
}

std::optional<QByteArray> from_keychain() {
    const JobResult got = run([](auto done) { store().read(KEY_NAME, std::move(done)); });
    if (!got.finished) return std::nullopt;
    if (got.reply.status == KeyStore::FOUND && got.reply.data.size() == GuestKey::SIZE) return got.reply.data;
    if (got.reply.status != KeyStore::NOT_FOUND) return std::nullopt;
    const QByteArray key = fresh_key();
    const JobResult put = run([&key](auto done) {
        store().write(KEY_NAME, key, [done = std::move(done)](bool ok) {
            done({ok ? KeyStore::FOUND : KeyStore::FAILED, {}});
        });
    });
    if (!put.finished || put.reply.status != KeyStore::FOUND) return std::nullopt;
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

void GuestKey::set_store_for_tests(KeyStore* store) {
    g_store = store;
    g_cached.reset();
}
