#pragma once

// The program's services on a stage against an in-process dev server on loopback, with the
// screens registered, on a hand-moved clock: pump() lets the sockets work and moves the clocks
// 16 ms a turn until a condition holds.
#include "app_config.h"
#include "back_trap.h"
#include "accounts.h"
#include "dev_server.h"
#include "event_bus.h"
#include "fake_ws.h"
#include "frame_animation_driver.h"
#include "frame_clock.h"
#include "guest_key.h"
#include "manual_clock.h"
#include "motion.h"
#include "net.h"
#include "nodes.h"
#include "scene_fade.h"
#include "scene_registry.h"
#include "screen.h"
#include "screen_host.h"
#include "session.h"
#include "shot_capture.h"
#include "stage.h"
#include "system_shell.h"
#include "themes.h"
#include "toast.h"
#include "toast_stack.h"
#include "ui.h"
#include "user_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

struct DesktopShell final : SystemShell {
    bool is_native_mobile() const override { return false; }
    bool is_web() const override { return false; }
    bool is_mobile_browser() const override { return false; }
    bool has_touch_screen() const override { return false; }
    void request_orientation(bool) override {}
    void set_back_handler(std::function<void()>) override {}
    void quit() override {}
};

struct NoTrap final : BackTrap {
    void arm(std::function<void()>) override {}
    void leave() override {}
};

// One frame clock and animation driver per test process, as in the program.
inline FrameClock& rig_frames() {
    static FrameClock* clock = [] {
        auto* c = new FrameClock(qApp);
        auto* d = new FrameAnimationDriver(c, qApp);
        d->install();
        Themes::install();
        ShotCapture::install();
        return c;
    }();
    return *clock;
}

// A picture of the window with black at an edge shows a band where the scene does not reach.
[[nodiscard]] inline bool has_black_band(const QImage& shot) {
    const int r = shot.width() - 1, b = shot.height() - 1;
    for (const QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b), QPoint(r / 2, 0), QPoint(r / 2, b),
                           QPoint(0, b / 2), QPoint(r, b / 2)})
        if (shot.pixelColor(p) == QColor(Qt::black)) return true;
    return false;
}

struct SceneRig {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Net> net;
    std::unique_ptr<EventBus> bus;
    std::unique_ptr<Session> session;
    std::unique_ptr<Stage> stage;
    std::unique_ptr<ScreenHost> host;
    std::unique_ptr<UI> ui;

    // args: the user arguments besides --server=.
    explicit SceneRig(const QStringList& args = {}, QSize window = Stage::BASE_LANDSCAPE) {
        rig_frames();
        Motion::set_scale(0);
        UserFiles::set_data_dir_for_tests(dir.path());
        GuestKey::set_for_tests(QByteArray(32, '\x5a'));
        server = std::make_unique<DevServer>();
        if (!server->listen(0)) qFatal("dev server cannot listen");
        AppConfig::set_args_for_tests(QStringList{"--server=" + server->url()} + args);
        net = std::make_unique<Net>();
        QObject::connect(&rig_frames(), &FrameClock::frame, net.get(), &Net::update);
        bus = std::make_unique<EventBus>();
        session = std::make_unique<Session>(*net, *bus);
        session->set_random_factor([] { return 1.0; });
        stage = std::make_unique<Stage>();
        stage->resize(window);
        host = std::make_unique<ScreenHost>(stage->root());
        ui = std::make_unique<UI>(rig_frames(), *stage, *host, *session, *bus, std::make_unique<DesktopShell>(),
                                  std::make_unique<NoTrap>());
        session->set_login_screen_opener([this] { SceneFade::change(*host, QStringLiteral("scenes/boot/boot")); });
        SceneRegistry::register_all();
        stage->show();
    }
    ~SceneRig() {
        session->set_login_screen_opener({});
        ui.reset();
        host.reset();
        stage.reset();
        session.reset();
        bus.reset();
        net.reset();
        server.reset();
        rig_frames().step(0);
        clock.end_frame();
        SceneFade::reset();
        AppConfig::set_args_for_tests(std::nullopt);
        GuestKey::set_for_tests(std::nullopt);
        UserFiles::set_data_dir_for_tests(std::nullopt);
        Motion::set_scale(1);
    }

    void tick(qint64 ms = 16) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        clock.advance(ms);
        rig_frames().step(ms / 1000.0);
        clock.end_frame();
    }
    // Turns of 16 ms until done() holds; false after max_ms of real time.
    bool pump(const std::function<bool()>& done, int max_ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > max_ms) return false;
            tick();
        }
        return true;
    }
    // A number of turns, for what should (not) happen meanwhile.
    void settle(int turns = 10) {
        for (int i = 0; i < turns; ++i) tick();
    }

    void show(const QString& path) {
        SceneFade::change(*host, path);
        pump([&] { return host->current() && host->current()->path() == path; });
        settle(3);  // layouts settle
    }
    template <class T>
    [[nodiscard]] T* current() const {
        return qobject_cast<T*>(host->current());
    }
    template <class T = QGraphicsWidget>
    [[nodiscard]] T* find(const QString& name) const {
        return Nodes::find<T>(host->current(), name);
    }
    // The texts of the toasts in the stack now, oldest first.
    [[nodiscard]] QStringList toasts() const {
        QStringList out;
        for (const Toast* t : ui->toast_stack()->toasts()) out << t->text();
        return out;
    }
    [[nodiscard]] bool has_toast(const QString& text, const QString& kind) const {
        for (const Toast* t : ui->toast_stack()->toasts())
            if (t->text() == text && t->color() == Toast::kind_color(kind)) return true;
        return false;
    }

    // Signs in as account (made on the server first when new), without the login screen.
    bool sign_in(const std::string& account, const std::string& password = "secret1") {
        if (!server->accounts().by_account(account)) server->accounts().add(account, password);
        bool up = false, done = false;
        int ret = -1;
        auto c = store(session->ensure_connected(), &up, &done);
        if (!pump([&] { return done; }) || !up) return false;
        done = false;
        auto l = store(session->login(QString::fromStdString(account), QString::fromStdString(password)), &ret, &done);
        return pump([&] { return done; }) && ret == 0;
    }

    [[nodiscard]] int frames_in(const QString& name) const {
        int n = 0;
        for (const auto& e : server->log())
            if (e.dir == QLatin1String("in") && e.name == name) ++n;
        return n;
    }
};
