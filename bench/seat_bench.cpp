// Frame time of the table's four seat plates and centre display on the felt at 1280x720 while
// the seat on turn pulses and its countdown beats: the whole board rendered to an image and only
// the changed area, each with the plates' static layers cached and, for comparison, uncached.
// Targets: the changed area under 0.5 ms a frame; an idle board repaints nothing.
#include "bench_frames.h"
#include "bench_support.h"
#include "scenes/table/views/center_info.h"
#include "scenes/table/views/paint_layer.h"
#include "scenes/table/views/seat_view.h"
#include "stage/color_rect.h"
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

using Bench::median;

namespace {

constexpr int FRAMES = 240;

struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

struct Figures {
    double board, changed;
};

Figures run(FrameClock& clock, Stage& stage, SeatView* turn, CenterInfo* centre) {
    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> board, changed;
    const QRectF dirty =
        turn->sceneBoundingRect().adjusted(-12, -12, 12, 12) | centre->sceneBoundingRect();
    QElapsedTimer t;
    for (int f = 0; f < FRAMES; ++f) {
        clock.step(1.0 / 60);
        const int left = 15 - f / 60;
        turn->set_turn(true, left / 15.0, left < 5);
        centre->set_countdown(left, left < 5);
        if (f % 60 == 0) centre->beat();
        t.start();
        {
            QPainter p(&frame);
            p.setRenderHints(stage.renderHints());
            stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
        }
        board.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        {
            QPainter p(&frame);
            p.setRenderHints(stage.renderHints());
            p.setClipRect(dirty);
            stage.stage_scene()->render(&p, dirty, dirty);
        }
        changed.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    board.erase(board.begin(), board.begin() + 10);
    changed.erase(changed.begin(), changed.begin() + 10);
    return {median(board), median(changed)};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Bench::Frames frames;
    FrameClock& clock = frames.clock;
    Stage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    auto* felt = new ColorRect(Palette::FELT, stage.root());
    felt->resize(1280, 720);

    const QList<QPointF> places{{20, 500}, {1064, 250}, {540, 60}, {20, 250}};
    QList<SeatView*> seats;
    for (int i = 0; i < 4; ++i) {
        auto* v = new SeatView(felt);
        v->setPos(places[i]);
        v->set_player(QStringLiteral("玩家%1").arg(1000 + i), i, 100 * i);
        v->set_vip(i % 2 == 0);
        v->set_badges({.dealer = i == 1, .online = i != 3, .auto_play = i == 2});
        seats << v;
    }
    auto* centre = new CenterInfo(felt);
    centre->setPos(520, 288);
    centre->set_info(
        2, 4, 1, 35, 83,
        {QStringLiteral("东"), QStringLiteral("南"), QStringLiteral("西"), QStringLiteral("北")});
    centre->set_compass(4, 0, 1);

    const Figures cached = run(clock, stage, seats[1], centre);
    for (QGraphicsItem* item : stage.stage_scene()->items())
        if (item->type() == PaintLayer::Type) item->setCacheMode(QGraphicsItem::NoCache);
    const Figures plain = run(clock, stage, seats[1], centre);

    // Nobody on turn, no countdown: frames go by without anything to repaint.
    seats[1]->set_turn(false, -1, false);
    centre->set_countdown(-1, false);
    centre->set_compass(4, 0, -1);
    PaintCounter repaints;
    stage.viewport()->installEventFilter(&repaints);
    stage.show();
    for (int f = 0; f < 5; ++f) {
        clock.step(1.0 / 60);
        QCoreApplication::processEvents();
    }
    const int after_showing = repaints.count;
    for (int f = 0; f < 60; ++f) {
        clock.step(1.0 / 60);
        QCoreApplication::processEvents();
    }

    std::printf(
        "4 seat plates and the centre, one seat on turn, countdown beating (%d frames, raster):\n",
        FRAMES);
    std::printf("  whole board     cached %6.3f ms, uncached %6.3f ms (median)\n", cached.board,
                plain.board);
    std::printf("  changed area    cached %6.3f ms, uncached %6.3f ms (median; target < 0.5 ms)\n",
                cached.changed, plain.changed);
    std::printf("  idle board      %d of 60 frames repainted anything (target 0)\n",
                repaints.count - after_showing);
    return 0;
}
