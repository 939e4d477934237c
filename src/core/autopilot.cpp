/*
 * Reads the flags that drive the client unattended and takes delayed screenshots. The flag getters
 * go through arg(), which scans the user arguments on each call. arm() waits, checks that its node
 * is still shown and hands over to shot(), which waits for a frame and calls the registered
 * capture. Both are coroutines on Clock, so the node may be destroyed during a wait; a QPointer
 * and a new view_of() check come before it is used again.
 */
#include "core/autopilot.h"

#include "core/app_config.h"
#include "core/clock.h"

#include <QDir>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPointer>
#include <QtDebug>

namespace {

// Text that is not a number gives 0, not absent, because toInt() returns 0 on failure.
int to_int(const QString& v, int absent) { return v.isEmpty() ? absent : v.toInt(); }

// A function-local static, so it is constructed before its first use, whoever calls first.
Autopilot::Capture& capture() {
    static Autopilot::Capture fn;
    return fn;
}

// Flag, display and capture: what every screenshot needs before it waits for anything.
bool can_shoot() {
    return !Autopilot::shot_dir().isEmpty() && Autopilot::has_display() && capture();
}

// The first visible view of the node's scene, or null when the node is null, hidden or not in a
// scene.
QGraphicsView* view_of(const QGraphicsObject* node) {
    if (!node || !node->isVisible() || !node->scene()) return nullptr;
    for (QGraphicsView* v : node->scene()->views())
        if (v->isVisible()) return v;
    return nullptr;
}

}  // namespace

QString Autopilot::arg(const QString& name) {
    // The "=" is part of the prefix, so --auto-create-room=4 does not match --auto-create.
    const QString prefix = name + QLatin1Char('=');
    for (const QString& a : AppConfig::user_args()) {
        if (a == name) return QStringLiteral("1");
        if (a.startsWith(prefix)) return a.mid(prefix.size());
    }
    return {};
}

int Autopilot::auto_create() { return to_int(arg(QStringLiteral("--auto-create")), 0); }
QString Autopilot::auto_join() { return arg(QStringLiteral("--auto-join")); }
// Absent is -1 here because 0 is a real value: auto_enter_game() accepts a tier from 0 up.
int Autopilot::auto_tier() { return to_int(arg(QStringLiteral("--auto-tier")), -1); }
int Autopilot::auto_roomlist() { return to_int(arg(QStringLiteral("--auto-roomlist")), -1); }
QString Autopilot::auto_emote() { return arg(QStringLiteral("--auto-emote")); }
QString Autopilot::auto_gm() { return arg(QStringLiteral("--auto-gm")); }
QString Autopilot::password() { return arg(QStringLiteral("--password")); }
QString Autopilot::shot_dir() { return arg(QStringLiteral("--shot")); }

std::pair<int, QString> Autopilot::auto_create_room() {
    const QString v = arg(QStringLiteral("--auto-create-room"));
    // Only the first colon splits: "4:a:b" gives 4 and "a:b", while "4" gives 4 and an empty
    // password.
    const qsizetype colon = v.indexOf(QLatin1Char(':'));
    if (colon < 0) return {to_int(v, 0), QString()};
    return {to_int(v.left(colon), 0), v.mid(colon + 1)};
}

bool Autopilot::auto_enter_game() {
    return auto_create() > 0 || !auto_join().isEmpty() || auto_tier() >= 0 ||
           auto_roomlist() >= 0 || auto_create_room().first > 0;
}

bool Autopilot::has_display() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

void Autopilot::set_capture(Capture fn) { capture() = std::move(fn); }

QString Autopilot::shot_path(const QString& tag) {
    // With --shot=out and the tag lobby, 2500 ms after the start, this gives out/lobby-2500.png.
    return QStringLiteral("%1/%2-%3.png").arg(shot_dir(), tag).arg(Clock::instance().now_ms());
}

QCoro::Task<> Autopilot::arm(QGraphicsObject* node, QString tag, double delay) {
    // A screen arms its picture while it is being built, before it is put on the stage: only
    // the picture itself needs a view.
    if (!can_shoot() || !node || !node->isVisible()) co_return;
    QPointer<QGraphicsObject> guard(node);
    // Seconds become whole milliseconds: the default 2.0 waits 2000.
    auto waiting = Clock::instance().sleep(qint64(delay * 1000.0));
    co_await std::move(waiting);
    if (!guard || !view_of(guard)) co_return;
    auto taking = shot(guard, std::move(tag));
    co_await std::move(taking);
}

QCoro::Task<> Autopilot::shot(QGraphicsObject* node, QString tag) {
    if (!can_shoot() || !view_of(node)) co_return;
    QPointer<QGraphicsObject> guard(node);
    // Let the next frame be drawn first.
    auto next_frame = Clock::instance().sleep(16);
    co_await std::move(next_frame);
    // Looked up again, since the node may have been hidden, moved or deleted during the wait.
    QGraphicsView* view = guard ? view_of(guard) : nullptr;
    if (!view || !capture()) co_return;
    QDir().mkpath(shot_dir());
    const QString path = shot_path(tag);
    capture()(view, path);
    qInfo().noquote() << QStringLiteral("[shot] %1").arg(path);
}
