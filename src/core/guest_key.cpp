#include "core/guest_key.h"

#include "core/clock.h"
#include "core/key_store.h"
#include "core/user_files.h"

#include <QFile>

#include <sodium.h>

#include <coroutine>
#include <memory>
#include <utility>

namespace {

std::optional<QByteArray> g_fixed;
std::optional<GuestKey::Found> g_found;
KeyStore* g_store = nullptr;

const QString KEY_NAME = QStringLiteral("guest-key");
const QString KEY_FILE = QStringLiteral("guest.key");

KeyStore& store() { return g_store ? *g_store : KeyStore::system(); }

QByteArray fresh_key() {
    if (sodium_init() < 0) return {};
    QByteArray key(GuestKey::SIZE, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

// The key file's key; empty when the file is missing or damaged.
QByteArray read_key_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray key = file.readAll();
    return key.size() == GuestKey::SIZE ? key : QByteArray();
}

// The key file's key; when there is no file, one is made holding made.
QByteArray key_file(const QString& path, const QByteArray& made) {
    QFile file(path);
    // A damaged key is not replaced: that would orphan what it protects.
    if (file.exists()) return read_key_file(path);
    if (made.size() != GuestKey::SIZE) return {};
    // Owner-only from the start: set the mode before the key is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(made) != made.size() || !file.flush()) {
        file.remove();
        return {};
    }
    return made;
}

// Awaits the key store's answer by suspending: nullopt when none comes within the wait. An
// answer that comes later finds the caller gone on and is dropped.
template <class T>
class StoreAnswer {
public:
    using Ask = std::function<void(std::function<void(T)>)>;

    explicit StoreAnswer(Ask ask) : _ask(std::move(ask)) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) {
        // Taken as a copy: once h resumes, this awaiter is gone.
        const auto state = _state;
        _ask([state](T value) { state->finish(std::move(value)); });
        if (state->done) return false;
        state->waiter = h;
        Clock::instance().after(GuestKey::STORE_WAIT_MS, [state] { state->finish(std::nullopt); });
        return true;
    }
    std::optional<T> await_resume() { return std::move(_state->value); }

private:
    struct State {
        bool done = false;
        std::optional<T> value;
        std::coroutine_handle<> waiter;

        void finish(std::optional<T> v) {
            if (done) return;
            done = true;
            value = std::move(v);
            if (auto h = std::exchange(waiter, {})) h.resume();
        }
    };

    Ask _ask;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace

// Returns copies of what it keeps: QCoro moves from an lvalue handed to co_return.
QCoro::Task<GuestKey::Found> GuestKey::existing() {
    if (g_fixed) co_return Found{{*g_fixed}, false, false};
    if (g_found) co_return Found(*g_found);
    Found found;
    StoreAnswer<KeyStore::Reply> asking([](auto done) { store().read(KEY_NAME, std::move(done)); });
    const std::optional<KeyStore::Reply> reply = co_await asking;
    if (!reply || reply->status == KeyStore::FAILED) found.store_unsure = true;
    else if (reply->status == KeyStore::NOT_FOUND) found.store_empty = true;
    else if (reply->data.size() == SIZE) found.keys << reply->data;
    // The file is read whatever the store said: a key made while the store was away is there.
    const QByteArray from_file = read_key_file(UserFiles::path(KEY_FILE));
    if (!from_file.isEmpty() && !found.keys.contains(from_file)) found.keys << from_file;
    // A lookup that ran beside this one may have made a key meanwhile; that one stays.
    if (!g_found) g_found = found;
    co_return Found(*g_found);
}

QCoro::Task<QByteArray> GuestKey::get() {
    auto finding = existing();
    const Found found = co_await std::move(finding);
    if (!found.keys.isEmpty()) co_return found.keys.first();
    QByteArray key = fresh_key();
    if (key.isEmpty()) co_return key;
    bool kept = false;
    if (found.store_empty) {
        StoreAnswer<bool> writing([&key](auto done) { store().write(KEY_NAME, key, std::move(done)); });
        kept = (co_await writing).value_or(false);
    }
    // A store that gave the write no clear answer may keep the key yet: the file gets the same
    // key, never a second one.
    if (!kept) key = key_file(UserFiles::path(KEY_FILE), key);
    if (key.isEmpty()) co_return key;
    g_found = Found{{key}, found.store_empty, found.store_unsure};
    co_return key;
}

void GuestKey::prefer(const QByteArray& key) {
    if (!g_found || !g_found->keys.contains(key)) return;
    g_found->keys.removeOne(key);
    g_found->keys.prepend(key);
}

QByteArray GuestKey::from_file(const QString& path) { return key_file(path, fresh_key()); }

void GuestKey::set_for_tests(std::optional<QByteArray> key) {
    g_fixed = std::move(key);
    g_found.reset();
}

void GuestKey::set_store_for_tests(KeyStore* store) {
    g_store = store;
    g_found.reset();
}
