#pragma once

#include "ui/screens/screen_kind.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class Screen;
class ScreenHost;
class ScreenLoader;

// Every change from one screen to another: the next screen is loaded in the background while
// the frame loop goes on, every loaded screen is kept for the rest of the process, and a change
// asked for during a load moves its target (the newest wins). It draws no transition.
class SceneFade {
public:
    SceneFade() = delete;

    static const QStringList WARM;

    // Replaces the current screen by a fresh instance of the one at path. Callers do not wait.
    static void change(ScreenHost& host, const QString& path);
    // The program's first screen, before its first frame: loaded here on the program's thread
    // (nothing moves yet that a load could hold up), kept, and shown at once, so that the first
    // picture is this screen. Anything later, or a host already showing a screen, is a change.
    static void open_first(ScreenHost& host, const QString& path);
    // Loads the screens of WARM that are not cached, one after another; never changes the screen.
    static void warm_up(ScreenHost& host);

    [[nodiscard]] static bool busy();
    [[nodiscard]] static bool is_cached(const QString& path);

    // The background loader (the thread-pool one unless set); the caller keeps it alive.
    static void set_loader(ScreenLoader* loader);
    // Stops loading and forgets the cache; the screens stay registered (the program's end).
    static void shutdown();
    // Empties the cache, the screen registry and the state (tests).
    static void reset();

private:
    static QCoro::Task<> run_change(ScreenHost* host);
    static QCoro::Task<> run_warm_up();
    static QCoro::Task<std::shared_ptr<const ScreenKind>> load(QString path);
};
