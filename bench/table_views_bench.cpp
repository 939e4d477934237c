// Frame time of a full table board: my hand of 14, three hidden hands of 13 (two of them turned),
// four rivers of 20, eight melds, the four seat plates and the centre display on the felt,
// repainted whole every frame at 1280x720 on the raster engine while 20 tiles animate (hand tiles
// rising and settling, river tiles pulsing) and the seat on turn counts down; then the same board
// under a win cue of two winners (glyphs, rays, halos, sparkles, confetti and the board shake).
#include "bench_frames.h"
#include "bench_support.h"
#include "scenes/common/tile_view.h"
#include "scenes/table/cues/claim_fx.h"
#include "scenes/table/cues/rays_sprite.h"
#include "scenes/table/cues/table_cues.h"
#include "scenes/table/views/action_bar.h"
#include "scenes/table/views/center_info.h"
#include "scenes/table/views/meld_view.h"
#include "scenes/table/views/river_view.h"
#include "scenes/table/views/seat_view.h"
#include "stage/color_rect.h"
#include "stage/frame_animation_driver.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "stage/tween.h"
#include "ui/controls/felt_backdrop.h"
#include "ui/theme/palette.h"
#include "ui/theme/themes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using Bench::quantile;

namespace {

constexpr int FRAMES = 600;
constexpr int WARMUP = 20;
constexpr double GOAL_MS = 4.0;
constexpr double WIN_GOAL_MS = 8.0;
constexpr double WIN_GOAL_CPU = 0.30;
// The rays' pictures, out of the table's 120 MB.
constexpr double WIN_GOAL_RAYS_MB = 16.0;
// A win's bursts last 1.68 s: a new pair every 102 frames keeps one in play all the time.
constexpr int WIN_EVERY = 102;

QList<int> discards(int n, int seed) {
    static constexpr int CODES[] = {11, 23, 35, 41, 45, 19, 27, 33, 46, 14, 28, 36, 42, 17};
    QList<int> codes;
    for (int i = 0; i < n; ++i) codes.append(CODES[(i + seed) % std::size(CODES)]);
    return codes;
}

mahjong::Meld meld_of(mahjong::MeldType type, const QList<int>& codes) {
    mahjong::Meld m;
    m.set_type(type);
    for (int c : codes) m.add_tiles(c);
    return m;
}

struct Board {
    std::vector<TileView*> hand;
    std::vector<TileView*> pulsing;
    SeatView* turn = nullptr;
    CenterInfo* centre = nullptr;
};

// The board as the table lays it out: hidden rows at the edges, melds beside them, rivers
// round the centre, my hand along the bottom.
Board build(Control* root, bool drawn_felt) {
    Board b;
    auto* felt = new Control(root);
    felt->resize(QSizeF(Stage::BASE_LANDSCAPE));
    if (drawn_felt) {
        new FeltBackdrop(felt);
    } else {
        auto* plain = new ColorRect(Palette::FELT, felt);
        plain->set_fill_parent(true);
    }
    felt->childItems().first()->setFlag(QGraphicsItem::ItemStacksBehindParent);

    for (int i = 0; i < 14; ++i) {
        auto* t = new TileView(discards(14, 3)[i], u"hand_my", felt);
        t->setPos(260 + i * 82 + (i == 13 ? 14 : 0), 596);
        t->set_hover_lift(true);
        b.hand.push_back(t);
    }
    for (int i = 0; i < 13; ++i) {
        auto* top = new TileView(0, u"back_s", felt);
        top->setPos(640 - (12 * 30 + 28) / 2.0 + 30 * i, 6);
        for (const auto& [cx, turn] : {std::pair{36.0, 90.0}, std::pair{1244.0, -90.0}}) {
            auto* side = new TileView(0, u"back_s", felt);
            side->set_pivot(QPointF(14, 20));
            side->setRotation(turn);
            side->setPos(QPointF(cx, 190 + 14 + 26 * i) - side->pivot());
        }
    }

    const auto river = [&](bool vertical, qreal turn, int seed) {
        auto* r = new RiverView(felt);
        r->set_vertical(vertical);
        r->set_tile_turn(turn);
        if (!vertical) {
            r->set_per_row(10);
            r->set_fit_rows(2);
        }
        r->set_tiles(discards(20, seed));
        return r;
    };
    RiverView* mine = river(false, 0, 0);
    mine->setPos(640 - mine->size().width() / 2, 556 - mine->size().height());
    RiverView* top = river(false, 0, 5);
    top->setPos(640 - top->size().width() / 2, 130);
    river(true, 90, 2)->setPos(300, 190);
    RiverView* right = river(true, -90, 7);
    right->setPos(980 - right->size().width(), 190);
    mine->highlight_last(true);
    for (RiverView* r : {mine, top})
        for (int i : {3, 8, 14}) b.pulsing.push_back(r->tiles().at(i));

    const QList<mahjong::Meld> melds = {meld_of(mahjong::MELD_PONG, {45, 45, 45}),
                                        meld_of(mahjong::MELD_KONG_ADD, {33, 33, 33, 33}),
                                        meld_of(mahjong::MELD_CHOW, {21, 22, 23}),
                                        meld_of(mahjong::MELD_KONG_CLOSED, {0, 0, 0, 0})};
    for (int i = 0; i < 2; ++i) {
        auto* my = new MeldView(felt);
        my->set_meld(melds[i]);
        my->setScale(1.15);
        my->setPos(16 + i * (188 * 1.15 + 8), 700 - my->size().height() * 1.15);
        auto* tm = new MeldView(felt);
        tm->set_meld(melds[i + 2]);
        tm->setPos(1140 - (2 - i) * 196, 56);
        auto* lm = new MeldView(felt);
        lm->set_meld(melds[(i + 1) % 4]);
        lm->setPos(70, 190 + 84 * i);
        auto* rm = new MeldView(felt);
        rm->set_meld(melds[(i + 3) % 4]);
        rm->setPos(1210 - rm->size().width(), 190 + 84 * i);
    }

    const QList<QPointF> plates{{20, 500}, {1064, 250}, {540, 60}, {20, 250}};
    for (int i = 0; i < 4; ++i) {
        auto* v = new SeatView(felt);
        v->setPos(plates[i]);
        v->set_player(QStringLiteral("玩家%1").arg(1000 + i), i, 100 * i);
        v->set_vip(i % 2 == 0);
        v->set_badges({.dealer = i == 1, .online = i != 3, .auto_play = i == 2});
        if (i == 1) b.turn = v;
    }
    b.centre = new CenterInfo(felt);
    b.centre->setPos(640 - CenterInfo::SIZE.width() / 2, 288);
    b.centre->set_info(
        2, 4, 1, 35, 83,
        {QStringLiteral("东"), QStringLiteral("南"), QStringLiteral("西"), QStringLiteral("北")});
    b.centre->set_compass(4, 0, 1);
    return b;
}

struct Figures {
    double median, p90, max;
};

Figures run(FrameClock& clock, bool drawn_felt) {
    Stage stage;
    // Not shown: each frame is drawn only into the image, never to a window as well.
    stage.resize(Stage::BASE_LANDSCAPE);
    Board board = build(stage.root(), drawn_felt);
    for (TileView* t : board.pulsing) t->set_pulse(true);

    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frame_ms;
    QElapsedTimer timer;
    for (int f = 0; f < FRAMES; ++f) {
        // Each hand tile rises or settles every 12 frames, in turn: 14 lifts and 6 pulses run.
        if (f % 12 == 0)
            for (size_t i = 0; i < board.hand.size(); ++i)
                board.hand[i]->set_selected((f / 12 + i) % 2 == 0);
        // The per-frame step of the table: the turn ring and the countdown of the seat on turn.
        const int left = 15 - f / 60 % 15;
        board.turn->set_turn(true, left / 15.0, left < 5);
        board.centre->set_countdown(left, left < 5);
        timer.start();
        clock.step(1.0 / 60);
        {
            QPainter p(&frame);
            p.setRenderHints(stage.renderHints());
            stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
        }
        frame_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    frame_ms.erase(frame_ms.begin(), frame_ms.begin() + WARMUP);
    return {quantile(frame_ms, 0.5), quantile(frame_ms, 0.9),
            *std::max_element(frame_ms.begin(), frame_ms.end())};
}

// A row of all five claim badges over the felt, built again every half second, so that some
// badge of it is popping in every frame while the others breathe.
Figures run_badges(FrameClock& clock) {
    Stage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    auto* felt = new ColorRect(Palette::FELT, stage.root());
    felt->resize(QSizeF(Stage::BASE_LANDSCAPE));
    auto* bar = new ActionBar(felt);
    QList<mahjong::AllowedAction> allowed;
    for (const auto& [action, tiles] : std::vector<std::pair<mahjong::ActionType, std::vector<int>>>{
             {mahjong::ACTION_CHOW, {23, 24}}, {mahjong::ACTION_PONG, {25}}, {mahjong::ACTION_KONG, {25}},
             {mahjong::ACTION_WIN, {25}}, {mahjong::ACTION_PASS, {}}}) {
        mahjong::AllowedAction a;
        a.set_action(action);
        for (int t : tiles) a.add_tiles(t);
        allowed << a;
    }

    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frame_ms;
    QElapsedTimer timer;
    for (int f = 0; f < FRAMES; ++f) {
        timer.start();
        if (f % 30 == 0) {
            // Another base makes another row of the same list.
            bar->set_base(f % 60 == 0 ? 106 : 100);
            bar->set_actions(allowed, false, 25);
        }
        clock.step(1.0 / 60);
        {
            QPainter p(&frame);
            p.setRenderHints(stage.renderHints());
            stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
        }
        frame_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    frame_ms.erase(frame_ms.begin(), frame_ms.begin() + WARMUP);
    return {quantile(frame_ms, 0.5), quantile(frame_ms, 0.9),
            *std::max_element(frame_ms.begin(), frame_ms.end())};
}

// The board under a win cue of two winners, as the table plays it: both bursts with sparkle and
// confetti on the effect layer over the board, which shakes as each glyph lands. CPU share is
// the process's CPU time over the frames' time at 60 fps; Qt's raster engine spreads large
// transformed drawings over worker threads, so the frame thread's own share is given too.
struct WinFigures {
    Figures frame;
    double cpu_share = 0;
    double main_share = 0;
    double rays_mb = 0;  // the most the rays' pictures held at once
};

// remade: the rays' pictures freed before each pair, as after a quiet spell; else the pair
// before's are still kept (they outlive their last sprite) and drawn again.
WinFigures run_win(FrameClock& clock, bool remade = false) {
    Stage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    auto* board = new Control(stage.root());
    board->resize(QSizeF(Stage::BASE_LANDSCAPE));
    Board tiles = build(board, false);
    auto* layer = new Control(stage.root());
    layer->resize(QSizeF(Stage::BASE_LANDSCAPE));
    layer->set_mouse_filter(Control::MouseFilter::IGNORE);
    layer->setFlag(QGraphicsItem::ItemHasNoContents);
    const QPointF base = board->pos();
    const auto shake = [board, base] { TableCues::shake_item(board, base, 3, 1.0); };

    QImage frame(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frame_ms;
    QElapsedTimer timer;
    std::clock_t cpu = 0;
    double main_cpu = 0;
    qsizetype rays_bytes = 0;
    for (int f = 0; f < FRAMES; ++f) {
        const std::clock_t cpu_start = std::clock();
        timespec t0{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        timer.start();
        if (f % WIN_EVERY == 0) {
            // The confetti of the pair before is over by now.
            for (QGraphicsItem* c : layer->childItems())
                if (auto* e = qgraphicsitem_cast<ParticleEmitter*>(c); e && !e->running()) delete e;
            if (remade) RaysSprite::drop_kept();
            for (const QPointF& at : {QPointF(640, 205), QPointF(910, 330)}) ClaimFx::pop(layer, at, "hu", 1.0, shake);
        }
        clock.step(1.0 / 60);
        {
            QPainter p(&frame);
            p.setRenderHints(stage.renderHints());
            stage.stage_scene()->render(&p, QRectF(frame.rect()), stage.sceneRect());
        }
        frame_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        rays_bytes = std::max(rays_bytes, RaysSprite::picture_bytes());
        timespec t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        if (f >= WARMUP) {
            cpu += std::clock() - cpu_start;
            main_cpu += (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    (void)tiles;
    frame_ms.erase(frame_ms.begin(), frame_ms.begin() + WARMUP);
    return {{quantile(frame_ms, 0.5), quantile(frame_ms, 0.9), *std::max_element(frame_ms.begin(), frame_ms.end())},
            (double(cpu) / CLOCKS_PER_SEC) / ((FRAMES - WARMUP) / 60.0),
            main_cpu / ((FRAMES - WARMUP) / 60.0),
            double(rays_bytes) / (1 << 20)};
}

void print_win(const WinFigures& win) {
    std::printf("  median %6.2f ms (goal: under %.0f ms median), p90 %6.2f ms, max %6.2f ms\n"
                "  CPU %5.1f %% of one core at 60 fps, all threads (goal: under %.0f %%); frame thread "
                "%5.1f %%\n"
                "  rays' pictures %5.1f MB at most (goal: <= %.0f MB)\n",
                win.frame.median, WIN_GOAL_MS, win.frame.p90, win.frame.max, win.cpu_share * 100,
                WIN_GOAL_CPU * 100, win.main_share * 100, win.rays_mb, WIN_GOAL_RAYS_MB);
}

// With --rays-variants: the win cue again for a few ways of drawing the rays, taken in turns
// so that a busy machine weighs on each alike; medians of the rounds.
void compare_rays(FrameClock& clock) {
    struct Variant {
        const char* name;
        RaysSprite::Tuning tuning;
        bool remade = false;  // the pictures made again for each pair
    };
    constexpr qsizetype NO_CAP = qsizetype(1) << 40;
    const std::vector<Variant> variants = {
        {"as built (16 MB cap)", {}},
        {"as built, made for each pair", {}, true},
        {"24 angles, no cap", {24, 1.0, NO_CAP}},
        {"12 angles", {12, 1.0, NO_CAP}},
        {"24 angles, half size, scaled up", {24, 0.5, NO_CAP}},
    };
    constexpr int ROUNDS = 3;
    std::vector<std::vector<WinFigures>> runs(variants.size());
    for (int r = 0; r < ROUNDS; ++r)
        for (size_t v = 0; v < variants.size(); ++v) {
            RaysSprite::set_tuning(variants[v].tuning);
            runs[v].push_back(run_win(clock, variants[v].remade));
        }
    RaysSprite::set_tuning({});
    std::printf("the same win cue by way of drawing the rays, medians of %d rounds taken in turns:\n", ROUNDS);
    for (size_t v = 0; v < variants.size(); ++v) {
        std::vector<double> median, p90, cpu, mb;
        for (const WinFigures& w : runs[v]) {
            median.push_back(w.frame.median);
            p90.push_back(w.frame.p90);
            cpu.push_back(w.cpu_share * 100);
            mb.push_back(w.rays_mb);
        }
        std::printf("  %-30s median %6.2f ms, p90 %6.2f ms, CPU %5.1f %%, pictures %5.1f MB\n", variants[v].name,
                    Bench::median(median), Bench::median(p90), Bench::median(cpu), Bench::median(mb));
    }
}

// The board alone, on both felts, and the claim badges.
void print_board(FrameClock& clock) {
    std::printf(
        "full board (4 hands of 13-14, 4 rivers of 20, 8 melds, 4 seat plates, the centre), "
        "20 tiles animating, %dx%d raster image, %d frames:\n",
        Stage::BASE_LANDSCAPE.width(), Stage::BASE_LANDSCAPE.height(), FRAMES - WARMUP);
    const Figures plain = run(clock, false);
    std::printf(
        "  on a plain felt      median %6.2f ms (goal: under %.0f ms median), p90 %6.2f ms, max "
        "%6.2f ms\n",
        plain.median, GOAL_MS, plain.p90, plain.max);
    const Figures drawn = run(clock, true);
    std::printf(
        "  on the drawn felt    median %6.2f ms, p90 %6.2f ms, max %6.2f ms  (FeltBackdrop, "
        "painted every frame)\n",
        drawn.median, drawn.p90, drawn.max);
    std::printf("  tile pictures made: %d\n", TileView::pictures_made());
    const Figures badges = run_badges(clock);
    std::printf("a row of five claim badges popping in and breathing, rebuilt every 30 frames:\n"
                "  median %6.2f ms, p90 %6.2f ms, max %6.2f ms\n",
                badges.median, badges.p90, badges.max);
}

}  // namespace

// With --win only the win cue runs, for a profiler or a timing of it alone.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Bench::Frames frames;
    FrameClock& clock = frames.clock;
    if (!app.arguments().contains(QStringLiteral("--win"))) print_board(clock);
    // As the client runs: one worker in Qt's global pool, which the raster engine hands large
    // fills to.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    std::printf("a win cue of two winners over the full board (bursts, sparkles, confetti, shake), "
                "repainted whole:\n");
    print_win(run_win(clock));
    std::printf("the same with the rays' pictures made again for each pair, as after a quiet spell:\n");
    print_win(run_win(clock, true));
    if (app.arguments().contains(QStringLiteral("--rays-variants"))) compare_rays(clock);
    return 0;
}
