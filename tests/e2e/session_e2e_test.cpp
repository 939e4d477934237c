// The guest road, binding and resume against the dev server, with every log line captured.
#include "core/app_config.h"
#include "core/event_bus.h"
#include "core/guest_key.h"
#include "core/guest_store.h"
#include "core/session.h"
#include "core/user_files.h"
#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "mahjong.pb.h"
#include "net/cmd.h"
#include "net/net.h"
#include "support/fake_key_store.h"
#include "support/services_rig.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace mahjong;

namespace {

// qInstallMessageHandler takes a plain function, which cannot hold a pointer to the test object,
// so the captured lines live at file level.
QStringList g_log;

// Type and context are dropped, and nothing is passed on to the previous handler: while this one
// is installed, messages go into g_log and not to the test output.
void capture(QtMsgType, const QMessageLogContext&, const QString& msg) { g_log << msg; }

}  // namespace

// Each test starts from an empty data directory, a server without accounts and a new rig, so the
// counts and files it checks are its own. The server is an object in this process: tests read its
// log and accounts directly, while the session talks to it over a real socket.
class SessionE2eTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    // Made anew for each test, so its log and its account list start empty.
    std::unique_ptr<DevServer> _server;
    std::unique_ptr<ServicesRig> _rig;
    // GuestKey is given a bare pointer to this store, so the pointer must be withdrawn before the
    // store is freed.
    std::unique_ptr<FakeKeyStore> _keys;
    // The handler found by init, put back by cleanup.
    QtMessageHandler _previous = nullptr;

    // Socket traffic takes real time; the clocks move 16 ms a turn.
    bool pump(const std::function<bool()>& done, int max_ms = 8000) { return _rig->pump(done, max_ms); }

    // Turns the event loop until the task has finished, then gives its result as an int, so that
    // one helper serves both return codes and yes-or-no tasks. T must have a default value and
    // convert to int. A task not finished within the 8000 ms of pump gives -2.
    template <class T>
    int run(QCoro::Task<T> task) {
        T ret{};
        bool done = false;
        auto t = store(std::move(task), &ret, &done);
        if (!pump([&] { return done; })) return -2;
        // A bool result becomes 1 or 0, which is why ensure_connected is compared with 1
        // throughout.
        return int(ret);
    }

    // Counts the messages of this name that reached the server since init. The log spans dropped
    // and new connections, so a test over several sign-ins gets the sum.
    int count_in(const QString& name) {
        return int(std::count_if(_server->log().begin(), _server->log().end(),
                                 [&](const auto& e) { return e.dir == "in" && e.name == name; }));
    }

    // Reads the credentials back through GuestStore, as the session would, and not from the raw
    // file. A load that does not finish in time gives default-made credentials.
    GuestStore::Creds creds() {
        GuestStore::Creds c;
        bool done = false;
        auto t = store(GuestStore::load_creds(), &c, &done);
        return pump([&] { return done; }) ? c : GuestStore::Creds{};
    }
    // True only if the save both finished in time and reported success; ok is looked at after the
    // wait, never before it.
    bool save(const QString& account, const QString& password, bool pending) {
        bool ok = false;
        bool done = false;
        auto t = store(GuestStore::save_creds(account, password, pending), &ok, &done);
        return pump([&] { return done; }) && ok;
    }

    // Keys ever made: those written to the key store and the key file.
    int keys_made() { return _keys->writes + (QFile::exists(UserFiles::path("guest.key")) ? 1 : 0); }

    // The bytes as they lie on disk, for checking that a step left the file alone or that a
    // password cannot be read in it. A file that cannot be opened reads as empty.
    QByteArray guest_file() {
        QFile f(GuestStore::path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The order matters: the data directory, the key store and the server address are all set
    // before the rig is built, so no service starts with the real user's files or another server.
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        UserFiles::set_data_dir_for_tests(_dir->path());
        // The real key path, over a key store that fails as one without a service does.
        _keys = std::make_unique<FakeKeyStore>();
        // The default for these tests; those about a store that answers or stays silent change the
        // mood themselves.
        _keys->mood = FakeKeyStore::FAILS;
        GuestKey::set_store_for_tests(_keys.get());
        // Drops a key still held in memory from the test before, which would otherwise be used
        // without asking the store.
        GuestKey::set_for_tests(std::nullopt);
        _server = std::make_unique<DevServer>();
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The url is
        // complete only after this call.
        QVERIFY(_server->listen(0));
        AppConfig::set_args_for_tests(QStringList{"--server=" + _server->url()});
        _rig = std::make_unique<ServicesRig>(RigOptions{.depth = Services::Depth::Session, .real_sockets = true});
        g_log.clear();
        // Installed last, so the messages of setting up the server and the rig are not captured.
        _previous = qInstallMessageHandler(capture);
    }
    // Takes down what init built, users before what they use: the rig goes before the server it is
    // connected to, GuestKey lets go of the key store before it is freed, and the data directory
    // is unset before its folder is deleted.
    void cleanup() {
        qInstallMessageHandler(_previous);
        _rig.reset();
        _server.reset();
        GuestKey::set_store_for_tests(nullptr);
        _keys.reset();
        AppConfig::set_args_for_tests(std::nullopt);
        UserFiles::set_data_dir_for_tests(std::nullopt);
        _dir.reset();
    }

    void first_guest_registers_and_is_confirmed() {
        // No ensure_connected comes first: guest_login on a fresh session makes the connection
        // itself.
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        const auto stored = creds();
        QVERIFY(!stored.empty());
        QVERIFY(!stored.pending);
        QCOMPARE(_rig->session().account, stored.account);
        QVERIFY(_rig->session().is_guest());
        QVERIFY(_server->accounts().by_account(stored.account.toStdString()));
        // The nickname ends in the last four characters of the account: guest_abcdefghijkm would
        // be shown with ijkm.
        QCOMPARE(QString::fromStdString(_server->accounts().by_account(stored.account.toStdString())->nickname),
                 QStringLiteral("游客") + stored.account.right(4));
        QVERIFY(!guest_file().contains(stored.password.toUtf8()));
        // Next time the stored guest signs in.
        _rig->session().sign_out();
        // After sign_out the connection is brought up again before the login.
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        // One of each over both logins: the registration signs the guest in without a LoginReq,
        // and the second time the stored guest logs in without registering.
        QCOMPARE(count_in("RegisterReq"), 1);
        QCOMPARE(count_in("LoginReq"), 1);
    }

    void pending_guest_refused_at_login_registers_again() {
        // Pending marks a guest whose registration was never confirmed. The server does not know
        // this account, so the login is refused and the session may register.
        QVERIFY(save("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", true));
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        QCOMPARE(count_in("LoginReq"), 1);
        QCOMPARE(count_in("RegisterReq"), 1);
        // The registration reuses the stored name and does not invent another.
        QVERIFY(_server->accounts().by_account("guest_abcdefghijkm"));
        QVERIFY(!creds().pending);
    }

    void confirmed_guest_refused_at_login_is_left_alone() {
        // The same credentials and the same refusal as for the pending guest, but marked
        // confirmed. Here the refusal is handed to the caller: registering anew would replace a
        // guest that once existed.
        QVERIFY(save("guest_abcdefghijkm", "pqrstuvwxyz23456789abcde", false));
        const QByteArray before = guest_file();
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().guest_login()), int(LOGIN_FAILED));
        QCOMPARE(count_in("RegisterReq"), 0);
        // Byte for byte the same, so the file was not even written again with equal contents.
        QCOMPARE(guest_file(), before);
    }

    void two_taken_names_give_exactly_two_registrations() {
        // One refusal for each of the two tries. A third try would raise the RegisterReq count to
        // 3.
        _server->script_ret(Cmd::REGISTER_RESP, ACCOUNT_TAKEN);
        _server->script_ret(Cmd::REGISTER_RESP, ACCOUNT_TAKEN);
        QCOMPARE(run(_rig->session().guest_login()), int(ACCOUNT_TAKEN));
        QCOMPARE(count_in("RegisterReq"), 2);
        QVERIFY(creds().pending);  // the second try stays, pending
    }

    void new_guest_backs_up_the_old_file_even_when_unusable() {
        QFile f(GuestStore::path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[guest]\naccount=alice\npassword=x\n");
        // Closed first, so the text is on disk when the session looks for a stored guest.
        f.close();
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        // Exactly one backup: the old contents are kept although no login could be made from them.
        QCOMPARE(QDir(_dir->path()).entryList({"guest-*.bak"}, QDir::Files).size(), 1);
    }

    void plain_text_guest_file_signs_in() {
        // The server must know the account, or the login would be refused whatever the file holds.
        _server->accounts().add("guest_plainplain12", "plainpassword99");
        QSettings s(GuestStore::path(), QSettings::IniFormat);
        s.setValue("guest/account", "guest_plainplain12");
        s.setValue("guest/password", "plainpassword99");
        // QSettings writes late by itself; sync puts the file on disk before the session reads it.
        s.sync();
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        // Signing in has also rewritten the file, with the password no longer readable in it.
        QVERIFY(!guest_file().contains("plainpassword99"));
    }

    void binding_forgets_the_guest_and_keeps_other_settings() {
        // Two settings that have nothing to do with the login, to show that forgetting the guest
        // removes only the guest.
        QVERIFY(UserFiles::set_setting("audio/sfx", false));
        QVERIFY(UserFiles::set_setting("guide/table_matches", 3));
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        QCOMPARE(run(_rig->session().bind_account("carol_9", "newpass123")), int(SUCCESS));
        QCOMPARE(_rig->session().account, QStringLiteral("carol_9"));
        QVERIFY(!_rig->session().is_guest());
        QVERIFY(!GuestStore::exists());
        QCOMPARE(UserFiles::setting("login/account").toString(), QStringLiteral("carol_9"));
        QCOMPARE(UserFiles::setting("audio/sfx").toBool(), false);
        QCOMPARE(UserFiles::setting("guide/table_matches").toInt(), 3);
        // A second binding finds no guest credentials and sends nothing.
        const int binds = count_in("BindAccountReq");
        // The refusal comes from the client itself, as the unchanged count of BindAccountReq
        // shows.
        QCOMPARE(run(_rig->session().bind_account("dave_9", "newpass123")), int(ILLEGAL_OPERATE));
        QCOMPARE(count_in("BindAccountReq"), binds);
    }

    // Signed in as a guest whose key is in a store that does not answer now: binding sends
    // nothing, and does not say that the device holds no credentials of this guest.
    void binding_a_guest_whose_key_cannot_be_had() {
        // With an answering store the guest's key goes into the store, so it can be put out of
        // reach later.
        _keys->mood = FakeKeyStore::ANSWERS;
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        // Read while the key is at hand; once the store is silent the file cannot be opened.
        const GuestStore::Creds saved = creds();
        _rig->session().sign_out();
        // Without this the key in memory would serve the binding and the silent store would never
        // be asked.
        GuestKey::set_for_tests(std::nullopt);
        _keys->mood = FakeKeyStore::SILENT;
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        // A plain login with the saved values, since guest_login would itself need the key.
        QCOMPARE(run(_rig->session().login(saved.account, saved.password)), int(SUCCESS));
        // A different code from the ILLEGAL_OPERATE that a device without guest credentials gets,
        // so the caller can tell the two apart.
        QCOMPARE(run(_rig->session().bind_account("carol_9", "newpass123")), int(SYSTEM_ERROR));
        QCOMPARE(count_in("BindAccountReq"), 0);
        QVERIFY(GuestStore::exists());
    }

    void drop_and_resume_by_token() {
        _server->accounts().add("alice", "secret1");
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().login("alice", "secret1")), int(SUCCESS));
        bool resumed = false;
        connect(&_rig->bus(), &EventBus::resumed, this, [&] { resumed = true; });
        _server->drop_connections();
        // The drop must first be noticed; only then does the wait for resumed speak of a new
        // connection.
        QVERIFY(pump([&] { return _rig->session().reconnecting; }));
        QVERIFY(pump([&] { return resumed; }));
        QVERIFY(!_rig->session().reconnecting);
        QCOMPARE(_rig->net().state(), int(Net::CONNECTED));
    }

    // A resume answered with a new token: the session holds the new one, and the next
    // drop resumes with it although the old one is gone.
    void resume_with_a_new_token_keeps_the_new_one() {
        _server->accounts().add("erin", "secret1");
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().login("erin", "secret1")), int(SUCCESS));
        const QString first = _rig->session().token;
        // Switched on after the login, so first is the token the login gave and the resume is what
        // replaces it.
        _server->accounts().set_rotate_on_resume(true);
        int resumes = 0;
        connect(&_rig->bus(), &EventBus::resumed, this, [&] { ++resumes; });
        _server->drop_connections();
        // Counted and not just flagged, so that the second wait cannot be met by the first resume.
        QVERIFY(pump([&] { return resumes == 1; }));
        QVERIFY(_rig->session().token != first);
        QCOMPARE(_rig->session().token.toStdString(), _server->accounts().token_of(_rig->session().user_id));
        _server->drop_connections();
        QVERIFY(pump([&] { return resumes == 2; }));
        QVERIFY(!_rig->session().token.isEmpty());
        _server->accounts().set_rotate_on_resume(false);
    }

    // A run is a new process over the same files and the same key store; the store may answer
    // differently in each. The guest made in the first run signs in again, and no second key
    // is made beside the first.
    void the_guest_outlives_the_runs_data() {
        // The moods travel as int and are cast back to FakeKeyStore::Mood in the test.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("opens");  // false: the only key is in a store that cannot be asked
        using K = FakeKeyStore;
        QTest::newRow("store answers") << int(K::ANSWERS) << int(K::ANSWERS) << true;
        QTest::newRow("store holds nothing") << int(K::EMPTY) << int(K::EMPTY) << true;
        QTest::newRow("store fails") << int(K::FAILS) << int(K::FAILS) << true;
        QTest::newRow("store silent") << int(K::SILENT) << int(K::SILENT) << true;
        // The key of the first run lies in the key file here. The second run must find it there,
        // though the store now answers and holds none.
        QTest::newRow("silent, then answers") << int(K::SILENT) << int(K::ANSWERS) << true;
        QTest::newRow("fails, then answers") << int(K::FAILS) << int(K::ANSWERS) << true;
        QTest::newRow("answers, then silent") << int(K::ANSWERS) << int(K::SILENT) << false;
        QTest::newRow("answers, then fails") << int(K::ANSWERS) << int(K::FAILS) << false;
    }
    void the_guest_outlives_the_runs() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, opens);
        // Stands for a restart: the session signs out, the key in memory is forgotten and the
        // store gets its new mood before anything asks it again. The rig, the server and the files
        // stay. Gives 1 once connected.
        const auto next_run = [&](int mood) {
            _rig->session().sign_out();
            GuestKey::set_for_tests(std::nullopt);
            _keys->mood = FakeKeyStore::Mood(mood);
            return run(_rig->session().ensure_connected());
        };
        _keys->mood = FakeKeyStore::Mood(first);
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        const GuestStore::Creds saved = creds();
        QVERIFY(!saved.empty());
        QCOMPARE(_rig->session().account, saved.account);
        const QByteArray sealed = guest_file();

        QCOMPARE(next_run(second), 1);
        // With the key out of reach, guest_login must fail and not take the guest for lost: no new
        // file, no second key. A third run with an answering store then signs in.
        if (!opens) {
            // The guest waits for its key, untouched, and signs in once the store answers.
            QCOMPARE(run(_rig->session().guest_login()), int(SYSTEM_ERROR));
            QCOMPARE(guest_file(), sealed);
            QCOMPARE(keys_made(), 1);
            QCOMPARE(next_run(FakeKeyStore::ANSWERS), 1);
        }
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        QCOMPARE(_rig->session().account, saved.account);
        const GuestStore::Creds again = creds();
        QCOMPARE(again.account, saved.account);
        QCOMPARE(again.password, saved.password);
        // One registration over all two or three runs, so each later login was the same guest.
        QCOMPARE(count_in("RegisterReq"), 1);
        QCOMPARE(keys_made(), 1);
        // A backup is made when a new guest replaces an old file, so none here means no run did
        // that.
        QVERIFY(QDir(_dir->path()).entryList({"guest-*.bak"}, QDir::Files).isEmpty());
    }

    // Run last of all: every line logged by the tests above and here carries no secret.
    void no_secret_in_any_log_line() {
        _server->accounts().add("alice", "secret1");
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().login("alice", "secret1")), int(SUCCESS));
        _server->drop_connections();
        bool resumed = false;
        connect(&_rig->bus(), &EventBus::resumed, this, [&] { resumed = true; });
        QVERIFY(pump([&] { return resumed; }));
        // Taken before sign_out, while the session still holds it.
        const QString token = _rig->session().token;
        _rig->session().sign_out();
        QCOMPARE(run(_rig->session().ensure_connected()), 1);
        QCOMPARE(run(_rig->session().guest_login()), int(SUCCESS));
        const auto stored = creds();
        QVERIFY(!g_log.isEmpty());
        QFile keyfile(UserFiles::path("guest.key"));
        // The failing store leaves the key in this file, so its bytes can be searched for too.
        const QByteArray key = keyfile.open(QIODevice::ReadOnly) ? keyfile.readAll() : QByteArray();
        for (const QString& line : g_log) {
            QVERIFY2(!line.contains("secret1"), qPrintable(line));
            QVERIFY2(!line.contains(token), qPrintable(line));
            QVERIFY2(!line.contains(stored.password), qPrintable(line));
            // An empty key would turn into an empty text, which every line contains, and the check
            // would fail for no reason.
            if (!key.isEmpty()) {
                // Raw key bytes would hardly be logged as they are; hex and base64 are the usual
                // printed forms.
                QVERIFY2(!line.contains(QString::fromLatin1(key.toHex())), qPrintable(line));
                QVERIFY2(!line.contains(QString::fromLatin1(key.toBase64())), qPrintable(line));
            }
        }
    }
};

// Sockets and timers need an event loop but no window, so a QCoreApplication is enough and no
// display is required.
QTEST_GUILESS_MAIN(SessionE2eTest)
#include "session_e2e_test.moc"
