// Sound effects on a fake backend: the switch and its setting, the pool of eight, volumes,
// picks, missing files, and the media backend without an audio device.
#include "core/user_files.h"
#include "ui/sound/media_sound_backend.h"
#include "ui/sound/sfx.h"
#include "ui/sound/sound_backend.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Played {
    QString file;
    double db;
};

// Players that stay busy until the test ends their sound.
class FakePlayer final : public SoundPlayer {
public:
    // The log and the names belong to the backend and are borrowed here. The parent is the screen,
    // so a player is deleted with it.
    FakePlayer(QObject* parent, QList<Played>* log, QMap<const QByteArray*, QString>* names)
        : SoundPlayer(parent), _log(log), _names(names) {}
    bool playing = false;
    bool is_playing() const override { return playing; }
    void play(const std::shared_ptr<const QByteArray>& sound, double db) override {
        playing = true;
        // A player receives bytes without a file name, so the sound is recognised by the address
        // of its data, which load() entered in the map.
        _log->append({_names->value(sound.get()), db});
    }

private:
    QList<Played>* _log;
    QMap<const QByteArray*, QString>* _names;
};

class FakeBackend final : public SoundBackend {
public:
    QStringList missing;
    QStringList loads;
    QList<Played> played;
    QMap<const QByteArray*, QString> names;
    // Players die with their screen but their places in this list remain, as null pointers. The
    // size therefore counts all players made so far, not those alive.
    QList<QPointer<FakePlayer>> players;

    std::shared_ptr<const QByteArray> load(const QString& path) override {
        // Noted before the check for missing files, so failed attempts count as loads too.
        loads << path;
        const QString name = QFileInfo(path).baseName();
        if (missing.contains(name)) return nullptr;
        auto data = std::make_shared<const QByteArray>(name.toUtf8());
        names.insert(data.get(), name);
        return data;
    }
    SoundPlayer* make_player(QObject* parent) override {
        auto* p = new FakePlayer(parent, &played, &names);
        players << p;
        return p;
    }
    // Makes the living players idle, as if their sounds had run out. Until then a player that has
    // played stays busy.
    void end_all() {
        for (auto& p : players)
            if (p) p->playing = false;
    }
};

}  // namespace

class SfxTest : public QObject {
    Q_OBJECT

    QTemporaryDir _data;
    std::unique_ptr<FakeBackend> _backend;

    void write_setting(const QString& text) {
        QFile f(UserFiles::settings_path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        // QSettings keeps a parsed file while its size and time stay the same; two fixtures of
        // one length written in the same millisecond would read as the first.
        f.flush();
        // The flush comes first because bytes written out later would move the time again. The
        // counter sets the writes a second apart: the first is dated one second ahead, the next
        // two.
        f.setFileTime(QDateTime::currentDateTime().addSecs(++_writes), QFileDevice::FileModificationTime);
    }
    int _writes = 0;

private Q_SLOTS:
    void init() {
        UserFiles::set_data_dir_for_tests(_data.path());
        // The folder lasts as long as the test object, so a settings file left by an earlier test
        // would still be found.
        QFile::remove(UserFiles::settings_path());
        Sfx::reset();
        _backend = std::make_unique<FakeBackend>();
        Sfx::set_backend(_backend.get());
    }
    void cleanup() {
        Sfx::reset();
        // The pointer is withdrawn before the backend behind it is deleted on the next line.
        Sfx::set_backend(nullptr);
        _backend.reset();
        UserFiles::set_data_dir_for_tests(std::nullopt);
    }

    void groups_name_their_files() {
        QCOMPARE(Sfx::groups().size(), 33);
        // A set, so a file shared by several groups counts once.
        QSet<QString> files;
        for (const QStringList& f : Sfx::groups()) files += QSet<QString>(f.begin(), f.end());
        QCOMPARE(files.size(), 37);
        // Every file is packaged.
        for (const QString& f : files) QVERIFY2(QFile::exists(Sfx::file_path(f)), qPrintable(f));
    }

    void volume_of_each_group_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("db");
        QTest::newRow("plain") << "ui-click" << "ui-click" << -6.0;
        QTest::newRow("tick") << "tick" << "tick" << -10.0;
        QTest::newRow("tile-select") << "tile-select" << "tile-select" << -10.0;
        QTest::newRow("deal") << "deal" << "deal" << -8.0;
        QTest::newRow("win") << "win" << "win" << -8.0;
        QTest::newRow("lose") << "lose" << "lose" << -8.0;
        QTest::newRow("match-win") << "match-win" << "match-win" << -8.0;
        QTest::newRow("match-lose") << "match-lose" << "match-lose" << -8.0;
        QTest::newRow("round-draw") << "round-draw" << "round-draw" << -6.0;
        // The played file need not bear the group's name: chips-collide gives chips-collide-1.
        QTest::newRow("renamed file") << "chips-collide" << "chips-collide-1" << -6.0;
        QTest::newRow("dice") << "dice-throw" << "dice-throw-1" << -6.0;
    }
    void volume_of_each_group() {
        QFETCH(QString, group);
        QFETCH(QString, file);
        QFETCH(double, db);
        // Any QObject can own the pool, so no real screen is needed.
        QObject screen;
        Sfx::attach(&screen);
        Sfx::play(group);
        QCOMPARE(_backend->played.size(), 1);
        QCOMPARE(_backend->played[0].file, file);
        QCOMPARE(_backend->played[0].db, db);
    }

    void nine_plays_in_a_frame_sound_eight() {
        QObject screen;
        Sfx::attach(&screen);
        QCOMPARE(Sfx::pool_size(), Sfx::POOL_SIZE);
        for (int i = 0; i < 9; ++i) Sfx::play("ui-click");
        // All eight players are busy at the ninth play, which is dropped.
        QCOMPARE(_backend->played.size(), 8);
        _backend->end_all();
        Sfx::play("ui-click");
        // Exactly one more than before: the dropped ninth play was not kept back for a free
        // player.
        QCOMPARE(_backend->played.size(), 9);
    }

    void each_file_is_loaded_once_and_a_missing_one_is_silent() {
        QObject screen;
        Sfx::attach(&screen);
        _backend->missing << "card-place-2";
        int next = 0;
        // Walks through the files in order instead of picking at random. With four files the eight
        // plays ask for 0, 1, 2, 3, 0, 1, 2, 3; index 1 is the missing file, so six sounds remain.
        Sfx::set_picker([&next](int n) { return next++ % n; });
        for (int i = 0; i < 8; ++i) {
            // Ending the sounds after each play keeps a player free, so silence here can come from
            // the missing file alone.
            Sfx::play("discard");
            _backend->end_all();
        }
        QStringList got;
        for (const Played& p : _backend->played) got << p.file;
        QCOMPARE(got, (QStringList{"card-place-1", "card-place-3", "card-place-4", "card-place-1", "card-place-3",
                                   "card-place-4"}));
        // The missing file is among these four loads and is not tried again at its second turn.
        QCOMPARE(_backend->loads.size(), 4);
        QCOMPARE(_backend->loads.count(Sfx::file_path("card-place-2")), 1);
    }

    void discard_picks_each_file_evenly() {
        QObject screen;
        Sfx::attach(&screen);
        QMap<QString, int> seen;
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            Sfx::play("discard");
            _backend->end_all();
        }
        for (const Played& p : _backend->played) ++seen[p.file];
        QCOMPARE(seen.size(), 4);
        // Even picking gives 1000 plays a file, and 851 to 1149 pass. For independent picks the
        // standard deviation is about 27, so the margin is more than five of them and a chance
        // failure is very rare.
        for (int c : seen) QVERIFY2(c > n / 4 - 150 && c < n / 4 + 150, qPrintable(QString::number(c)));
    }

    void unknown_group_and_no_pool_are_silent() {
        Sfx::play("ui-click");  // nothing attached (the hall)
        QObject screen;
        Sfx::attach(&screen);
        Sfx::play("no-such-group");
        QVERIFY(_backend->played.isEmpty());
    }

    // The pool is the screen's: it goes with it, and the next screen gets a new one.
    void pool_lives_with_its_screen() {
        auto* first = new QObject();
        Sfx::attach(first);
        // Attaching the same screen again must not make a second pool: the count below stays at 8,
        // not 16.
        Sfx::attach(first);
        QCOMPARE(_backend->players.size(), 8);
        delete first;
        QCOMPARE(Sfx::pool_size(), 0);
        Sfx::play("ui-click");
        QVERIFY(_backend->played.isEmpty());
        QObject second;
        Sfx::attach(&second);
        // Eight deleted players and eight new ones; the backend's list keeps places for both.
        QCOMPARE(_backend->players.size(), 16);
        for (const auto& p : _backend->players.mid(8)) QCOMPARE(p->parent(), &second);
    }

    void switch_and_its_setting_data() {
        QTest::addColumn<QString>("settings");  // "" for no file
        QTest::addColumn<bool>("on");
        QTest::newRow("no file") << "" << true;
        // A settings file without the audio key leaves the sound on, just as no file does.
        QTest::newRow("no key") << "[login]\naccount=a\n" << true;
        QTest::newRow("off") << "[audio]\nsfx=false\n" << false;
        QTest::newRow("on") << "[audio]\nsfx=true\n" << true;
    }
    void switch_and_its_setting() {
        QFETCH(QString, settings);
        QFETCH(bool, on);
        // Written before the first use of Sfx since init() reset it, because the file is read
        // once.
        if (!settings.isEmpty()) write_setting(settings);
        QObject screen;
        Sfx::attach(&screen);
        QCOMPARE(Sfx::enabled(), on);
        Sfx::play("ready");
        QCOMPARE(_backend->played.size(), on ? 1 : 0);
        // Read once: a later change of the file is not seen, set_enabled is.
        write_setting(on ? "[audio]\nsfx=false\n" : "[audio]\nsfx=true\n");
        QObject next;
        Sfx::attach(&next);
        QCOMPARE(Sfx::enabled(), on);
        Sfx::play("ready");
        QCOMPARE(_backend->played.size(), on ? 2 : 0);
        // The switch turned: a silent start now sounds, a sounding one falls silent.
        Sfx::set_enabled(!on);
        QCOMPARE(Sfx::enabled(), !on);
        Sfx::play("ready");
        // Starting on, two sounds were played and the third is silent, so 2. Starting off, none
        // were played until this one, so 1.
        QCOMPARE(_backend->played.size(), on ? 2 : 1);
    }

    void switch_set_first_wins_over_the_file() {
        write_setting("[audio]\nsfx=false\n");
        // Set before anything has read the file, whose "false" must then not replace it.
        Sfx::set_enabled(true);
        QObject screen;
        Sfx::attach(&screen);
        Sfx::play("pong");
        QCOMPARE(_backend->played.size(), 1);
    }

    void switching_off_lets_playing_sounds_finish() {
        QObject screen;
        Sfx::attach(&screen);
        Sfx::play("hu");
        Sfx::set_enabled(false);
        QVERIFY(_backend->players[0]->playing);
        Sfx::play("hu");
        // Seven players are still free, so it is the switch that silences the second play, not a
        // full pool.
        QCOMPARE(_backend->played.size(), 1);
    }

    void gain_from_decibels_data() {
        QTest::addColumn<double>("db");
        QTest::addColumn<double>("gain");
        QTest::newRow("full") << 0.0 << 1.0;
        // The gain is 10 to the power of db / 20: -6 / 20 = -0.3 gives 0.501187, and -20 gives
        // 0.1.
        QTest::newRow("base") << -6.0 << 0.501187;
        QTest::newRow("quiet") << -10.0 << 0.316228;
        QTest::newRow("-20") << -20.0 << 0.1;
    }
    void gain_from_decibels() {
        QFETCH(double, db);
        QFETCH(double, gain);
        // The expected gains are rounded to six decimals, so exact equality would fail.
        QVERIFY(std::abs(MediaSoundBackend::gain_of(db) - gain) < 1e-5);
    }

    // The real backend on this machine: no crash and no hang, with or without an audio device,
    // and its media module found (else every sound is silently gone).
    void media_backend_plays_or_stays_silent() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^\\[sfx\\]")));
        // Declared before the screen and so destroyed after it: the players, which belong to the
        // screen, go before their backend.
        MediaSoundBackend media;
        Sfx::set_backend(&media);
        QObject screen;
        Sfx::attach(&screen);
        QElapsedTimer t;
        t.start();
        // Two more than the pool holds, so the full pool is tried on the real players too.
        for (int i = 0; i < 10; ++i) Sfx::play("ui-click");
        QTest::qWait(50);
        QVERIFY(t.elapsed() < 5000);
        auto sound = media.load(Sfx::file_path("ui-click"));
        // Ogg data begins with the four bytes "OggS", so this shows the real file was read.
        QVERIFY(sound && sound->startsWith("OggS"));
        QVERIFY(!media.load(Sfx::file_path("no-such-file")));
        // The media backend is a local object; Sfx must not keep its address once this test
        // returns.
        Sfx::set_backend(_backend.get());
    }
};

QTEST_MAIN(SfxTest)
#include "sfx_test.moc"
