#pragma once
// The real program in this process, signed in by its automation flags against a dev server,
// shown in a window of the design size until it reaches a screen: the hall, or the table the
// hall hands over to.
#include "app/app.h"
#include "core/app_config.h"
#include "scenes/scene_registry.h"
#include "scenes/table/table_scene.h"
#include "stage/stage.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen_host.h"

#include <QGraphicsItem>
#include <QPointF>
#include <QStringList>
#include <QTest>

#include <memory>

// A left click at a point of the scene, as the window gets it, then a moment for it to act.
inline void press_at(App& app, QPointF scene_pos, int wait_ms = 30) {
    QTest::mouseClick(app.stage().viewport(), Qt::LeftButton, {}, app.stage().mapFromScene(scene_pos));
    QTest::qWait(wait_ms);
}
// A left click in the middle of an item.
inline void press(App& app, QGraphicsItem* item, int wait_ms = 30) {
    press_at(app, item->mapToScene(item->boundingRect().center()), wait_ms);
}

// True once the program shows the screen at `path`, within 20 s.
inline bool open_at(std::unique_ptr<App>& app, const QString& server_url, const QString& account,
                    const QString& password, const QString& path,
                    const QStringList& more_args = {}) {
    AppConfig::set_args_for_tests(QStringList{"--server=" + server_url, "--auto-login",
                                              "--account=" + account, "--password=" + password} +
                                  more_args);
    app = std::make_unique<App>();
    SceneRegistry::register_all();
    app->stage().resize(Stage::BASE_LANDSCAPE);
    app->stage().show();
    if (!QTest::qWaitForWindowExposed(&app->stage())) return false;
    SceneFade::change(app->host(), QStringLiteral("scenes/boot/boot"));
    return QTest::qWaitFor([&] { return app->host().current_path() == path; }, 20000);
}

// The table screen, or null when the program did not reach it within 20 s.
inline TableScene* open_at_table(std::unique_ptr<App>& app, const QString& server_url,
                                 const QString& account, const QString& password,
                                 const QStringList& more_args = {}) {
    if (!open_at(app, server_url, account, password, TableScene::PATH, more_args)) return nullptr;
    return qobject_cast<TableScene*>(app->host().current());
}
