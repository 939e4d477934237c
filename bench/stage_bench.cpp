// Figures of the stage: the time from process start to the first drawn frame of the
// client's stage beside that of a minimal Qt window program (started alternately as
// processes, offscreen); the frame time of 200 tile-sized controls animating, each frame
// stepped by the frame clock and rendered into an image; and the frame of a full still
// board of tiles over the felt. Each figure is printed beside its goal.
#include "bench_support.h"
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "stage/motion.h"
#include "stage/stage.h"
#include "stage/texture_rect.h"
#include "stage/tween.h"
#include "ui/controls/felt_backdrop.h"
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
#include <functional>
#include <vector>

using Bench::first_frame_ms;
using Bench::quantile;

namespace {

constexpr int RUNS = 15;
constexpr int TILES = 200;
constexpr int FRAMES = 300;
const QSizeF TILE{56, 78};
constexpr double ANIMATED_GOAL_MS = 2.0;
constexpr double BOARD_GOAL_MS = 1.0;
const QStringList FACES = {QStringLiteral("11"), QStringLiteral("25"), QStringLiteral("39"),
                           QStringLiteral("41"), QStringLiteral("47")};
const QString BACK = QStringLiteral("assets/tiles/back_jade.svg");

QString face(int i) {
    return QStringLiteral("assets/tiles/%1.svg").arg(FACES[i % FACES.size()]);
}

struct Frames {
    std::vector<double> frame_ms;
    std::vector<double> step_ms;
    QSize image;
    int tiles = 0;
    int side_tiles = 0;
};

// Renders the stage's scene into an image once per frame, as a full repaint of the window.
Frames render_frames(Stage& stage, int frames, const std::function<void(int)>& before) {
    Frames out;
    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    out.image = frame.size();
    QElapsedTimer timer;
    for (int f = 0; f < frames; ++f) {
        timer.start();
        before(f);
        out.step_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        {
            QPainter p(&frame);
            p.setRenderHints(stage.renderHints());
            stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
        }
        out.frame_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The first frames render each face once; what matters is the steady state.
    for (auto* v : {&out.frame_ms, &out.step_ms}) v->erase(v->begin(), v->begin() + 10);
    return out;
}

// 200 tiles flying to random places; one in `turning_every` turns by a random angle on
// each leg, the others are set to a random quarter turn.
Frames animate_tiles(FrameClock& clock, int turning_every) {
    Stage stage;
    // Not shown: each frame is drawn only into the image, never to a window as well.
    stage.resize(Stage::BASE_LANDSCAPE);
    QRandomGenerator rng(7);
    std::vector<TextureRect*> tiles;
    for (int i = 0; i < TILES; ++i) {
        auto* t = new TextureRect(face(i), stage.root());
        t->set_stretch(TextureRect::Stretch::SCALE);
        t->setGeometry(QRectF(QPointF(rng.bounded(1180), rng.bounded(620)), TILE));
        t->set_pivot(QPointF(TILE.width() / 2, TILE.height() / 2));
        tiles.push_back(t);
    }
    const MotionSpec leg{0.8, QEasingCurve::InOutQuad};
    const auto restart = [&](int i) {
        TextureRect* t = tiles[size_t(i)];
        Tween::property(t, "pos", QPointF(rng.bounded(1180), rng.bounded(620)), leg);
        if (i % turning_every == 0)
            Tween::property(t, "rotation", rng.bounded(360), leg);
        else
            t->setRotation(90 * rng.bounded(4));
    };
    Frames out = render_frames(stage, FRAMES, [&](int f) {
        if (f % 48 == 0)
            for (int i = 0; i < TILES; ++i) restart(i);
        clock.step(1.0 / 60);
    });
    out.tiles = TILES;
    return out;
}

// A stand-in board: four hands, two melds of three and a river of 20 per seat, the side
// seats' tiles turned by 90 degrees and the top seat's by 180, over the felt.
Frames still_board() {
    Stage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    auto* felt = new FeltBackdrop(stage.root());
    felt->setZValue(-1);
    Frames out;
    const auto place = [&](const QString& path, QPointF centre, QSizeF size, int turn) {
        auto* t = new TextureRect(path, stage.root());
        t->set_stretch(TextureRect::Stretch::SCALE);
        t->setGeometry(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
        t->set_pivot(QPointF(size.width() / 2, size.height() / 2));
        t->setRotation(turn);
        ++out.tiles;
        if (turn % 180 == 90) ++out.side_tiles;
    };
    const QSizeF hand_my{64, 88}, back{28, 40}, meld{44, 60}, river{40, 56};
    // The own hand along the bottom, faces up.
    for (int i = 0; i < 14; ++i)
        place(face(i), {220 + i * 64.0 + (i == 13 ? 12 : 0), 660}, hand_my, 0);
    // Seat by seat: where its row starts, its direction along the row and across it, its turn.
    struct Seat {
        QPointF hand, along, across;
        int turn;
    };
    const Seat seats[] = {{{470, 40}, {28, 0}, {0, 1}, 180},      // top
                          {{40, 150}, {0, 28}, {1, 0}, 90},       // left
                          {{1240, 150}, {0, 28}, {-1, 0}, 270}};  // right
    for (const Seat& s : seats)
        for (int i = 0; i < 13; ++i) place(BACK, s.hand + s.along * i, back, s.turn);
    // Rivers (six to a row, rows growing toward the seat) and two melds of three per seat.
    struct Pile {
        QPointF river, along, across, melds, meld_along;
        int turn;
    };
    const Pile piles[] = {{{540, 420}, {40, 0}, {0, 56}, {900, 560}, {48, 0}, 0},
                          {{740, 300}, {-40, 0}, {0, -56}, {420, 100}, {-48, 0}, 180},
                          {{440, 250}, {0, 40}, {-56, 0}, {120, 560}, {0, -48}, 90},
                          {{840, 450}, {0, -40}, {56, 0}, {1160, 160}, {0, 48}, 270}};
    for (int s = 0; s < 4; ++s) {
        const Pile& p = piles[s];
        for (int i = 0; i < 20; ++i)
            place(face(i + s), p.river + p.along * (i % 6) + p.across * (i / 6), river, p.turn);
        for (int i = 0; i < 6; ++i)
            place(face(i), p.melds + p.meld_along * (i + (i / 3) * 0.3), meld, p.turn);
    }
    const Frames f = render_frames(stage, FRAMES, [](int) {});
    out.frame_ms = f.frame_ms;
    out.step_ms = f.step_ms;
    out.image = f.image;
    return out;
}

void print_frames(const QString& what, const Frames& f, double goal_ms) {
    std::printf("%s, rendered to a %dx%d image (%zu frames):\n", qPrintable(what), f.image.width(),
                f.image.height(), f.frame_ms.size());
    const double median = quantile(f.frame_ms, 0.5);
    if (goal_ms > 0)
        std::printf(
            "  frame   median %6.2f ms  (goal: at most %.0f ms median: %s), p90 %6.2f ms, max "
            "%6.2f ms\n",
            median, goal_ms, median <= goal_ms ? "met" : "NOT met", quantile(f.frame_ms, 0.9),
            *std::max_element(f.frame_ms.begin(), f.frame_ms.end()));
    else
        std::printf("  frame   median %6.2f ms  (no goal), p90 %6.2f ms, max %6.2f ms\n", median,
                    quantile(f.frame_ms, 0.9),
                    *std::max_element(f.frame_ms.begin(), f.frame_ms.end()));
    if (quantile(f.step_ms, 0.9) > 0.005)
        std::printf("  of it, the clock step (tweens): median %.2f ms, p90 %.2f ms\n",
                    quantile(f.step_ms, 0.5), quantile(f.step_ms, 0.9));
}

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

    FrameClock clock;
    FrameAnimationDriver driver(&clock);
    driver.install();
    Themes::install();

    // As a deal or a claim moves tiles: each flies to a new place settled at a quarter
    // turn (the side seats' tiles lie turned), one in ten turning on its way.
    const Frames dealt = animate_tiles(clock, 10);
    print_frames(
        QStringLiteral("frame of %1 tile-sized controls (%2x%3) flying, at quarter turns, 1 in 10 "
                       "turning on its way")
            .arg(TILES)
            .arg(TILE.width())
            .arg(TILE.height()),
        dealt, ANIMATED_GOAL_MS);
    // Every tile turning at any angle: all smooth transformed blits, the costliest case.
    const Frames turning = animate_tiles(clock, 1);
    print_frames(
        QStringLiteral("frame of %1 tile-sized controls (%2x%3) moving and turning at any angle "
                       "(all smooth transforms)")
            .arg(TILES)
            .arg(TILE.width())
            .arg(TILE.height()),
        turning, 0);

    const Frames board = still_board();
    print_frames(
        QStringLiteral(
            "frame of a full still board over the felt (%1 tiles, %2 turned by 90 degrees)")
            .arg(board.tiles)
            .arg(board.side_tiles),
        board, BOARD_GOAL_MS);
    return 0;
}
