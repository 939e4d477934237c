// The felt and sky backdrops: the same input draws the same pixels, the shapes stand
// where the seed puts them, the suit shapes cover what their geometry says, and the drift
// repaints only where the shapes stood and stand.
#include "stage/frame_clock.h"
#include "stage/stage.h"
#include "ui/controls/felt_backdrop.h"
#include "ui/controls/hall_backdrop.h"
#include "ui/theme/hall_palette.h"
#include "ui/theme/palette.h"

#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Draws a fresh backdrop of the given kind, at size, after `t` seconds of frames.
template <typename Backdrop>
QImage draw(QSize size, double t = 0) {
    QGraphicsScene scene;
    auto* holder = new QGraphicsWidget;
    scene.addItem(holder);
    holder->resize(size);
    auto* b = new Backdrop(holder);
    if constexpr (std::is_same_v<Backdrop, HallBackdrop>) b->advance(t);
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    scene.render(&p, QRectF(img.rect()), QRectF(QPointF(), QSizeF(size)));
    p.end();
    return img;
}

int brightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

void save(const QImage& img, const QString& name) {
    QDir().mkpath(QStringLiteral(SHOT_DIR));
    QVERIFY(img.save(QStringLiteral(SHOT_DIR "/%1.png").arg(name)));
}

QImage shape(const QString& kind) {
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(128, 128);
    HallBackdrop::draw_shape(&p, kind, 100, Qt::white);
    return img;
}

// A view that repaints only what was marked, keeping the region of its last paint.
class PaintSpy : public QGraphicsView {
public:
    explicit PaintSpy(QGraphicsScene* scene) : QGraphicsView(scene) {
        setViewportUpdateMode(MinimalViewportUpdate);
        setFrameStyle(0);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSceneRect(0, 0, 1280, 720);
        resize(1280, 720);
    }
    QRegion painted;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        painted += event->region();
        QGraphicsView::paintEvent(event);
    }
};

}  // namespace

class BackdropsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A pattern that does not load would be drawn as a placeholder.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("\\[texture\\]"))); }
    void felt_is_deterministic_and_darkens_its_rim();
    void felt_gradients();
    void hall_shapes_come_from_the_seed();
    void hall_is_deterministic_and_moves();
    void hall_sky_corners();
    void draw_shape_parts_data();
    void draw_shape_parts();
    void unknown_kind_draws_the_dot();
    void backdrop_controls_ignore_the_mouse();
    void drift_repaints_only_the_shapes();
    void drift_steps_are_drawn_together();
    void pictures_made_ahead_match_those_made_at_paint();
    void pictures_made_for_the_window_match_those_made_when_placed_data();
    void pictures_made_for_the_window_match_those_made_when_placed();
};

void BackdropsTest::felt_is_deterministic_and_darkens_its_rim() {
    const QImage a = draw<FeltBackdrop>({1280, 720});
    const QImage b = draw<FeltBackdrop>({1280, 720});
    QCOMPARE(a, b);
    save(a, QStringLiteral("felt_backdrop"));
    const QRgb centre = a.pixel(640, 360), edge = a.pixel(2, 360), corner = a.pixel(2, 2);
    // The glow lifts the middle above the deep green; the vignette darkens toward the corners.
    QVERIFY(brightness(centre) > brightness(Palette::BG_DEEP.rgb()));
    QVERIFY(brightness(edge) < brightness(centre));
    QVERIFY(brightness(corner) < brightness(edge));
    QVERIFY(qGreen(centre) > qRed(centre) && qGreen(centre) > qBlue(centre));
    // Another size is drawn to that size.
    QCOMPARE(draw<FeltBackdrop>({480, 854}), draw<FeltBackdrop>({480, 854}));
}

void BackdropsTest::felt_gradients() {
    const QImage glow = FeltBackdrop::make_glow().convertToFormat(QImage::Format_ARGB32);
    const QImage vignette = FeltBackdrop::make_vignette().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(glow.size(), QSize(256, 256));
    const QColor mid = glow.pixelColor(128, 128);
    const QColor want = Colors::lightened(Palette::FELT, 0.12);
    QVERIFY(mid.alpha() >= 250);
    QVERIFY(std::abs(mid.green() - want.green()) <= 2 && std::abs(mid.red() - want.red()) <= 2);
    QVERIFY(glow.pixelColor(128, 1).alpha() < 12);
    // Clear inside 55 % of the radius, dark at the rim.
    QCOMPARE(vignette.pixelColor(128, 128).alpha(), 0);
    QCOMPARE(vignette.pixelColor(128 + 64, 128).alpha(), 0);
    QVERIFY(std::abs(vignette.pixelColor(128, 1).alpha() - int(0.55 * 255)) <= 8);
}

void BackdropsTest::hall_shapes_come_from_the_seed() {
    const auto a = HallBackdrop::make_shapes();
    QCOMPARE(a.size(), 18);
    const auto b = HallBackdrop::make_shapes();
    QMap<QString, int> kinds;
    for (int i = 0; i < a.size(); ++i) {
        const auto& s = a[i];
        QCOMPARE(s.kind, HallBackdrop::SHAPES[i % 6]);
        ++kinds[s.kind];
        QCOMPARE(s.pos, b[i].pos);
        QCOMPARE(s.size, b[i].size);
        QVERIFY(s.pos.x() >= 0 && s.pos.x() < 1 && s.pos.y() >= 0 && s.pos.y() < 1);
        QVERIFY(s.size >= 14 && s.size < 34);
        QVERIFY(s.opacity >= 0.08 && s.opacity < 0.18);
        QVERIFY(s.phase >= 0 && s.phase < 2 * M_PI);
        QVERIFY(s.speed >= 0.25 && s.speed < 0.6);
        QVERIFY(s.rotation >= -0.4 && s.rotation < 0.4);
    }
    for (const QString& k : HallBackdrop::SHAPES) QCOMPARE(kinds[k], 3);
    // Not all in one place: the draws differ from shape to shape.
    QVERIFY(a[0].pos != a[1].pos);
}

void BackdropsTest::hall_is_deterministic_and_moves() {
    const QImage still = draw<HallBackdrop>({1280, 720});
    QCOMPARE(still, draw<HallBackdrop>({1280, 720}));
    save(still, QStringLiteral("hall_backdrop"));
    const QImage later = draw<HallBackdrop>({1280, 720}, 2.5);
    QCOMPARE(later, draw<HallBackdrop>({1280, 720}, 2.5));
    QVERIFY(later != still);
    save(draw<HallBackdrop>({480, 854}, 1.0), QStringLiteral("hall_backdrop_portrait"));

    // The frame clock moves it.
    FrameClock frames;
    HallBackdrop b;
    frames.step(0.25);
    frames.step(0.5);
    QCOMPARE(b.elapsed(), 0.75);
}

void BackdropsTest::hall_sky_corners() {
    const QImage img = draw<HallBackdrop>({1280, 720});
    auto near = [](QRgb got, const QColor& want) {
        return std::abs(qRed(got) - want.red()) <= 8 && std::abs(qGreen(got) - want.green()) <= 8 &&
               std::abs(qBlue(got) - want.blue()) <= 8;
    };
    // The bottom corners lie outside both glows.
    const QColor bl = QColor::fromRgbF(0.8f * HallPalette::SKY_BOTTOM.redF() + 0.2f * HallPalette::SKY_TOP.redF(),
                                       0.8f * HallPalette::SKY_BOTTOM.greenF() + 0.2f * HallPalette::SKY_TOP.greenF(),
                                       0.8f * HallPalette::SKY_BOTTOM.blueF() + 0.2f * HallPalette::SKY_TOP.blueF());
    QVERIFY2(near(img.pixel(1, 718), bl), qPrintable(QColor(img.pixel(1, 718)).name()));
    // Top right: SKY_TOP a quarter of the way to SKY_BOTTOM.
    const QColor tr = QColor::fromRgbF(0.75f * HallPalette::SKY_TOP.redF() + 0.25f * HallPalette::SKY_BOTTOM.redF(),
                                       0.75f * HallPalette::SKY_TOP.greenF() + 0.25f * HallPalette::SKY_BOTTOM.greenF(),
                                       0.75f * HallPalette::SKY_TOP.blueF() + 0.25f * HallPalette::SKY_BOTTOM.blueF());
    QVERIFY2(near(img.pixel(1278, 1), tr), qPrintable(QColor(img.pixel(1278, 1)).name()));
}

void BackdropsTest::draw_shape_parts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<QPointF>>("inside");   // in units of r
    QTest::addColumn<QList<QPointF>>("outside");
    QTest::newRow("heart") << "heart" << QList<QPointF>{{-0.28, -0.3}, {0.28, -0.3}, {0, 0.3}, {-0.3, 0.05}}
                           << QList<QPointF>{{0, -0.36}, {0, 0.7}, {0.6, 0.2}};
    // Where a lobe overlaps the blade the two parts must not cancel out.
    QTest::newRow("spade") << "spade" << QList<QPointF>{{0, -0.45}, {-0.28, 0.25}, {0, 0.55}, {-0.28, -0.05}, {0.28, -0.05}}
                           << QList<QPointF>{{0.5, -0.5}, {0.4, 0.6}, {0, 0.7}};
    QTest::newRow("club") << "club" << QList<QPointF>{{0, -0.45}, {-0.45, 0.08}, {0, 0.55}}
                          << QList<QPointF>{{0.4, -0.4}, {0.4, 0.55}, {0, -0.6}};
    QTest::newRow("diamond") << "diamond" << QList<QPointF>{{0, 0}, {0, -0.5}, {0.35, 0}}
                             << QList<QPointF>{{0.3, 0.3}, {0, 0.66}, {0.46, 0}};
    QTest::newRow("star") << "star" << QList<QPointF>{{0, 0}, {0, -0.5}, {0.38, -0.124}}
                          << QList<QPointF>{{0.124, -0.38}, {0, 0.35}, {0, -0.6}};
    QTest::newRow("dot") << "dot" << QList<QPointF>{{0, 0}, {0.19, 0}}
                         << QList<QPointF>{{0.26, 0}, {0, -0.3}};
}

void BackdropsTest::draw_shape_parts() {
    QFETCH(QString, kind);
    QFETCH(QList<QPointF>, inside);
    QFETCH(QList<QPointF>, outside);
    const QImage img = shape(kind);
    save(img, QStringLiteral("shape_%1").arg(kind));
    auto at = [&](QPointF u) { return qRed(img.pixel(int(std::floor(128 + u.x() * 100)), int(std::floor(128 + u.y() * 100)))); };
    for (const QPointF& u : inside) QVERIFY2(at(u) > 200, qPrintable(QStringLiteral("%1,%2").arg(u.x()).arg(u.y())));
    for (const QPointF& u : outside) QVERIFY2(at(u) < 50, qPrintable(QStringLiteral("%1,%2").arg(u.x()).arg(u.y())));
}

void BackdropsTest::unknown_kind_draws_the_dot() {
    QCOMPARE(shape(QStringLiteral("moon")), shape(QStringLiteral("dot")));
    QCOMPARE(shape(QString()), shape(QStringLiteral("dot")));
}

void BackdropsTest::backdrop_controls_ignore_the_mouse() {
    QGraphicsWidget holder;
    holder.resize(300, 200);
    auto* felt = new FeltBackdrop(&holder);
    auto* hall = new HallBackdrop(&holder);
    for (Control* c : {static_cast<Control*>(felt), static_cast<Control*>(hall)}) {
        QCOMPARE(c->mouse_filter(), Control::MouseFilter::IGNORE);
        QCOMPARE(c->size(), QSizeF(300, 200));
    }
    holder.resize(640, 360);
    QCOMPARE(felt->size(), QSizeF(640, 360));
}

void BackdropsTest::drift_repaints_only_the_shapes() {
    QGraphicsScene scene;
    auto* holder = new QGraphicsWidget;
    scene.addItem(holder);
    holder->resize(1280, 720);
    auto* b = new HallBackdrop(holder);
    PaintSpy view(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!view.painted.isEmpty());

    // What the window shows, repainted only where the view was asked to.
    QImage shown(1280, 720, QImage::Format_RGB32);
    const auto render = [&](QImage& into, const QRegion& where) {
        QPainter p(&into);
        if (!where.isEmpty()) p.setClipRegion(where);
        scene.render(&p, QRectF(into.rect()), QRectF(into.rect()));
    };
    render(shown, {});
    for (double dt : {1.0 / 60, 1.0 / 30, 0.5, 0.5, 1.0}) {
        QRegion shapes;
        for (int i = 0; i < b->shapes().size(); ++i) shapes += b->shape_rect(i).toAlignedRect();
        b->advance(dt);
        for (int i = 0; i < b->shapes().size(); ++i) shapes += b->shape_rect(i).toAlignedRect();
        view.painted = {};
        if (dt < 0.05) {
            // A frame's drift is a tenth of a pixel: nothing is drawn again for it.
            QTest::qWait(40);
            QVERIFY2(view.painted.isEmpty(), "a step below the redraw step repainted");
            continue;
        }
        QTRY_VERIFY(!view.painted.isEmpty());
        // The view grows what it repaints by a pixel or two for smoothing, no more.
        QRegion grown;
        for (const QRect& r : shapes) grown += r.adjusted(-3, -3, 3, 3);
        QVERIFY2((view.painted - grown).isEmpty(),
                 qPrintable(QStringLiteral("painted beyond the shapes")));
        qint64 area = 0;
        for (const QRect& r : view.painted) area += qint64(r.width()) * r.height();
        QVERIFY2(area < 1280 * 720 / 10, qPrintable(QString::number(area)));
        render(shown, view.painted);
    }
    // Nothing the drift moved was left unmarked: no trail of an old place remains.
    QImage whole(1280, 720, QImage::Format_RGB32);
    render(whole, {});
    QCOMPARE(shown, whole);
}

void BackdropsTest::drift_steps_are_drawn_together() {
    // At 60 frames a second the shapes' steps fall due on many frames; the window is
    // repainted at most at each look, however many shapes stepped since the last.
    QGraphicsScene scene;
    auto* holder = new QGraphicsWidget;
    scene.addItem(holder);
    holder->resize(1280, 720);
    auto* b = new HallBackdrop(holder);
    PaintSpy view(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(view.paints > 0);
    QTest::qWait(20);
    view.paints = 0;
    const int frames = 120;
    for (int i = 0; i < frames; ++i) {
        b->advance(1.0 / 60);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const int looks = int(frames / 60.0 / HallBackdrop::STEP_INTERVAL);
    QVERIFY2(view.paints > 0, "the shapes did not move in two seconds");
    QVERIFY2(view.paints <= looks, qPrintable(QString::number(view.paints)));
}

void BackdropsTest::pictures_made_ahead_match_those_made_at_paint() {
    // Sized while a view shows it, the backdrop makes its pictures on workers; sized before
    // any view, it makes them as it paints. The window shows the same either way.
    const auto shown = [](bool ahead) {
        QGraphicsScene scene;
        auto* holder = new QGraphicsWidget;
        scene.addItem(holder);
        std::unique_ptr<PaintSpy> view;
        if (ahead) view = std::make_unique<PaintSpy>(&scene);
        holder->resize(1280, 720);
        new HallBackdrop(holder);
        if (!ahead) view = std::make_unique<PaintSpy>(&scene);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) return QImage();
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage made_ahead = shown(true);
    QVERIFY(!made_ahead.isNull());
    QCOMPARE(made_ahead, shown(false));
}

void BackdropsTest::pictures_made_for_the_window_match_those_made_when_placed_data() {
    QTest::addColumn<QSize>("made_at");
    QTest::addColumn<QSize>("shown_at");
    QTest::newRow("the window it is shown in") << QSize(1280, 720) << QSize(1280, 720);
    QTest::newRow("a taller window") << QSize(480, 854) << QSize(480, 854);
    QTest::newRow("a window resized after") << QSize(1280, 720) << QSize(1000, 720);
    QTest::newRow("scaled") << QSize(1280, 720) << QSize(1920, 1080);
}

void BackdropsTest::pictures_made_for_the_window_match_those_made_when_placed() {
    // Made while the program's window has one size, the backdrop starts its pictures for it before
    // it is placed; shown at another, it makes them again. The window shows what a backdrop made
    // before there was a window to guess from shows.
    QFETCH(QSize, made_at);
    QFETCH(QSize, shown_at);
    const auto shown = [&](bool guessed) {
        std::unique_ptr<QGraphicsWidget> holder;
        if (!guessed) {
            holder = std::make_unique<QGraphicsWidget>();
            new HallBackdrop(holder.get());
        }
        Stage stage;
        stage.resize(made_at);
        if (guessed) {
            holder = std::make_unique<QGraphicsWidget>();
            new HallBackdrop(holder.get());
        }
        stage.resize(shown_at);
        stage.show();
        if (!QTest::qWaitForWindowExposed(&stage)) return QImage();
        holder->setParentItem(stage.root());
        holder->resize(stage.root()->size());
        QCoreApplication::processEvents();
        const QImage shot = stage.grab().toImage().convertToFormat(QImage::Format_RGB32);
        delete holder.release();
        return shot;
    };
    const QImage made_ahead = shown(true);
    QVERIFY(!made_ahead.isNull());
    QCOMPARE(made_ahead.size(), shown_at);
    QCOMPARE(made_ahead, shown(false));
}

QTEST_MAIN(BackdropsTest)
#include "backdrops_test.moc"
