/*
 * Assembles the running client from an Options value: frame clock, connection, bus and session,
 * and at window depth also the stage, host and UI. Frame ticks drive the connection's update, and
 * a received frame wakes the clock. The frame clock is either owned or shared by the process, and
 * _frames points at whichever is in use. Destruction stops the ticks, cuts the callback into the
 * window, then frees the objects against the order they were made in.
 */
#include "app/services.h"

#include "core/clock.h"
#include "core/event_bus.h"
#include "core/session.h"
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_host.h"
#include "ui/screens/shot_capture.h"
#include "ui/theme/themes.h"

#include <QCoreApplication>
#include <QGuiApplication>

// The frame clock and the driver that runs Qt's animations on it.
struct Services::FrameLoop {
    // Declared before the driver, which takes its address: members are built in this order and
    // destroyed in reverse, so the clock outlives the driver.
    FrameClock clock;
    FrameAnimationDriver animations{&clock};

    FrameLoop() { animations.install(); }
};

// The post routine reads the static pointer only while the application object is being destroyed,
// after the initialiser has set it. The returned reference is good until then.
FrameClock& Services::shared_frames() {
    static FrameLoop* loop = [] {
        auto* made = new FrameLoop();
        qAddPostRoutine([] {
            loop->animations.uninstall();
            delete loop;
        });
        return made;
    }();
    return loop->clock;
}

void Services::install_look() {
    // The comma expression runs both installs inside a static's initialiser, so later calls do
    // nothing.
    [[maybe_unused]] static const bool installed = (Themes::install(), ShotCapture::install(), true);
}

Services::Services() : Services(Options{}) {}

Services::Services(Options options) : _run_frames(options.run_frames) {
    if (options.shared_frames) {
        _frames = &shared_frames();
    } else {
        _own_frames = std::make_unique<FrameLoop>();
        _frames = &_own_frames->clock;
    }
    // The hook is process-wide, so it is set here, and cleared in the destructor, only by services
    // that run frames.
    if (_run_frames)
        SystemClock::set_frame_defer([clock = _frames](std::function<void()> fn) { clock->defer(std::move(fn)); });
    // Both build steps move callbacks and owned objects out of options; what is read after a step
    // is a plain flag, or a member that step left alone.
    build_session(options);
    if (options.depth == Depth::Window) build_window(options);
    // Started last, once the members that the ticks reach are built.
    if (_run_frames) _frames->start();
}

void Services::build_session(Options& options) {
    _net = std::make_unique<Net>(std::move(options.sockets));
    if (options.wall_clock) _net->set_wall_clock(std::move(options.wall_clock));
    QObject::connect(_frames, &FrameClock::frame, _net.get(), &Net::update);
    // A reply is dispatched when it comes, not at the next tick; a stepped clock ignores this.
    QObject::connect(_net.get(), &Net::frame_received, _frames, &FrameClock::wake);
    _bus = std::make_unique<EventBus>();
    _session = std::make_unique<Session>(*_net, *_bus);
    if (options.retry_factor) _session->set_random_factor(std::move(options.retry_factor));

    if (options.follow_app_state)
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, _session.get(),
                         [s = _session.get(), last = Qt::ApplicationInactive](Qt::ApplicationState st) mutable {
                             if (st == Qt::ApplicationActive && last == Qt::ApplicationSuspended) {
                                 s->on_app_resumed();
                             } else if (st == Qt::ApplicationActive) {
                                 s->on_focus_gained();
                             }
                             last = st;
                         });
}

void Services::build_window(Options& options) {
    install_look();
    _stage = std::make_unique<Stage>();
    if (!options.window.isEmpty()) _stage->resize(options.window);
    _host = std::make_unique<ScreenHost>(_stage->root());
    _ui = std::make_unique<UI>(*_frames, *_stage, *_host, *_session, *_bus, std::move(options.shell),
                               std::move(options.trap));
    if (options.login_screen)
        _session->set_login_screen_opener(
            [host = _host.get()] { SceneFade::change(*host, QStringLiteral("scenes/boot/boot")); });
}

Services::~Services() {
    if (_run_frames) _frames->stop();
    // A request still waiting ends first, as on a lost connection: its caller may toast, read
    // the session or look at its screen on its way out.
    _session->set_login_screen_opener({});
    _net->release_waiters();
    _ui.reset();
    // Null at Depth::Session, where the scene loader's shutdown is skipped as well.
    if (_host) {
        _host.reset();
        // The screens' loader and its worker go before the application does.
        SceneFade::shutdown();
    }
    _stage.reset();
    _session.reset();
    _bus.reset();
    _net.reset();
    if (_run_frames) SystemClock::set_frame_defer({});
    // Does nothing with shared frames: that loop stays for the next services.
    _own_frames.reset();
}
