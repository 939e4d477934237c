// The OS key store as the program reaches it: through a module loaded on first use, which must
// be found and must answer each job exactly once (with or without a key store service running).
#include "core/key_store.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

class KeyStoreTest : public QObject {
    Q_OBJECT

    // The answer came, and a second one would have come meanwhile.
    template <typename T>
    static bool answered_once(const std::optional<T>& got, const int& calls) {
        QElapsedTimer t;
        t.start();
        while (!got && t.elapsed() < 30000) QTest::qWait(10);
        QTest::qWait(50);
        return got && calls == 1;
    }

private slots:
    void system_store_answers_each_job_once() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("no key store module")));
        KeyStore& store = KeyStore::system();

        int writes = 0;
        std::optional<bool> written;
        store.write(QStringLiteral("key-store-test"), "abc", [&](bool ok) {
            ++writes;
            written = ok;
        });
        QVERIFY(answered_once(written, writes));

        int reads = 0;
        std::optional<KeyStore::Reply> read;
        store.read(QStringLiteral("key-store-test"), [&](KeyStore::Reply r) {
            ++reads;
            read = r;
        });
        QVERIFY(answered_once(read, reads));
        // A store that took the entry gives it back.
        if (*written) {
            QCOMPARE(read->status, KeyStore::FOUND);
            QCOMPARE(read->data, QByteArray("abc"));
        }
    }
};

QTEST_GUILESS_MAIN(KeyStoreTest)
#include "key_store_test.moc"
