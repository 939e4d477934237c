// What the table's felt costs: drawing its picture for a new size (a resize or a first show),
// repainting the whole screen from that picture, and what a still screen paints frame by frame.
#include "bench_support.h"
#include "scenes/table/views/table_skin.h"
#include "stage/frame_clock.h"
#include "stage/stage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using Bench::median;

namespace {

constexpr int RUNS = 15;
constexpr int FRAMES = 300;
constexpr double PICTURE_GOAL_MS = 25.0;  // a resize may cost a frame or two, not more
constexpr double BLIT_GOAL_MS = 2.0;

class CountingSkin : public TableSkin {
public:
    using TableSkin::TableSkin;
    int paints = 0;
    void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override {
        ++paints;
        TableSkin::paint(p, o, w);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    struct Case {
        const char* name;
        QSizeF size;
        qreal scale;
    };
    for (const Case& c : {Case{"1280x720", {1280, 720}, 1.0}, Case{"1600x720", {1600, 720}, 1.0},
                          Case{"2560x1440 (x2)", {1280, 720}, 2.0},
                          Case{"2400x1080 phone (x1.5)", {1600, 720}, 1.5}}) {
        std::vector<double> ms;
        for (int i = 0; i < RUNS; ++i) {
            QElapsedTimer t;
            t.start();
            const QImage img = TableSkin::felt_picture(c.size, (c.size * c.scale).toSize());
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("felt picture %-24s median %6.2f ms   goal <= %.0f ms\n", c.name, median(ms),
                    PICTURE_GOAL_MS);
    }

    FrameClock clock;
    Stage stage;
    stage.resize(Stage::BASE_LANDSCAPE);
    stage.show();
    if (!QTest::qWaitForWindowExposed(&stage)) return 1;
    auto* skin = new CountingSkin(stage.root());
    QCoreApplication::processEvents();

    // The whole screen repainted from the picture, as when everything above it changes.
    QImage target(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> blits;
    for (int i = 0; i < 200; ++i) {
        QPainter p(&target);
        QElapsedTimer t;
        t.start();
        stage.stage_scene()->render(&p);
        blits.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("full repaint from the picture 1280x720 median %6.3f ms   goal <= %.1f ms\n",
                median(blits), BLIT_GOAL_MS);

    skin->paints = 0;
    for (int i = 0; i < FRAMES; ++i) {
        clock.step(0.016);
        QCoreApplication::processEvents();
    }
    std::printf("paints of a still skin over %d frames       %6d      goal 0\n", FRAMES,
                skin->paints);
    return 0;
}
