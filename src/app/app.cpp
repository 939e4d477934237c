/*
 * Builds the client's long-lived objects in dependency order and destroys them in reverse. The
 * frame clock comes first: it drives the animations, the deferred work and the connection's
 * updates. The session then joins connection and bus, and the UI is built over the clock, stage,
 * host, session and bus. Later objects hold references or raw pointers to earlier ones, so the two
 * orders must stay mirrored.
 */
#include "app.h"

#include "clock.h"
#include "event_bus.h"
#include "frame_animation_driver.h"
#include "frame_clock.h"
#include "net.h"
#include "scene_fade.h"
#include "screen_host.h"
#include "session.h"
#include "shot_capture.h"
#include "stage.h"
#include "themes.h"
#include "ui.h"

#include <QGuiApplication>

App::App() {
    _clock = std::make_unique<FrameClock>();
    _animations = std::make_unique<FrameAnimationDriver>(_clock.get());
    _animations->install();
    SystemClock::set_frame_defer([clock = _clock.get()](std::function<void()> fn) {
        clock->defer(std::move(fn));
    });
    Themes::install();
    ShotCapture::install();

    _net = std::make_unique<Net>();
    QObject::connect(_clock.get(), &FrameClock::frame, _net.get(), &Net::update);
    _bus = std::make_unique<EventBus>();
    _session = std::make_unique<Session>(*_net, *_bus);

    // Coming back to the foreground or regaining focus retries a dropped connection at once.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, _session.get(),
                     [s = _session.get(), last = Qt::ApplicationInactive](Qt::ApplicationState st) mutable {
                         // last starts as Inactive, so a first activation counts as gained focus;
                         // only Suspended followed directly by Active counts as a resume.
                         if (st == Qt::ApplicationActive && last == Qt::ApplicationSuspended) {
                             s->on_app_resumed();
                         } else if (st == Qt::ApplicationActive) {
                             s->on_focus_gained();
                         }
                         last = st;
                     });

    _stage = std::make_unique<Stage>();
    _host = std::make_unique<ScreenHost>(_stage->root());
    _ui = std::make_unique<UI>(*_clock, *_stage, *_host, *_session, *_bus);
    _session->set_login_screen_opener([host = _host.get()] { SceneFade::change(*host, QStringLiteral("scenes/boot/boot")); });
    _clock->start();
}

App::~App() {
    _clock->stop();
    // The opener captures a raw pointer to the host, so it is emptied before the host goes.
    _session->set_login_screen_opener({});
    _ui.reset();
    _host.reset();
    // The screens' loader and its worker go before the application does.
    SceneFade::shutdown();
    _stage.reset();
    _session.reset();
    _bus.reset();
    _net.reset();
    SystemClock::set_frame_defer({});
    _animations.reset();
    _clock.reset();
}
