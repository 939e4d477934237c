// Figures of the stage: the time from process start to the first drawn frame of the
// client's stage beside that of a minimal Qt window program (started alternately as
// processes, offscreen), and the frame time of 200 tile-sized controls animating,
// each frame stepped by the frame clock and rendered into an image.
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "stage/motion.h"
#include "stage/stage.h"
#include "stage/texture_rect.h"
#include "stage/tween.h"
#include "ui/theme/themes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}

// Milliseconds from just before the process is started to the end of its first frame.
double first_frame_ms(const QString& program) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    const long long start = monotonic_ns();
    p.start(program, {});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
    const long long painted = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLongLong();
    return painted > start ? double(painted - start) / 1e6 : -1;
}

constexpr int RUNS = 15;
constexpr int TILES = 200;
constexpr int FRAMES = 300;
const QSizeF TILE{56, 78};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    std::vector<double> stage_ms, qt_ms;
    for (int i = 0; i < RUNS; ++i) {
        // Alternate, so both see the same warm caches.
        stage_ms.push_back(first_frame_ms(QStringLiteral(FIRST_FRAME_STAGE)));
        qt_ms.push_back(first_frame_ms(QStringLiteral(FIRST_FRAME_QT)));
    }
    if (std::count(stage_ms.begin(), stage_ms.end(), -1.0) || std::count(qt_ms.begin(), qt_ms.end(), -1.0)) {
        std::fprintf(stderr, "a first-frame program failed\n");
        return 1;
    }
    const double s = quantile(stage_ms, 0.5), q = quantile(qt_ms, 0.5);
    std::printf("first frame after process start (median of %d, offscreen):\n", RUNS);
    std::printf("  stage        %7.1f ms  (p90 %.1f)\n", s, quantile(stage_ms, 0.9));
    std::printf("  minimal Qt   %7.1f ms  (p90 %.1f)\n", q, quantile(qt_ms, 0.9));
    std::printf("  ratio        %7.2f\n", s / q);

    // 200 tiles flying on circles and turning, as in a busy deal.
    FrameClock clock;
    FrameAnimationDriver driver(&clock);
    driver.install();
    Themes::install();
    Stage stage;
    // Not shown: each frame is drawn only into the image, never to a window as well.
    stage.resize(Stage::BASE_LANDSCAPE);
    QRandomGenerator rng(7);
    const QStringList faces = {QStringLiteral("11"), QStringLiteral("25"), QStringLiteral("39"), QStringLiteral("41"),
                               QStringLiteral("47")};
    std::vector<TextureRect*> tiles;
    for (int i = 0; i < TILES; ++i) {
        auto* t = new TextureRect(QStringLiteral("assets/tiles/%1.svg").arg(faces[i % faces.size()]), stage.root());
        t->set_stretch(TextureRect::Stretch::SCALE);
        t->setGeometry(QRectF(QPointF(rng.bounded(1180), rng.bounded(620)), TILE));
        t->set_pivot(QPointF(TILE.width() / 2, TILE.height() / 2));
        tiles.push_back(t);
    }
    const MotionSpec leg{0.8, QEasingCurve::InOutQuad};
    const auto restart = [&](TextureRect* t) {
        Tween::property(t, "pos", QPointF(rng.bounded(1180), rng.bounded(620)), leg);
        Tween::property(t, "rotation", rng.bounded(360), leg);
    };
    for (TextureRect* t : tiles) restart(t);

    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frame_ms, step_ms;
    QElapsedTimer timer;
    for (int f = 0; f < FRAMES; ++f) {
        if (f % 48 == 0)
            for (TextureRect* t : tiles) restart(t);
        timer.start();
        clock.step(1.0 / 60);
        step_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        {
            QPainter p(&frame);
            p.setRenderHints(stage.renderHints());
            stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
        }
        frame_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The first frames render each face once; what matters is the steady state.
    for (auto* v : {&frame_ms, &step_ms}) v->erase(v->begin(), v->begin() + 10);
    std::printf("frame of %d tile-sized controls (%gx%g) moving and turning, rendered to a %dx%d image (%zu frames):\n",
                TILES, TILE.width(), TILE.height(), frame.width(), frame.height(), frame_ms.size());
    std::printf("  frame   median %6.2f ms, p90 %6.2f ms, max %6.2f ms\n", quantile(frame_ms, 0.5),
                quantile(frame_ms, 0.9), *std::max_element(frame_ms.begin(), frame_ms.end()));
    std::printf("  of it, the clock step (tweens): median %.2f ms, p90 %.2f ms\n", quantile(step_ms, 0.5),
                quantile(step_ms, 0.9));
    return 0;
}
