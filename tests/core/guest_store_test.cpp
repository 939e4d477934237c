// Guest credentials at rest: protected form, plain-text files, backups, the key file.
#include "guest_key.h"
#include "guest_store.h"
#include "user_files.h"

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

private Q_SLOTS:
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        UserFiles::set_data_dir_for_tests(_dir->path());
        GuestKey::set_for_tests(QByteArray(GuestKey::SIZE, '\x5a'));
    }
    void cleanup() {
        GuestKey::set_for_tests(std::nullopt);
        UserFiles::set_data_dir_for_tests(std::nullopt);
        _dir.reset();
    }

    void saved_password_is_never_in_the_clear() {
        QVERIFY(GuestStore::save_creds("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", true));
        QVERIFY(!file_bytes().contains("pqrstuvwxyz23456789abcde"));
        const auto c = GuestStore::load_creds();
        QCOMPARE(c.account, QStringLiteral("guest_abcdefghijkm"));
        QCOMPARE(c.password, QStringLiteral("pqrstuvwxyz23456789abcde"));
        QVERIFY(c.pending);
    }

    void plain_text_file_is_read_then_protected() {
        write_raw("guest_plainplain12", "plainpassword", false);
        const auto c = GuestStore::load_creds();
        QCOMPARE(c.password, QStringLiteral("plainpassword"));
        QVERIFY(!file_bytes().contains("plainpassword"));
        QCOMPARE(GuestStore::load_creds().password, QStringLiteral("plainpassword"));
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
        QVERIFY(GuestStore::load_creds().empty());
    }

    void missing_pending_reads_false() {
        write_raw("guest_abcdefghijkm", "secret123");
        QVERIFY(!GuestStore::load_creds().pending);
    }

    void no_file_no_creds() { QVERIFY(GuestStore::load_creds().empty()); }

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
