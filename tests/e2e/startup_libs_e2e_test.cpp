// The program itself, offscreen: when its first login frame is drawn, the libraries that only a
// connection, a sound, the OS key store or a wire message need are not in the process yet. Each
// costs the start-up its loading and relocating; one linked in again by a stray use is a fault.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class StartupLibsE2eTest : public QObject {
    Q_OBJECT

    QTemporaryDir _data;
    QString _maps;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_data.isValid());
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), _data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), _data.path());
        env.insert(QStringLiteral("TESSIVANE_FIRST_PAINT"), QStringLiteral("1"));
        client.setProcessEnvironment(env);
        // Nothing listens there: the login screen connects only when asked.
        client.start(QStringLiteral(CLIENT), {QStringLiteral("--server=ws://127.0.0.1:9/ws")});
        QVERIFY(client.waitForStarted());
        // The first line is the time of the first painted frame.
        QVERIFY(client.waitForReadyRead(20000));
        QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        _maps = QString::fromLatin1(maps.readAll());
        client.kill();
        client.waitForFinished(3000);
        // The window's own libraries are there, or the test read the wrong process.
        QVERIFY(_maps.contains(QStringLiteral("libQt6Widgets.so")));
    }

    void not_loaded_at_the_first_frame_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("Qt Network") << "libQt6Network.so";
        QTest::newRow("Qt WebSockets") << "libQt6WebSockets.so";
        QTest::newRow("Kerberos, under Qt Network") << "libgssapi_krb5.so";
        QTest::newRow("protobuf, linked in") << "libprotobuf.so";
        QTest::newRow("Qt Multimedia") << "libQt6Multimedia.so";
        QTest::newRow("QtKeychain") << "libqt6keychain.so";
    }
    void not_loaded_at_the_first_frame() {
        QFETCH(QString, library);
        QVERIFY2(!_maps.contains(library), qPrintable(library));
    }
};

QTEST_GUILESS_MAIN(StartupLibsE2eTest)
#include "startup_libs_e2e_test.moc"
