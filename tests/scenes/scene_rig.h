#pragma once

// The program's services on a stage against an in-process dev server on loopback, with the
// screens registered, on a hand-moved clock: pump() lets the sockets work and moves the clocks
// 16 ms a turn until a condition holds.
#include "core/app_config.h"
#include "core/guest_key.h"
#include "core/session.h"
#include "core/user_files.h"
#include "devserver/accounts.h"
#include "devserver/dev_server.h"
#include "scenes/scene_registry.h"
#include "stage/motion.h"
#include "stage/nodes.h"
#include "stage/stage.h"
#include "support/services_rig.h"
#include "ui/overlay/toast.h"
#include "ui/overlay/toast_stack.h"
#include "ui/overlay/ui.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen.h"
#include "ui/screens/screen_host.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// A picture of the window with black at an edge shows a band where the scene does not reach.
[[nodiscard]] inline bool has_black_band(const QImage& shot) {
    const int r = shot.width() - 1, b = shot.height() - 1;
    for (const QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b), QPoint(r / 2, 0), QPoint(r / 2, b),
                           QPoint(0, b / 2), QPoint(r, b / 2)})
        if (shot.pixelColor(p) == QColor(Qt::black)) return true;
    return false;
}

// What the screens run against, set up before the services and undone after them: a dev
// server, user files in a folder of their own, a fixed guest key and no motion.
struct SceneWorld {
    QTemporaryDir dir;
    std::unique_ptr<DevServer> server;

    // args: the user arguments besides --server=.
    explicit SceneWorld(const QStringList& args) {
        Motion::set_scale(0);
        UserFiles::set_data_dir_for_tests(dir.path());
        GuestKey::set_for_tests(QByteArray(32, '\x5a'));
        server = std::make_unique<DevServer>();
        if (!server->listen(0)) qFatal("dev server cannot listen");
        AppConfig::set_args_for_tests(QStringList{"--server=" + server->url()} + args);
    }
    ~SceneWorld() {
        server.reset();
        SceneFade::reset();
        AppConfig::set_args_for_tests(std::nullopt);
        GuestKey::set_for_tests(std::nullopt);
        UserFiles::set_data_dir_for_tests(std::nullopt);
        Motion::set_scale(1);
    }
};

struct SceneRig : SceneWorld, ServicesRig {
    explicit SceneRig(const QStringList& args = {}, QSize window = Stage::BASE_LANDSCAPE)
        : SceneWorld(args), ServicesRig({.real_sockets = true, .window = window, .login_screen = true}) {
        SceneRegistry::register_all();
        stage().show();
    }

    void show(const QString& path) {
        SceneFade::change(host(), path);
        pump([&] { return host().current() && host().current()->path() == path; });
        settle(3);  // layouts settle
    }
    template <class T>
    [[nodiscard]] T* current() const {
        return qobject_cast<T*>(host().current());
    }
    template <class T = QGraphicsWidget>
    [[nodiscard]] T* find(const QString& name) const {
        return Nodes::find<T>(host().current(), name);
    }
    // The texts of the toasts in the stack now, oldest first.
    [[nodiscard]] QStringList toasts() const {
        QStringList out;
        for (const Toast* t : ui().toast_stack()->toasts()) out << t->text();
        return out;
    }
    [[nodiscard]] bool has_toast(const QString& text, const QString& kind) const {
        for (const Toast* t : ui().toast_stack()->toasts())
            if (t->text() == text && t->color() == Toast::kind_color(kind)) return true;
        return false;
    }

    // Signs in as account (made on the server first when new), without the login screen.
    bool sign_in(const std::string& account, const std::string& password = "secret1") {
        if (!server->accounts().by_account(account)) server->accounts().add(account, password);
        bool up = false, done = false;
        int ret = -1;
        auto c = store(session().ensure_connected(), &up, &done);
        if (!pump([&] { return done; }) || !up) return false;
        done = false;
        auto l = store(session().login(QString::fromStdString(account), QString::fromStdString(password)), &ret, &done);
        return pump([&] { return done; }) && ret == 0;
    }

#ifdef SHOT_DIR
    // The window after `frames` frames, saved as SHOT_DIR/name.png for people to look at; false
    // when it cannot be saved, or when `whole` and the scene leaves a band of the window bare.
    [[nodiscard]] bool shoot(const QString& name, int frames, bool whole) {
        settle(frames);
        const QImage shot = stage().grab().toImage();
        if (whole && has_black_band(shot)) return false;
        return QDir().mkpath(QStringLiteral(SHOT_DIR)) && shot.save(QStringLiteral(SHOT_DIR "/%1.png").arg(name));
    }
#endif

    [[nodiscard]] int frames_in(const QString& name) const {
        int n = 0;
        for (const auto& e : server->log())
            if (e.dir == QLatin1String("in") && e.name == name) ++n;
        return n;
    }
};
