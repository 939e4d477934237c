// Time to seek a replay table to any step of a 16-round match and redraw the board: the seek
// the replay player makes (the table rebuilt from every event before the step, at once), then
// the whole 1280x720 scene painted, at steps spread over the match in a fixed random order;
// and the frame after it, which finishes what the seek started.
#include "app/services.h"
#include "bench_support.h"
#include "core/replay_cursor.h"
#include "scenes/table/table_scene.h"
#include "scenes/table/views/settle_panel.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "support/generated_match.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using Bench::quantile;

namespace {

constexpr int SEATS = 4;
constexpr int ROUNDS = 16;
constexpr int SEEKS = 300;
constexpr int WARMUP = 60;
constexpr double GOAL_MEDIAN_MS = 2.0;
constexpr double GOAL_WORST_MS = 5.0;

mahjong::RoomInfo room_of(int seats, int rounds) {
    mahjong::RoomInfo room;
    room.set_room_id("384721");
    room.set_state(mahjong::RS_PLAYING);
    room.mutable_options()->set_player_count(seats);
    room.mutable_options()->set_rounds(rounds);
    for (int s = 0; s < seats; ++s) {
        auto* p = room.add_players();
        p->set_seat(s);
        p->set_online(true);
        p->set_nickname(QStringLiteral("玩家%1").arg(s).toStdString());
    }
    return room;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's services, for the session and the overlay the table reads; the bench
    // steps their frame clock itself.
    Services::Options options;
    options.run_frames = false;
    options.follow_app_state = false;
    options.login_screen = false;
    options.window = Stage::BASE_LANDSCAPE;
    Services services(std::move(options));
    Stage& stage = services.stage();
    auto* table = new TableScene(TableScene::Replay{room_of(SEATS, ROUNDS), 0}, stage.root());
    table->resize(QSizeF(Stage::BASE_LANDSCAPE));

    ReplayCursor cursor;
    cursor.setup(seen_by(generated_match(SEATS, ROUNDS, 16), 0));

    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&frame);
        p.setRenderHints(stage.renderHints());
        stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
    };

    QRandomGenerator pick(16);
    // Seeks that land just after a settled round end open the round card as well; they are
    // told apart.
    struct Figures {
        std::vector<double> seek_ms, redraw_ms, next_ms, card_seek_ms, card_redraw_ms,
            card_next_ms, all_seek_ms, all_redraw_ms, all_next_ms;
    };
    QElapsedTimer timer;
    const auto seek_to = [&](int pos, Figures* into) {
        cursor.pos = pos;
        timer.start();
        auto* room = table->replay_room();
        const QMap<int, qint64> scores = cursor.scores_at();
        for (auto& pl : *room->mutable_players()) pl.set_score(scores.value(pl.seat(), 0));
        table->replay_rebuild(cursor.slice(0, cursor.pos));
        const double sought = double(timer.nsecsElapsed()) / 1e6;
        // What the seek left for the event loop (the round card's backdrop snapshot) is done
        // before the frame is painted, and what it left for the frame's end (freeing the last
        // card's parts) after: both are counted with the paint.
        const auto frame_ends = [&] {
            QCoreApplication::sendPostedEvents();
            paint();
            services.frames().step(1.0 / 60);
        };
        frame_ends();
        const double drawn = double(timer.nsecsElapsed()) / 1e6;
        // The frame after: a card fading in takes its backdrop's picture there.
        timer.start();
        frame_ends();
        const double next = double(timer.nsecsElapsed()) / 1e6;
        if (!into) return;
        const bool card = table->settle_panel()->isVisible();
        (card ? into->card_seek_ms : into->seek_ms).push_back(sought);
        (card ? into->card_redraw_ms : into->redraw_ms).push_back(drawn);
        (card ? into->card_next_ms : into->next_ms).push_back(next);
        into->all_seek_ms.push_back(sought);
        into->all_redraw_ms.push_back(drawn);
        into->all_next_ms.push_back(next);
    };
    Figures random;
    for (int i = 0; i < SEEKS + WARMUP; ++i)
        seek_to(int(pick.bounded(cursor.total() + 1)), i < WARMUP ? nullptr : &random);
    // Random steps seldom land on a round end; every step once, in a random order, takes each
    // round's card into the worst.
    std::vector<int> steps(size_t(cursor.total() + 1));
    std::iota(steps.begin(), steps.end(), 0);
    std::shuffle(steps.begin(), steps.end(), pick);
    Figures every;
    for (int pos : steps) seek_to(pos, &every);

    const auto line = [](const char* what, const std::vector<double>& ms) {
        std::printf("  %-44s median %6.3f ms (goal: <= %.0f ms), worst %6.3f ms (goal: <= %.0f ms)\n", what,
                    quantile(ms, 0.5), GOAL_MEDIAN_MS, quantile(ms, 1.0), GOAL_WORST_MS);
    };
    const auto report = [&](const Figures& f) {
        std::printf(" %zu seeks inside a round:\n", f.seek_ms.size());
        line("rebuild the table and render the board", f.seek_ms);
        // The whole view, as a full update would draw it; a shown view repaints only what changed.
        line("... and paint the whole view", f.redraw_ms);
        line("the frame after it", f.next_ms);
        std::printf(" %zu seeks onto a settled round end, the round card opening:\n",
                    f.card_seek_ms.size());
        line("rebuild the table and render the board", f.card_seek_ms);
        line("... and paint the whole view", f.card_redraw_ms);
        line("the frame after it (the backdrop's picture)", f.card_next_ms);
        // The goal holds for every seek, wherever it lands.
        std::printf(" all %zu seeks:\n", f.all_seek_ms.size());
        line("rebuild the table and render the board", f.all_seek_ms);
        line("... and paint the whole view", f.all_redraw_ms);
        line("the frame after it", f.all_next_ms);
    };
    std::printf("a seek to a random step of a %d-round replay at a %d-seat table (%d events), %d seeks:\n",
                ROUNDS, SEATS, cursor.total(), SEEKS);
    report(random);
    std::printf("a seek to every step of it once, in a random order (%zu seeks):\n", steps.size());
    report(every);
    return 0;
}
