#include "app/app.h"
#include "scenes/boot/boot_scene.h"
#include "scenes/scene_registry.h"
#include "stage/stage.h"
#include "ui/screens/scene_fade.h"
#include "ui/screens/screen.h"
#include "ui/screens/screen_host.h"
#include "ui/theme/themes.h"

#include "core/app_config.h"

#include <QApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// A dev aid for screenshots: --window=WxH opens the window at that size (1280x720 otherwise).
QSize start_size() {
    static const QRegularExpression re(QStringLiteral("^--window=(\\d{2,5})x(\\d{2,5})$"));
    for (const QString& a : AppConfig::user_args())
        if (const auto m = re.match(a); m.hasMatch()) return QSize(m.captured(1).toInt(), m.captured(2).toInt());
    return Stage::BASE_LANDSCAPE;
}

// Runs a function at the end of the first paint that shows a screen (not fully transparent).
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(ScreenHost& host, QObject* viewport, std::function<void()> then)
        : QObject(viewport), _host(host), _then(std::move(then)) {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const Screen* screen = _host.current();
        if (event->type() != QEvent::Paint || !screen || screen->effectiveOpacity() <= 0)
            return false;
        watched->removeEventFilter(this);
        // The paint is delivered here, inside the painting the window has set up, so that its
        // end is known.
        QCoreApplication::sendEvent(watched, event);
        _then();
        deleteLater();
        return true;
    }

private:
    ScreenHost& _host;
    std::function<void()> _then;
};

// A dev aid for the start-up bench: with TESSIVANE_FIRST_PAINT set, prints the monotonic
// nanoseconds at the end of the first paint that shows a screen.
void print_first_paint() {
    if (!qEnvironmentVariableIsSet("TESSIVANE_FIRST_PAINT")) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
}

// Qt's raster engine hands a fill of more than about a hundred spans (glyphs and blits under a
// clip of several rectangles, as a drift step paints) to the global pool and waits for it. The
// first screen is nearly all such fills into fresh pictures, and a few workers share them; after
// it, waking a worker per core for each small fill costs more than the fills: one will do.
constexpr int FIRST_PAINT_WORKERS = 4;

}  // namespace

int main(int argc, char** argv) {
    // Qt takes the first thread that asks for its thread data as the main thread: this one, before
    // the theme reader's files could make that worker the main thread.
    (void)QThread::currentThread();
    Themes::preload();
    QApplication qapp(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(FIRST_PAINT_WORKERS);
    QApplication::setApplicationName(QStringLiteral("tessivane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessivane"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));

    // The login screen installs the fonts once its backdrop is made.
    Themes::fonts_later();
    App app;
    SceneRegistry::register_all();
    Stage& stage = app.stage();
    stage.setWindowTitle(QStringLiteral("Tessivane"));
    // The workers beyond the first stay asleep from then on, and end when the pool lets them go.
    new AfterFirstPaint(app.host(), stage.viewport(), [] {
        print_first_paint();
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    });
    stage.resize(start_size());
    SceneFade::open_first(app.host(), BootScene::PATH);
    Themes::install_fonts();  // in case the login screen could not be made
    stage.show();
    return qapp.exec();
}
