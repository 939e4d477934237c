/*
 * Gives each load a thread that runs prepare() and writes the outcome into a shared Load, which
 * the program's thread reads through status() and removes with take(). One mutex guards the map
 * and the fields of every Load.
 */
#include "ui/screens/thread_screen_loader.h"

#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_registry.h"

#include <QMutexLocker>

#include <system_error>

ThreadScreenLoader::ThreadScreenLoader() = default;

// The workers lock _mutex and so must end before the members go; destroying a joinable std::thread
// would also terminate the program.
ThreadScreenLoader::~ThreadScreenLoader() {
    for (auto& w : _workers) w.join();
}

bool ThreadScreenLoader::start(const QString& path) {
    auto load = std::make_shared<Load>();
    {
        QMutexLocker lock(&_mutex);
        if (auto it = _loads.find(path); it != _loads.end() && it->second->status == Status::LOADING) return true;
        _loads[path] = load;
    }
    auto kind = ScreenRegistry::find(path);
    if (!kind || !kind->make) {
        QMutexLocker lock(&_mutex);
        load->status = Status::FAILED;
        return true;
    }
    try {
        _workers.emplace_back([this, load, kind] {
            bool ok = true;
            // Runs without the lock, so a slow prepare() does not hold up status() on the
            // program's thread.
            if (kind->prepare) ok = kind->prepare();
            QMutexLocker lock(&_mutex);
            load->kind = ok ? kind : nullptr;
            load->status = ok ? Status::LOADED : Status::FAILED;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the caller loads it in the foreground.
        QMutexLocker lock(&_mutex);
        _loads.erase(path);
        return false;
    }
    return true;
}

ScreenLoader::Status ThreadScreenLoader::status(const QString& path) {
    QMutexLocker lock(&_mutex);
    auto it = _loads.find(path);
    return it == _loads.end() ? Status::UNKNOWN : it->second->status;
}

std::shared_ptr<const ScreenKind> ThreadScreenLoader::take(const QString& path) {
    QMutexLocker lock(&_mutex);
    auto it = _loads.find(path);
    // A running load stays in the map and gives null; a failed one also gives null but is removed.
    if (it == _loads.end() || it->second->status == Status::LOADING) return nullptr;
    auto kind = it->second->kind;
    _loads.erase(it);
    return kind;
}
