// Guest credentials at rest: protected form, plain-text files, backups, the key file and the
// wait for the key store.
#include "core/guest_key.h"
#include "core/guest_store.h"
#include "core/user_files.h"
#include "support/fake_key_store.h"
#include "support/fake_ws.h"
#include "support/manual_clock.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class GuestStoreTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> _dir;

    QByteArray file_bytes() {
        QFile f(GuestStore::path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write_raw(const QString& account, const QString& password, const QVariant& pending = {}) {
        QSettings s(GuestStore::path(), QSettings::IniFormat);
        s.setValue("guest/account", account);
        s.setValue("guest/password", password);
        if (pending.isValid()) s.setValue("guest/pending", pending);
    }

    // For keys that are fixed or answer at once: these finish without the clock moving.
    static GuestStore::Creds loaded() { return QCoro::waitFor(GuestStore::load_creds()); }
    static bool saved(const QString& account, const QString& password, bool pending) {
        return QCoro::waitFor(GuestStore::save_creds(account, password, pending));
    }
    // The real key path over keys, as a new process finds it.
    static void new_run(FakeKeyStore& keys) {
        GuestKey::set_store_for_tests(&keys);
        GuestKey::set_for_tests(std::nullopt);
    }
    QString key_path() const { return _dir->filePath("guest.key"); }

private Q_SLOTS:
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        UserFiles::set_data_dir_for_tests(_dir->path());
        GuestKey::set_for_tests(QByteArray(GuestKey::SIZE, '\x5a'));
    }
    void cleanup() {
        GuestKey::set_store_for_tests(nullptr);
        GuestKey::set_for_tests(std::nullopt);
        UserFiles::set_data_dir_for_tests(std::nullopt);
        _dir.reset();
    }

    void saved_password_is_never_in_the_clear() {
        QVERIFY(saved("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", true));
        QVERIFY(!file_bytes().contains("pqrstuvwxyz23456789abcde"));
        const auto c = loaded();
        QCOMPARE(c.account, QStringLiteral("guest_abcdefghijkm"));
        QCOMPARE(c.password, QStringLiteral("pqrstuvwxyz23456789abcde"));
        QVERIFY(c.pending);
    }

    void plain_text_file_is_read_then_protected() {
        write_raw("guest_plainplain12", "plainpassword", false);
        const auto c = loaded();
        QCOMPARE(c.password, QStringLiteral("plainpassword"));
        QVERIFY(!file_bytes().contains("plainpassword"));
        QCOMPARE(loaded().password, QStringLiteral("plainpassword"));
    }

    void unusable_files_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::newRow("not a guest name") << "alice" << "secret123";
        QTest::newRow("password too short") << "guest_abcdefghijkm" << "abc12";
        QTest::newRow("sealed with another key") << "guest_abcdefghijkm" << "sb1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
        QTest::newRow("no account") << "" << "secret123";
    }
    void unusable_files() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        write_raw(account, password);
        QVERIFY(loaded().empty());
    }

    void missing_pending_reads_false() {
        write_raw("guest_abcdefghijkm", "secret123");
        QVERIFY(!loaded().pending);
    }

    void no_file_no_creds() { QVERIFY(loaded().empty()); }

    void backups_keep_every_old_file() {
        QVERIFY(GuestStore::backup());  // nothing to back up
        write_raw("alice", "x");         // unusable, still kept
        QVERIFY(GuestStore::backup());
        QVERIFY(!GuestStore::exists());
        write_raw("guest_second", "secret123");
        QVERIFY(GuestStore::backup());
        const QStringList baks = QDir(_dir->path()).entryList({"guest-*.bak"}, QDir::Files);
        QCOMPARE(baks.size(), 2);
        for (const QString& b : baks)
            QVERIFY2(QRegularExpression("^guest-\\d+(-\\d+)?\\.bak$").match(b).hasMatch(), qPrintable(b));
    }

    void generated_credentials() {
        const QRegularExpression symbols("^[abcdefghijkmnpqrstuvwxyz23456789]+$");
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const auto c = GuestStore::generate();
            QVERIFY(c.account.startsWith("guest_"));
            QCOMPARE(c.account.size(), 6 + 12);
            QCOMPARE(c.password.size(), 24);
            QVERIFY(symbols.match(c.account.mid(6)).hasMatch());
            QVERIFY(symbols.match(c.password).hasMatch());
            seen.insert(c.account);
        }
        QCOMPARE(seen.size(), 50);
    }

    void key_file_is_owner_only_and_kept() {
        const QString path = _dir->filePath("guest.key");
        const QByteArray key = GuestKey::from_file(path);
        QCOMPARE(key.size(), GuestKey::SIZE);
        const auto perms = QFile::permissions(path);
        QCOMPARE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(perms & QFile::ReadOwner);
        QCOMPARE(GuestKey::from_file(path), key);
        // A damaged key file is not replaced: that would orphan the password it protects.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("short");
        f.close();
        QVERIFY(GuestKey::from_file(path).isEmpty());
    }

    // Saving waits for the key store by suspending: the clock moves on meanwhile, and a store
    // that stays silent is given up after the wait, its late answer dropped.
    void key_store_wait_suspends_data() {
        QTest::addColumn<int>("mood");
        QTest::addColumn<qint64>("saved_at_ms");
        QTest::addColumn<bool>("in_store");  // where the new key is kept: the store, else the file
        // A second for the lookup, another for writing the new key.
        QTest::newRow("store answers late") << int(FakeKeyStore::ANSWERS) << qint64(2000) << true;
        QTest::newRow("store silent") << int(FakeKeyStore::SILENT) << GuestKey::STORE_WAIT_MS << false;
    }
    void key_store_wait_suspends() {
        QFETCH(int, mood);
        QFETCH(qint64, saved_at_ms);
        QFETCH(bool, in_store);
        ManualClock clock;
        FakeKeyStore keys;
        keys.mood = FakeKeyStore::Mood(mood);
        keys.delay_ms = 1000;
        new_run(keys);
        bool ok = false;
        bool done = false;
        auto saving = store(GuestStore::save_creds("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", false), &ok, &done);
        QVERIFY(!done);
        clock.advance(saved_at_ms - 1);
        QVERIFY(!done);
        clock.advance(1);
        QVERIFY(done);
        QVERIFY(ok);
        keys.answer_late();
        clock.advance(GuestKey::STORE_WAIT_MS);
        QCOMPARE(keys.writes, in_store ? 1 : 0);
        QCOMPARE(QFile::exists(key_path()), !in_store);
        // The key found is kept for the process: loading waits no more.
        QCOMPARE(loaded().password, QStringLiteral("pqrstuvwxyz23456789abcde"));
    }

    // A damaged key file is never written over, whatever the key store does.
    void damaged_key_file_is_left_alone_data() {
        QTest::addColumn<int>("mood");
        QTest::addColumn<bool>("saves");  // a new key can go to the store instead
        QTest::newRow("store answers") << int(FakeKeyStore::ANSWERS) << true;
        QTest::newRow("store takes nothing") << int(FakeKeyStore::EMPTY) << false;
        QTest::newRow("store fails") << int(FakeKeyStore::FAILS) << false;
        QTest::newRow("store silent") << int(FakeKeyStore::SILENT) << false;
    }
    void damaged_key_file_is_left_alone() {
        QFETCH(int, mood);
        QFETCH(bool, saves);
        ManualClock clock;
        FakeKeyStore keys;
        keys.mood = FakeKeyStore::Mood(mood);
        new_run(keys);
        QFile f(key_path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("short");
        f.close();
        bool ok = false;
        bool done = false;
        auto saving = store(GuestStore::save_creds("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", false), &ok, &done);
        clock.advance(GuestKey::STORE_WAIT_MS);
        QVERIFY(done);
        QCOMPARE(ok, saves);
        QCOMPARE(keys.writes, saves ? 1 : 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("short"));
    }

    // Both places hold a key, as an older client left them: the guest opens under the file's,
    // and stays sealed under it, so a later run without the store still opens it.
    void the_key_that_opens_the_guest_keeps_sealing_it() {
        const QByteArray file_key(GuestKey::SIZE, '\x11');
        GuestKey::set_for_tests(file_key);
        QVERIFY(saved("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", true));
        QFile f(key_path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file_key);
        f.close();
        FakeKeyStore keys;
        keys.entries["guest-key"] = QByteArray(GuestKey::SIZE, '\x22');
        new_run(keys);
        QCOMPARE(loaded().account, QStringLiteral("guest_abcdefghijkm"));
        QVERIFY(saved("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", false));
        keys.mood = FakeKeyStore::FAILS;
        new_run(keys);
        const auto c = loaded();
        QCOMPARE(c.password, QStringLiteral("pqrstuvwxyz23456789abcde"));
        QVERIFY(!c.pending);
    }

    void settings_keep_other_keys_and_an_unreadable_file() {
        QVERIFY(UserFiles::set_setting("audio/sfx", false));
        QVERIFY(UserFiles::set_setting("login/account", "bob_01"));
        QCOMPARE(UserFiles::setting("audio/sfx").toBool(), false);
        QCOMPARE(UserFiles::setting("login/account").toString(), QStringLiteral("bob_01"));
        // A settings "file" that cannot be read as one is left alone.
        QVERIFY(QFile::remove(UserFiles::settings_path()));
        QVERIFY(QDir().mkdir(UserFiles::settings_path()));
        QVERIFY(!UserFiles::set_setting("login/account", "carol"));
        QVERIFY(QFileInfo(UserFiles::settings_path()).isDir());
    }
};

QTEST_GUILESS_MAIN(GuestStoreTest)
#include "guest_store_test.moc"
