#include "core/guest_store.h"

#include "core/guest_key.h"
#include "core/user_files.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>

#include <sodium.h>

namespace {

// Marks the protected form; generated passwords never contain ':'.
const QString SEALED = QStringLiteral("sb1:");

QString rand_symbols(int n) {
    QByteArray bytes(n, '\0');
    randombytes_buf(bytes.data(), size_t(n));
    QString out;
    out.reserve(n);
    for (char b : bytes) out.append(QLatin1Char(GuestStore::_CHARS[quint8(b) % 32]));
    return out;
}

}  // namespace

QString GuestStore::path() { return UserFiles::path(QStringLiteral("guest.cfg")); }

bool GuestStore::exists() { return QFile::exists(path()); }

QString GuestStore::protect(const QString& password, const QByteArray& key) {
    if (key.size() != crypto_secretbox_KEYBYTES || sodium_init() < 0) return {};
    const QByteArray plain = password.toUtf8();
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return SEALED + QString::fromLatin1(out.toBase64());
}

std::optional<QString> GuestStore::unprotect(const QString& stored, const QByteArray& key) {
    if (!stored.startsWith(SEALED)) return stored;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(SEALED.size()).toLatin1());
    const int head = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (key.size() != crypto_secretbox_KEYBYTES || sealed.size() < head || sodium_init() < 0)
        return std::nullopt;
    QByteArray plain(sealed.size() - head, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

QCoro::Task<GuestStore::Creds> GuestStore::load_creds() {
    if (!exists()) co_return Creds{};
    QString account;
    QString stored;
    bool pending = false;
    {
        const QSettings s(path(), QSettings::IniFormat);
        if (s.status() != QSettings::NoError) co_return Creds{};
        account = s.value(QStringLiteral("guest/account")).toString();
        stored = s.value(QStringLiteral("guest/password")).toString();
        pending = s.value(QStringLiteral("guest/pending"), false).toBool();
    }
    if (!is_guest(account)) co_return Creds{};
    std::optional<QString> password;
    if (stored.startsWith(SEALED)) {
        auto finding = GuestKey::existing();
        const GuestKey::Found found = co_await std::move(finding);
        // Whichever key exists may be the one it was sealed with.
        for (const QByteArray& key : found.keys) {
            password = unprotect(stored, key);
            if (password) {
                GuestKey::prefer(key);
                break;
            }
        }
        if (!password) co_return Creds{.locked = found.store_unsure};
    } else {
        password = stored;
    }
    if (password->size() < 6) co_return Creds{};
    // A password found in the clear does not stay that way.
    if (stored == *password) {
        auto sealing = save_creds(account, *password, pending);
        co_await std::move(sealing);
    }
    co_return Creds{account, *password, pending};
}

QCoro::Task<bool> GuestStore::save_creds(QString account, QString password, bool pending) {
    auto getting = GuestKey::get();
    const QByteArray key = co_await std::move(getting);
    const QString sealed = protect(password, key);
    if (sealed.isEmpty()) co_return false;  // never fall back to storing it in the clear
    QSettings s(path(), QSettings::IniFormat);
    s.clear();
    s.setValue(QStringLiteral("guest/account"), account);
    s.setValue(QStringLiteral("guest/password"), sealed);
    s.setValue(QStringLiteral("guest/pending"), pending);
    s.sync();
    co_return s.status() == QSettings::NoError;
}

bool GuestStore::backup() {
    if (!exists()) return true;
    const QString base = UserFiles::path(
        QStringLiteral("guest-%1").arg(QDateTime::currentSecsSinceEpoch()));
    QString target = base + QStringLiteral(".bak");
    // A backup of the same second is kept too, under a numbered name.
    for (int n = 2; QFile::exists(target); ++n) target = QStringLiteral("%1-%2.bak").arg(base).arg(n);
    return QFile::rename(path(), target);
}

void GuestStore::clear() { QFile::remove(path()); }

GuestStore::Creds GuestStore::generate() {
    if (sodium_init() < 0) return {};
    return {PREFIX + rand_symbols(12), rand_symbols(24), false};
}
