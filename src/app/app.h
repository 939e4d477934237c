#pragma once

#include <memory>

class EventBus;
class FrameAnimationDriver;
class FrameClock;
class Net;
class ScreenHost;
class Session;
class Stage;
class UI;

// The process-wide services, made in dependency order and torn down in reverse: the frame
// clock first (it drives the connection and the tweens), then the connection, the bus and
// the session, then the window they are shown in, its holder of the current screen and the
// overlay above every screen.
class App {
public:
    App();
    ~App();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    [[nodiscard]] FrameClock& clock() { return *_clock; }
    [[nodiscard]] Net& net() { return *_net; }
    [[nodiscard]] Session& session() { return *_session; }
    [[nodiscard]] Stage& stage() { return *_stage; }
    [[nodiscard]] ScreenHost& host() { return *_host; }
    [[nodiscard]] UI& ui() { return *_ui; }

private:
    std::unique_ptr<FrameClock> _clock;
    std::unique_ptr<FrameAnimationDriver> _animations;
    std::unique_ptr<Net> _net;
    std::unique_ptr<EventBus> _bus;
    std::unique_ptr<Session> _session;
    std::unique_ptr<Stage> _stage;
    std::unique_ptr<ScreenHost> _host;
    std::unique_ptr<UI> _ui;
};
