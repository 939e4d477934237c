#include "app/app.h"
#include "scenes/boot/boot_scene.h"
#include "scenes/scene_registry.h"
#include "stage/stage.h"
#include "ui/screens/scene_fade.h"

#include "core/app_config.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// A dev aid for screenshots: --window=WxH opens the window at that size (1280x720 otherwise).
QSize start_size() {
    static const QRegularExpression re(QStringLiteral("^--window=(\\d{2,5})x(\\d{2,5})$"));
    for (const QString& a : AppConfig::user_args())
        if (const auto m = re.match(a); m.hasMatch()) return QSize(m.captured(1).toInt(), m.captured(2).toInt());
    return Stage::BASE_LANDSCAPE;
}

}  // namespace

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

    stage.resize(start_size());
    stage.show();
    return qapp.exec();
}
