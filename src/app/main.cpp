#include "app.h"
#include "boot_scene.h"
#include "scene_fade.h"
#include "scene_registry.h"
#include "stage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessivane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivane"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));

    App app;
    SceneRegistry::register_all();
    Stage& stage = app.stage();
    stage.setWindowTitle(QStringLiteral("Tessivane"));
    SceneFade::change(app.host(), BootScene::PATH);

    stage.resize(Stage::BASE_LANDSCAPE);
    stage.show();
    return qapp.exec();
}
