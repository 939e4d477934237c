/*
 * Runs screen changes as coroutines over one shared State. change() records the target and starts
 * run_change() unless one is already running; that awaits load(), which answers from the cache or
 * polls the loader once a frame, and then hands the kind to the host. warm_up() fills the same
 * cache through load(). After a suspension each coroutine compares its epoch with the shared one,
 * because shutdown() may have emptied the state meanwhile.
 */
#include "ui/screens/scene_fade.h"

#include "core/clock.h"
#include "ui/screens/screen_host.h"
#include "ui/screens/screen_registry.h"
#include "ui/screens/thread_screen_loader.h"

#include <QPointer>

#include <coroutine>

namespace {

struct State {
    bool busy = false;
    bool warming = false;
    QString target;
    QHash<QString, std::shared_ptr<const ScreenKind>> cache;
    ScreenLoader* loader = nullptr;
    std::unique_ptr<ThreadScreenLoader> own_loader;
    // Bumped by shutdown, so that loads in flight from before stop where they are.
    int epoch = 0;
};

State& state() {
    static State s;
    return s;
}

// A loader given to set_loader() wins; the own one is made on first need, and again after
// shutdown() freed it.
ScreenLoader& loader() {
    State& s = state();
    if (s.loader) return *s.loader;
    if (!s.own_loader) s.own_loader = std::make_unique<ThreadScreenLoader>();
    return *s.own_loader;
}

// Resumes at the end of the frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        Clock::instance().defer([h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

const QStringList SceneFade::WARM{
    QStringLiteral("scenes/lobby/hall"),          QStringLiteral("scenes/lobby/game_lobby"),
    QStringLiteral("scenes/lobby/room_list"),     QStringLiteral("scenes/table/table"),
    QStringLiteral("scenes/wallet/wallet_shell"), QStringLiteral("scenes/record/record_list"),
};

bool SceneFade::busy() { return state().busy; }

bool SceneFade::is_cached(const QString& path) { return state().cache.contains(path); }

void SceneFade::set_loader(ScreenLoader* l) { state().loader = l; }

void SceneFade::shutdown() {
    State& s = state();
    ++s.epoch;
    s.busy = false;
    s.warming = false;
    s.target.clear();
    s.cache.clear();
    s.loader = nullptr;
    // Joins the worker threads, so this waits until a prepare() still running has returned.
    s.own_loader.reset();
}

void SceneFade::reset() {
    shutdown();
    ScreenRegistry::clear();
}

void SceneFade::change(ScreenHost& host, const QString& path) {
    State& s = state();
    s.target = path;
    // A change under way follows the new target.
    if (s.busy) return;
    run_change(&host);
}

void SceneFade::open_first(ScreenHost& host, const QString& path) {
    State& s = state();
    if (s.busy || host.current() || s.cache.contains(path)) {
        change(host, path);
        return;
    }
    s.target = path;
    auto kind = ScreenRegistry::find(path);
    if (!kind || !kind->make || (kind->prepare && !kind->prepare())) {
        qCritical("[scene] 加载失败 %s", qPrintable(path));
        host.plain_change(path);
        return;
    }
    s.cache.insert(path, kind);
    host.show_at_once(kind);
}

QCoro::Task<> SceneFade::run_change(ScreenHost* host_ptr) {
    QPointer<ScreenHost> host(host_ptr);
    State& s = state();
    const int epoch = s.epoch;
    s.busy = true;
    QString loaded;
    std::shared_ptr<const ScreenKind> kind;
    // If B is asked for while A loads, the first pass ends with loaded A and target B, so a second
    // pass loads B and A is not shown.
    do {
        loaded = s.target;
        auto task = load(loaded);
        kind = co_await std::move(task);
        // Has to precede the null test below: a load cut short by shutdown() also returns null,
        // and busy may by now belong to a newer change.
        if (epoch != s.epoch) co_return;
    } while (s.target != loaded);
    // Cleared before the host test, so that a host destroyed meanwhile does not block later
    // changes.
    s.busy = false;
    if (!host) co_return;
    if (!kind) {
        qCritical("[scene] 加载失败 %s", qPrintable(loaded));
        host->plain_change(loaded);
        co_return;
    }
    host->replace(kind);
}

void SceneFade::warm_up(ScreenHost&) {
    if (state().warming) return;
    run_warm_up();
}

QCoro::Task<> SceneFade::run_warm_up() {
    State& s = state();
    const int epoch = s.epoch;
    s.warming = true;
    for (const QString& path : WARM) {
        if (s.cache.contains(path)) continue;
        auto task = load(path);
        // The result is ignored: a screen that fails to load is passed over and the next one
        // follows.
        co_await std::move(task);
        if (epoch != s.epoch) co_return;
    }
    s.warming = false;
}

QCoro::Task<std::shared_ptr<const ScreenKind>> SceneFade::load(QString path) {
    State& s = state();
    const int epoch = s.epoch;
    if (auto it = s.cache.constFind(path); it != s.cache.constEnd()) co_return *it;
    ScreenLoader& l = loader();
    const auto st = l.status(path);
    // start() is called only when no load of this path is running or waiting to be taken, so a
    // change and the warm-up can share one load.
    if (st != ScreenLoader::Status::LOADING && st != ScreenLoader::Status::LOADED && !l.start(path)) {
        // Done here and now instead; such a result is not kept.
        auto kind = ScreenRegistry::find(path);
        if (kind && kind->make && (!kind->prepare || kind->prepare())) co_return kind;
        co_return std::shared_ptr<const ScreenKind>{};
    }
    for (;;) {
        // Another waiter on the same load may have taken it into the cache.
        if (auto it = s.cache.constFind(path); it != s.cache.constEnd()) co_return *it;
        switch (l.status(path)) {
        case ScreenLoader::Status::LOADED: {
            auto kind = l.take(path);
            if (kind) s.cache.insert(path, kind);
            co_return kind;
        }
        case ScreenLoader::Status::FAILED:
            (void)l.take(path);
            co_return std::shared_ptr<const ScreenKind>{};
        // take() makes the loader forget a load, so a second waiter ends here once another has
        // taken a failed one.
        case ScreenLoader::Status::UNKNOWN:
            co_return std::shared_ptr<const ScreenKind>{};
        case ScreenLoader::Status::LOADING:
            break;
        }
        co_await NextFrame{};
        // Tested before the loop touches l again, since shutdown() destroys the own loader.
        if (epoch != s.epoch) co_return std::shared_ptr<const ScreenKind>{};
    }
}
