// Screen changes by path on a scripted background loader: the newest target wins, loaded screens
// are kept, the warm-up, the foreground fallback and the plain change on failure.
#include "overlay_rig.h"
#include "ui/screens/screen_loader.h"
#include "ui/screens/screen_registry.h"
#include "ui/screens/thread_screen_loader.h"

#include <QTest>

#include <map>

namespace {

// The test says when each background load ends and how.
class FakeLoader final : public ScreenLoader {
public:
    // Accepted loads in the order they began. A refused start leaves no trace here, so comparing
    // the whole list checks both which loads ran and how often.
    QStringList started;
    QStringList refuse;
    // A path has an entry from start() until take(); without one its status is UNKNOWN.
    std::map<QString, Status> state;

    bool start(const QString& path) override {
        if (refuse.contains(path)) return false;
        started << path;
        state[path] = Status::LOADING;
        return true;
    }
    Status status(const QString& path) override {
        auto it = state.find(path);
        return it == state.end() ? Status::UNKNOWN : it->second;
    }
    std::shared_ptr<const ScreenKind> take(const QString& path) override {
        auto it = state.find(path);
        // Taking a load that is still running or has failed drops its entry as well and gives
        // null, so the path reads UNKNOWN afterwards.
        if (it == state.end() || it->second != Status::LOADED) {
            if (it != state.end()) state.erase(it);
            return nullptr;
        }
        state.erase(it);
        return ScreenRegistry::find(path);
    }
    // Overwrites whatever status is there, even if no load was started. A start() that comes later
    // puts the path back to LOADING, so finish() has to follow it.
    void finish(const QString& path, bool ok = true) { state[path] = ok ? Status::LOADED : Status::FAILED; }
};

struct Made {
    QMap<QString, int> count;
};
// The factories reach this as a global, so replacing it in init() zeroes the counts for them too.
Made g_made;

void register_paths(const QStringList& paths) {
    // The factory runs long after this loop has ended, so it holds its own copy of the path.
    for (const QString& p : paths)
        ScreenRegistry::add(p, [p] {
            // Counts screens built, not loads. That is how a test tells a screen that was merely
            // loaded and cached from one that was made.
            ++g_made.count[p];
            return new Screen();
        });
}

const QString ROOMS = QStringLiteral("scenes/lobby/room_list");
const QString TABLE = QStringLiteral("scenes/table/table");
const QString HALL = QStringLiteral("scenes/lobby/hall");

}  // namespace

class SceneFadeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OverlayRig> _rig;
    FakeLoader _loader;

private Q_SLOTS:
    void init() {
        SceneFade::reset();
        // Assigning a fresh value empties the lists and the states while the object, whose address
        // SceneFade is given next, stays the same.
        _loader = FakeLoader();
        SceneFade::set_loader(&_loader);
        g_made = Made();
        _rig = std::make_unique<OverlayRig>();
        // The boot screen is registered as well, so when the warm-up test finds it was not loaded,
        // a missing registration is not the reason.
        register_paths({HALL, ROOMS, TABLE, "scenes/lobby/game_lobby", "scenes/wallet/wallet_shell",
                        "scenes/record/record_list", "scenes/boot/boot"});
    }
    void cleanup() {
        _rig.reset();
        SceneFade::reset();
    }

    void newest_target_wins() {
        SceneFade::change(_rig->host(), ROOMS);
        SceneFade::change(_rig->host(), TABLE);
        QVERIFY(SceneFade::busy());
        _rig->tick();
        // The second change starts nothing while the first load is under way: loads run one after
        // another, and the table waits as the newest target.
        QCOMPARE(_loader.started, QStringList{ROOMS});
        _loader.finish(ROOMS);
        _rig->tick();  // the room list is taken and cached; the table is loaded next
        QCOMPARE(_loader.started, (QStringList{ROOMS, TABLE}));
        QVERIFY(SceneFade::is_cached(ROOMS));
        // The finished room list is kept but not put on show, because the table replaced it as the
        // target.
        QVERIFY(!_rig->host().current());
        _loader.finish(TABLE);
        _rig->tick();
        _rig->tick();
        QVERIFY(!SceneFade::busy());
        QCOMPARE(_rig->host().current_path(), TABLE);
        // Loading and caching build no screen. The room list was loaded and is cached, yet its
        // factory did not run.
        QCOMPARE(g_made.count.value(ROOMS), 0);
        QCOMPARE(g_made.count.value(TABLE), 1);
    }

    void change_to_the_path_being_loaded_adds_nothing() {
        SceneFade::change(_rig->host(), ROOMS);
        _rig->tick();
        // The path is already being loaded, so this must neither start a second load nor queue a
        // second change; either would show in the counts below.
        SceneFade::change(_rig->host(), ROOMS);
        _loader.finish(ROOMS);
        _rig->tick();
        _rig->tick();
        QCOMPARE(_loader.started, QStringList{ROOMS});
        QCOMPARE(g_made.count.value(ROOMS), 1);
        QCOMPARE(_rig->host().current_path(), ROOMS);
    }

    // A target asked for and replaced while a load runs is passed over.
    void replaced_target_is_passed_over() {
        SceneFade::change(_rig->host(), HALL);
        SceneFade::change(_rig->host(), ROOMS);
        _rig->tick();
        SceneFade::change(_rig->host(), TABLE);
        _loader.finish(HALL);
        _rig->tick();
        // The hall was loading and the rooms were waiting when the table was asked for. The
        // waiting place holds one target, so the rooms are gone and the table follows the hall.
        QCOMPARE(_loader.started, (QStringList{HALL, TABLE}));
        _loader.finish(TABLE);
        _rig->tick();
        _rig->tick();
        QCOMPARE(_rig->host().current_path(), TABLE);
    }

    void cached_screen_shows_at_the_end_of_the_frame_fresh() {
        SceneFade::change(_rig->host(), ROOMS);
        // This may come before any tick because change() starts the load itself. Were it started
        // by the tick, the path would go back to LOADING and no screen would appear.
        _loader.finish(ROOMS);
        _rig->tick();
        _rig->tick();
        // A QPointer turns null when its object is deleted, which the last line of this test uses
        // to see the old screen freed.
        QPointer<Screen> first = _rig->host().current();
        QVERIFY(first);
        SceneFade::change(_rig->host(), HALL);
        _loader.finish(HALL);
        _rig->tick();
        _rig->tick();
        // Back to the cached one: no load, shown when this frame ends, a new instance.
        SceneFade::change(_rig->host(), ROOMS);
        // A change to a cached screen does not count as busy, even though the old screen stays on
        // show until the frame ends.
        QVERIFY(!SceneFade::busy());
        QCOMPARE(_rig->host().current_path(), HALL);
        _rig->clock.end_frame();
        QCOMPARE(_rig->host().current_path(), ROOMS);
        QVERIFY(_rig->host().current() != first.data());
        // Two builds against one load: what the cache keeps is the means to make the screen, not
        // the screen itself.
        QCOMPARE(g_made.count.value(ROOMS), 2);
        QCOMPARE(_loader.started.count(ROOMS), 1);
        _rig->tick();
        QVERIFY(first.isNull());  // the old screen is freed
    }

    void failed_load_falls_back_to_the_plain_change_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shown");
        QTest::newRow("registered, background load fails") << ROOMS << true;
        // This path is not registered, so after the failed load the plain change fails as well and
        // nothing comes on show.
        QTest::newRow("unknown path") << "scenes/lobby/nowhere" << false;
    }
    void failed_load_falls_back_to_the_plain_change() {
        QFETCH(QString, path);
        QFETCH(bool, shown);
        SceneFade::change(_rig->host(), path);
        _rig->tick();
        // QTest fails a test whose ignored message does not arrive, so these two lines also check
        // what is logged. They must stand before the ticks that cause the messages.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("[scene] 加载失败 " + path));
        if (!shown) QTest::ignoreMessage(QtCriticalMsg, qPrintable("[scene] 无法打开画面 " + path));
        _loader.finish(path, false);
        _rig->tick();
        _rig->tick();
        QCOMPARE(_rig->host().current_path(), shown ? path : QString());
        // A screen reached by the plain change is not cached, even if it was shown.
        QVERIFY(!SceneFade::is_cached(path));
    }

    void refused_background_load_is_done_in_the_foreground_uncached() {
        _loader.refuse << ROOMS;
        SceneFade::change(_rig->host(), ROOMS);
        // With the background load refused there is nothing to wait for, so the fade is not busy,
        // yet the screen is looked for after a tick.
        QVERIFY(!SceneFade::busy());
        _rig->tick();
        QCOMPARE(_rig->host().current_path(), ROOMS);
        QVERIFY(!SceneFade::is_cached(ROOMS));
        QVERIFY(_loader.started.isEmpty());
    }

    // The program's first screen is built on this thread and is on show before any frame; a
    // later change, to it as well, loads in the background as ever.
    void first_screen_is_shown_before_the_first_frame() {
        SceneFade::open_first(_rig->host(), HALL);
        QCOMPARE(_rig->host().current_path(), HALL);
        QVERIFY(_loader.started.isEmpty());
        QVERIFY(SceneFade::is_cached(HALL));
        QVERIFY(!SceneFade::busy());
        // With a screen already on show, open_first() acts as an ordinary change: the hall stays
        // up until the background load has been taken.
        SceneFade::open_first(_rig->host(), ROOMS);
        QVERIFY(SceneFade::busy());
        _rig->tick();
        QCOMPARE(_loader.started, QStringList{ROOMS});
        QCOMPARE(_rig->host().current_path(), HALL);
        _loader.finish(ROOMS);
        _rig->tick();
        _rig->tick();
        QCOMPARE(_rig->host().current_path(), ROOMS);
        QCOMPARE(g_made.count.value(HALL), 1);
    }

    void warm_up_loads_the_main_road_one_at_a_time() {
        SceneFade::change(_rig->host(), HALL);
        _loader.finish(HALL);
        _rig->tick();
        _rig->tick();
        SceneFade::warm_up(_rig->host());
        // The hall is the first entry of WARM and is cached by the change above, so the warm-up
        // passes over it and begins with the second.
        for (const QString& p : SceneFade::WARM.mid(1)) {
            _rig->tick();
            QCOMPARE(_loader.started.last(), p);
            QCOMPARE(_loader.started.count(p), 1);
            _loader.finish(p);
            _rig->tick();
            QVERIFY(SceneFade::is_cached(p));
        }
        // One load per entry: the hall's came from the change, the others from the warm-up.
        QCOMPARE(_loader.started.size(), SceneFade::WARM.size());
        QCOMPARE(_rig->host().current_path(), HALL);  // it never changes the screen
        QVERIFY(!_loader.started.contains("scenes/boot/boot"));
        // A later visit finds everything cached.
        SceneFade::warm_up(_rig->host());
        _rig->tick();
        QCOMPARE(_loader.started.size(), SceneFade::WARM.size());
    }

    // A change during the warm-up waits for the load under way instead of starting another.
    void change_joins_the_warm_up_load() {
        SceneFade::warm_up(_rig->host());
        _rig->tick();
        QCOMPARE(_loader.started, QStringList{HALL});
        SceneFade::change(_rig->host(), HALL);
        _rig->tick();
        _loader.finish(HALL);
        _rig->tick();
        _rig->tick();
        // The change found the hall already loading for the warm-up and used that load. A separate
        // one would make this 2.
        QCOMPARE(_loader.started.count(HALL), 1);
        QCOMPARE(_rig->host().current_path(), HALL);
    }

    // The thread loader prepares a screen's assets off the program's thread.
    void thread_loader_prepares_off_the_thread() {
        ThreadScreenLoader loader;
        // Written on the loader's thread and read on this one, hence atomic.
        std::atomic<bool> off_thread{false};
        const auto main_id = std::this_thread::get_id();
        ScreenRegistry::add("scenes/record/replay", [] { return new Screen(); },
                                   [&] {
                                       off_thread = std::this_thread::get_id() != main_id;
                                       return true;
                                   });
        // A prepare step that returns false makes the load end as FAILED.
        ScreenRegistry::add("scenes/record/broken", [] { return new Screen(); }, [] { return false; });
        QVERIFY(loader.start("scenes/record/replay"));
        QVERIFY(loader.start("scenes/record/broken"));
        // An unregistered path is not refused at the start; the failure is reported through its
        // status.
        QVERIFY(loader.start("scenes/record/unknown"));
        QTRY_VERIFY(loader.status("scenes/record/replay") == ScreenLoader::Status::LOADED);
        QTRY_VERIFY(loader.status("scenes/record/broken") == ScreenLoader::Status::FAILED);
        QVERIFY(loader.status("scenes/record/unknown") == ScreenLoader::Status::FAILED);
        QVERIFY(off_thread);
        QVERIFY(loader.take("scenes/record/replay"));
        // Taking a finished load forgets it, the same rule the fake loader follows.
        QVERIFY(loader.status("scenes/record/replay") == ScreenLoader::Status::UNKNOWN);
        QVERIFY(!loader.take("scenes/record/broken"));
    }
};

QTEST_MAIN(SceneFadeTest)
#include "scene_fade_test.moc"
