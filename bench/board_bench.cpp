// Time to apply a batch of 5 table events and redraw the board of a 4-seat round in play, and
// the resident memory with the board up: the batch is taken the way the table screen takes
// one (intake, model, one instant render), then the whole 1280x720 scene is painted.
#include "bench_frames.h"
#include "bench_support.h"
#include "scenes/table/table_board.h"
#include "scenes/table/table_intake.h"
#include "stage/color_rect.h"
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "support/table_events.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

using Bench::quantile;

using namespace table_events;

namespace {

constexpr int BATCHES = 400;
constexpr int WARMUP = 20;
constexpr int ROUND_EVERY = 8;  // batches before a new round keeps the rivers short
constexpr double GOAL_MS = 2.0;
constexpr double GOAL_MB = 120.0;

double resident_mb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const auto m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB"))
                       .match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}

QList<mahjong::TableEvent> round_of(qint64& seq) {
    QList<mahjong::TableEvent> out = {round_start(++seq, 1, 0, 83)};
    out << deal(++seq, 0, {11, 12, 13, 15, 22, 22, 25, 31, 32, 33, 41, 43, 45});
    for (int s = 1; s < 4; ++s) out << hidden_deal(++seq, s, 13);
    out << laizi(++seq, 24, 25);
    out << draw(++seq, 0, 16, 82);
    out << turn(++seq, 0, true);
    return out;
}

// My discard, the next seat's draw and discard, my draw and my turn.
QList<mahjong::TableEvent> batch_of(qint64& seq, int i) {
    static constexpr int CODES[] = {16, 27, 33, 19, 44, 38, 14, 29};
    const int mine = CODES[i % 8], theirs = CODES[(i + 3) % 8];
    return {discard(++seq, 0, mine), draw(++seq, 1, 0, 80), discard(++seq, 1, theirs),
            draw(++seq, 0, mine, 79), turn(++seq, 0, true)};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Bench::Frames frames;
    FrameClock& clock = frames.clock;

    Stage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    auto* felt = new ColorRect(Palette::FELT, stage.root());
    felt->set_theme(Themes::dark());
    felt->resize(QSizeF(Stage::BASE_LANDSCAPE));
    auto* board = new TableBoard(felt);

    mahjong::RoomInfo room;
    room.set_room_id("384721");
    room.mutable_options()->set_player_count(4);
    room.mutable_options()->set_rounds(4);
    for (int s = 0; s < 4; ++s) {
        auto* p = room.add_players();
        p->set_seat(s);
        p->set_nickname(QStringLiteral("玩家%1").arg(s).toStdString());
    }
    TableState state;
    state.reset(4);
    TableIntake intake(state, TableIntake::Mode::REPLAY, [] { return 0; });
    QObject::connect(&intake, &TableIntake::render_table, [&] {
        board->render(
            state, &room,
            {.my_seat = 0, .drawn_tile = intake.drawn_tile(), .hl_seat = intake.hl_seat()});
    });

    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&frame);
        p.setRenderHints(stage.renderHints());
        stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
    };

    qint64 seq = 0;
    std::vector<double> apply_ms, redraw_ms;
    QElapsedTimer timer;
    for (int b = 0; b < BATCHES + WARMUP; ++b) {
        if (b % ROUND_EVERY == 0) {
            intake.take(round_of(seq), true);
            paint();
        }
        const QList<mahjong::TableEvent> batch = batch_of(seq, b);
        timer.start();
        intake.take(batch, true);
        const double applied = double(timer.nsecsElapsed()) / 1e6;
        paint();
        const double drawn = double(timer.nsecsElapsed()) / 1e6;
        clock.step(1.0 / 60);
        if (b < WARMUP) continue;
        apply_ms.push_back(applied);
        redraw_ms.push_back(drawn);
    }

    std::printf("a batch of 5 table events at a 4-seat table in play, %d batches:\n", BATCHES);
    std::printf("  apply and render the board   median %6.3f ms (goal: <= %.0f ms), p99 %6.3f ms\n",
                quantile(apply_ms, 0.5), GOAL_MS, quantile(apply_ms, 0.99));
    // The whole view, as a window's first paint or a full update would draw it; a shown view
    // repaints only the regions that changed.
    std::printf("  ... and paint the whole view median %6.3f ms (goal: <= %.0f ms), p99 %6.3f ms\n",
                quantile(redraw_ms, 0.5), GOAL_MS, quantile(redraw_ms, 0.99));
    std::printf("resident memory at the table   %6.1f MB (goal: <= %.0f MB)\n", resident_mb(),
                GOAL_MB);
    return 0;
}
