#pragma once

#include "net/net.h"
#include "platform/back_trap.h"
#include "platform/system_shell.h"

#include <QSize>

#include <functional>
#include <memory>

class EventBus;
class FrameClock;
class ScreenHost;
class Session;
class Stage;
class UI;

// The process-wide services, made in dependency order and torn down in reverse: the frame
// clock first (it drives the connection and the tweens), then the connection, the bus and
// the session, then the window they are shown in, its holder of the current screen and the
// overlay above every screen. The program makes them once; tests make them per case.
class Services {
public:
    // How far the build goes: a test of the session alone has no window.
    enum class Depth { Session, Window };

    struct Options {
        Depth depth = Depth::Window;
        // The process's one frame clock (shared_frames()) rather than one of these services' own.
        bool shared_frames = false;
        // The frame timer runs, and SystemClock's deferred work waits for the end of its frame.
        // Tests leave it off and step the clock.
        bool run_frames = true;
        // Coming back to the foreground or regaining focus retries a dropped connection at once.
        bool follow_app_state = true;
        // Being signed out opens the boot screen (with a window).
        bool login_screen = true;
        Net::SocketFactory sockets;            // QWebSocket when empty
        Net::WallClock wall_clock;             // the system's when empty
        std::function<double()> retry_factor;  // the session's random spread when empty
        QSize window;                          // the stage keeps its own size when empty
        std::unique_ptr<SystemShell> shell;    // the build's own when null
        std::unique_ptr<BackTrap> trap;        // the build's own, when needed, when null
    };

    Services();
    explicit Services(Options options);
    ~Services();

    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The process's one frame clock and animation driver for programs that make the services
    // more than once (the tests): made on first use, gone in the application's teardown before
    // Qt's own animation timer could be restarted.
    [[nodiscard]] static FrameClock& shared_frames();
    // The themes, the fonts and the screenshot capture; once a process, with the first window.
    static void install_look();

    [[nodiscard]] FrameClock& frames() const { return *_frames; }
    [[nodiscard]] Net& net() const { return *_net; }
    [[nodiscard]] EventBus& bus() const { return *_bus; }
    [[nodiscard]] Session& session() const { return *_session; }
    // These three exist at Depth::Window only.
    [[nodiscard]] Stage& stage() const { return *_stage; }
    [[nodiscard]] ScreenHost& host() const { return *_host; }
    [[nodiscard]] UI& ui() const { return *_ui; }

private:
    struct FrameLoop;

    void build_session(Options& options);
    void build_window(Options& options);

    bool _run_frames = false;
    std::unique_ptr<FrameLoop> _own_frames;
    FrameClock* _frames = nullptr;
    std::unique_ptr<Net> _net;
    std::unique_ptr<EventBus> _bus;
    std::unique_ptr<Session> _session;
    std::unique_ptr<Stage> _stage;
    std::unique_ptr<ScreenHost> _host;
    std::unique_ptr<UI> _ui;
};
