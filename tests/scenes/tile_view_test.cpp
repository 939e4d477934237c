// The tile view on a stepped clock: sizes and lifts of the presets, what the picture shows,
// where presses land, the selection and hover lifts, the pulse and the drop-in, and that a
// board of tiles repaints from its cached pictures.
#include "scenes/common/tile_view.h"
#include "core/tiles.h"
#include "stage/motion.h"
#include "stage/stage.h"
#include "stage/texture_cache.h"
#include "support/manual_clock.h"
#include "support/services_rig.h"

#include <QGraphicsSceneHoverEvent>
#include <QImage>
#include <QPainter>

#include <malloc.h>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TileViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;

    void step(double dt) { frames().step(dt); }
    void settle() {
        for (int i = 0; i < 40; ++i) step(0.016);
    }
    TileView* tile(int code = 11, const QString& preset = QStringLiteral("hand_my")) {
        auto* t = new TileView(code, preset, _stage->root());
        t->setPos(200, 300);
        return t;
    }
    void hover(TileView* t, bool in) {
        QGraphicsSceneHoverEvent ev(in ? QEvent::GraphicsSceneHoverEnter
                                       : QEvent::GraphicsSceneHoverLeave);
        _stage->stage_scene()->sendEvent(t, &ev);
    }
    void click(const QPointF& scene_point) {
        QTest::mouseClick(_stage->viewport(), Qt::LeftButton, {},
                          _stage->mapFromScene(scene_point));
    }

private Q_SLOTS:
    void initTestCase() {
        frames();
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void cleanupTestCase() { _stage.reset(); }
    void cleanup() {
        Motion::set_scale(1);
        const auto children = _stage->root()->childItems();
        for (QGraphicsItem* c : children) delete c;
    }

    void presets_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lift");
        QTest::newRow("hand") << "hand" << QSize(64, 88) << 22;
        QTest::newRow("hand_my, 26.5 rounds up") << "hand_my" << QSize(78, 106) << 27;
        QTest::newRow("hand_my_m, 29.5 rounds up") << "hand_my_m" << QSize(86, 118) << 30;
        QTest::newRow("river") << "river" << QSize(40, 56) << 14;
        QTest::newRow("meld") << "meld" << QSize(44, 60) << 15;
        QTest::newRow("back_s") << "back_s" << QSize(28, 40) << 10;
        QTest::newRow("unknown takes hand") << "huge" << QSize(64, 88) << 22;
    }
    void presets() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, lift);
        TileView t(11, name);
        QCOMPARE(t.size(), QSizeF(size));
        QCOMPARE(t.minimumSize(), QSizeF(size));
        QCOMPARE(t.lift_px(), float(lift));
        QCOMPARE(t.body()->size(), QSizeF(size));
    }

    void picture_choice_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("face_up");
        QTest::addColumn<bool>("laizi");
        QTest::addColumn<bool>("face");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("picture");
        QTest::newRow("face") << 25 << true << false << true << false << 25;
        QTest::newRow("wild face") << 25 << true << true << true << true << 25;
        QTest::newRow("hidden code, wild") << 0 << true << true << false << false << 0;
        QTest::newRow("face down, wild") << 25 << false << true << false << false << 0;
        QTest::newRow("invalid code shows the back on the front")
            << 58 << true << false << true << false << 0;
    }
    void picture_choice() {
        QFETCH(int, code);
        QFETCH(bool, face_up);
        QFETCH(bool, laizi);
        QFETCH(bool, face);
        QFETCH(bool, mark);
        QFETCH(int, picture);
        TileView t(code, u"meld");
        t.set_face_up(face_up);
        t.set_is_laizi(laizi);
        QCOMPARE(t.shows_face(), face);
        QCOMPARE(t.laizi_mark_shown(), mark);
        QCOMPARE(t.picture_path(), Tiles::texture(picture));
    }

    // A tile's layers come from SVG documents parsed once; at every size a picture is made at
    // (each preset at the window's scale, a blurred backdrop's quarter, a dense screen's
    // double), they are the pixels the image reader draws.
    void art_parsed_once_draws_as_the_reader_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("window") << 1.0;
        QTest::newRow("backdrop snapshot") << 0.25;
        QTest::newRow("dense screen") << 2.0;
        QTest::newRow("replay box") << 0.9;
    }
    void art_parsed_once_draws_as_the_reader() {
        QFETCH(double, scale);
        QStringList paths{TileView::FRONT_PATH.toString()};
        for (int code = 0; code < 60; ++code)
            if (!paths.contains(Tiles::texture(code))) paths << Tiles::texture(code);
        QCOMPARE(paths.size(), 36);
        for (const TilePreset& preset : TileView::PRESETS) {
            const QSize px(std::max(1, int(std::lround(preset.size.width() * scale))),
                           std::max(1, int(std::lround(preset.size.height() * scale))));
            for (const QString& path : paths) {
                const QImage read = TextureCache::uncached(path, px).toImage();
                QCOMPARE(TextureCache::uncached_parsed_once(path, px).toImage(), read);
            }
        }
    }

    // The gap widens the view and moves the whole picture; presses follow the view, not the lift.
    void press_rectangle_with_gap_and_lift() {
        TileView* t = tile(17);
        t->set_gap_left(14);
        QCOMPARE(t->size(), QSizeF(78 + 14, 106));
        QCOMPARE(t->body()->pos(), QPointF(14, 0));
        QCOMPARE(t->body()->mapRectToScene(t->body()->rect()), QRectF(214, 300, 78, 106));
        QSignalSpy pressed(t, &TileView::pressed);
        click(QPointF(205, 350));  // the empty strip
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 17);

        t->set_selected(true);
        settle();
        QCOMPARE(t->body()->y(), -27.0);
        click(QPointF(250, 300 - 10));  // on the lifted picture, above the view
        QCOMPARE(pressed.count(), 1);
        click(QPointF(250, 300 + 100));  // below the lifted picture, inside the view
        QCOMPARE(pressed.count(), 2);

        t->set_mouse_filter(Control::MouseFilter::PASS);
        click(QPointF(250, 350));
        QCOMPARE(pressed.count(), 2);
    }

    void selected_twice_lifts_once() {
        TileView* t = tile();
        t->set_selected(true);
        QCOMPARE(t->body()->y(), 0.0);  // it rises, it does not jump
        step(0.07);
        const qreal mid = t->body()->y();
        QVERIFY(mid < 0 && mid > -40);
        t->set_selected(true);  // no restart from the bottom
        step(0.0);
        QCOMPARE(t->body()->y(), mid);
        settle();
        QCOMPARE(t->body()->y(), -27.0);
        t->set_selected(false);
        settle();
        QCOMPARE(t->body()->y(), 0.0);
    }

    void selected_before_built_starts_lifted() {
        auto* t = new TileView(11, u"hand_my");
        t->set_selected(true);
        t->setParentItem(_stage->root());
        QCOMPARE(t->body()->y(), -27.0);
    }

    void hover_lift() {
        TileView* t = tile();
        hover(t, true);
        settle();
        QCOMPARE(t->body()->y(), 0.0);  // not asked for
        hover(t, false);
        t->set_hover_lift(true);
        // The real pointer, through the view.
        QTest::mouseMove(_stage->viewport(), _stage->mapFromScene(QPointF(240, 350)));
        settle();
        QCOMPARE(t->body()->y(), -8.0);
        QTest::mouseMove(_stage->viewport(), _stage->mapFromScene(QPointF(600, 100)));
        settle();
        QCOMPARE(t->body()->y(), 0.0);

        // Selected, hovering moves nothing; deselected while hovered it rests at 0.
        t->set_selected(true);
        settle();
        hover(t, true);
        settle();
        QCOMPARE(t->body()->y(), -27.0);
        t->set_selected(false);
        settle();
        QCOMPARE(t->body()->y(), 0.0);

        // Switched off while risen: back to rest.
        hover(t, false);
        hover(t, true);
        settle();
        QCOMPARE(t->body()->y(), -8.0);
        t->set_hover_lift(false);
        settle();
        QCOMPARE(t->body()->y(), 0.0);
    }

    void drop_in_ends_at_rest_height_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<qreal>("rest");
        QTest::newRow("unselected") << false << 0.0;
        QTest::newRow("selected") << true << -27.0;
    }
    void drop_in_ends_at_rest_height() {
        QFETCH(bool, selected);
        QFETCH(qreal, rest);
        TileView* t = tile();
        t->set_selected(selected);
        settle();
        t->drop_in();
        QCOMPARE(t->body()->y(), -0.6 * 106);
        QCOMPARE(t->body()->opacity(), 0.0);
        step(0.13);
        QCOMPARE(t->body()->opacity(), 1.0);
        settle();
        QCOMPARE(t->body()->y(), rest);
    }

    void drop_in_runs_faster_with_speed() {
        TileView* t = tile();
        t->drop_in(2.0);
        step(0.14);
        QCOMPARE(t->body()->y(), 0.0);
    }

    void pulse_and_frame() {
        TileView* t = tile(31, QStringLiteral("river"));
        t->set_highlight(true);
        t->set_pulse(true);
        QVERIFY(t->frame_shown());
        QCOMPARE(t->frame_width(), 3);
        step(0.35);
        QVERIFY(t->body()->scale() > 1.07);
        QVERIFY(t->frame_opacity() < 0.3);
        step(0.35);
        QVERIFY(t->body()->scale() < 1.01);
        step(0.2);
        QVERIFY(t->pulsing());  // it loops
        t->set_pulse(false);
        QCOMPARE(t->body()->scale(), 1.0);
        QCOMPARE(t->frame_opacity(), 1.0);
        QVERIFY(t->frame_shown());  // the highlight keeps its 2 px frame
        QCOMPARE(t->frame_width(), 2);

        t->set_highlight(false);
        t->set_pulse(true);
        t->set_pulse(false);
        QVERIFY(!t->frame_shown());
    }

    // With motion off the pulse is a still 3 px frame, not a loop over no time.
    void pulse_without_motion() {
        Motion::set_scale(0);
        TileView* t = tile(31, QStringLiteral("river"));
        t->set_pulse(true);
        step(0.016);
        QCoreApplication::processEvents();
        QVERIFY(t->frame_shown());
        QCOMPARE(t->frame_width(), 3);
        QCOMPARE(t->body()->scale(), 1.0);
    }

    void pulse_and_drop_in_wait_for_the_view_to_be_built() {
        TileView t(11, u"meld");
        t.set_pulse(true);
        QVERIFY(!t.pulsing());
        t.drop_in();
        QCOMPARE(t.body()->opacity(), 1.0);
    }

    // A turned tile covers the rectangle of its turned box, and its picture is the upright
    // picture turned: a mark in a corner lands in the turned corner.
    void turned_tile() {
        TileView* t = tile(45, QStringLiteral("river"));
        t->setPos(100, 100);
        t->set_pivot(QPointF(20, 28));
        t->setRotation(90);
        QCOMPARE(t->mapRectToScene(t->rect()), QRectF(92, 108, 56, 40));

        QImage upright(200, 200, QImage::Format_ARGB32_Premultiplied), turned = upright;
        const auto render = [this](QImage& img) {
            img.fill(Qt::white);
            QPainter p(&img);
            _stage->stage_scene()->render(&p, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
        };
        render(turned);
        t->setRotation(0);
        render(upright);
        // Upright bottom-left of the body is turned to the top-left (clockwise quarter).
        const QColor a = upright.pixelColor(100 + 6, 100 + 50);
        const QColor b = turned.pixelColor(92 + 6, 108 + 6);
        QVERIFY2(std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24,
                 qPrintable(a.name() + " " + b.name()));
    }

    // On a screen of twice the pixels the tile lands on the same design place, at twice the size.
    void device_pixel_ratio() {
        TileView* t = tile(45, QStringLiteral("meld"));
        t->setPos(50, 50);
        QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            _stage->stage_scene()->render(&p, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
        }
        const auto lit = [&](int x, int y) { return qGray(img.pixel(x, y)) > 150; };
        QVERIFY(lit(100 + 10, 100 + 10));       // the ivory front near its top-left corner
        QVERIFY(lit(100 + 78, 100 + 100));      // ...and near its bottom-right
        QVERIFY(!lit(100 - 3, 100 + 40));       // felt left of it
        QVERIFY(!lit(100 + 88 + 3, 100 + 40));  // and right of it
    }

    // While a tile's zoom changes it makes no pictures, not even when it is painted twice
    // between two steps of the change; once the zoom has held for a while, it makes one.
    void zooming_waits_for_the_zoom_to_hold() {
        ManualClock clock;
        auto* holder = new Control(_stage->root());
        holder->setPos(300, 300);
        new TileView(26, u"river", holder);
        QImage img(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
        const auto frame = [&] {
            QPainter p(&img);
            _stage->stage_scene()->render(&p);
        };
        frame();
        const int made = TileView::pictures_made();
        for (int i = 1; i <= 10; ++i) {
            clock.advance(FrameClock::INTERVAL_MS);
            holder->setScale(1.0 + 0.05 * i);
            frame();
            frame();
        }
        QCOMPARE(TileView::pictures_made(), made);
        clock.advance(TileView::ZOOM_HOLD_MS);
        frame();
        QCOMPARE(TileView::pictures_made(), made + 1);
        frame();
        QCOMPARE(TileView::pictures_made(), made + 1);
    }

    // A picture made at the first frame of a zoom change (a landing pop, a flight) is not kept
    // for the next tile of that look; one made at a zoom that then held is.
    void first_frame_of_a_zoom_is_not_shared_data() {
        QTest::addColumn<int>("held_ms");
        QTest::addColumn<int>("second_tile_makes");
        QTest::newRow("zoom moves at once") << 0 << 1;
        QTest::newRow("zoom moves after holding") << int(TileView::ZOOM_HOLD_MS) << 0;
    }
    void first_frame_of_a_zoom_is_not_shared() {
        QFETCH(int, held_ms);
        QFETCH(int, second_tile_makes);
        ManualClock clock;
        QImage img(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
        const auto frame = [&] {
            QPainter p(&img);
            _stage->stage_scene()->render(&p);
        };
        // A scale no other case paints at, so the first picture is this tile's own.
        const qreal start = 1.137;
        auto* first = new Control(_stage->root());
        first->setScale(start);
        new TileView(37, u"river", first);
        frame();
        clock.advance(held_ms);
        first->setScale(start - 0.01);
        frame();
        const int made = TileView::pictures_made();
        auto* second = new Control(_stage->root());
        second->setPos(600, 300);
        second->setScale(start);
        new TileView(37, u"river", second);
        frame();
        QCOMPARE(TileView::pictures_made(), made + second_tile_makes);
    }

    // A tile's picture is what is kept: the layers it is made of at that size are not kept
    // beside it, so each new size of every tile is not held twice.
    void a_new_picture_keeps_no_layers() {
        ManualClock clock;
        QImage img(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
        auto* holder = new Control(_stage->root());
        // A scale no other case paints at.
        holder->setScale(1.271);
        new TileView(17, u"meld", holder);
        const int kept = TextureCache::kept();
        const int made = TileView::pictures_made();
        {
            QPainter p(&img);
            _stage->stage_scene()->render(&p);
        }
        QCOMPARE(TileView::pictures_made(), made + 1);
        QCOMPARE(TextureCache::kept(), kept);
    }

    // A kept picture costs its pixels, not also the painter that drew it: a painter's engine
    // and its buffers stay with the image they painted, and tile pictures are many.
    void a_kept_picture_costs_its_pixels() {
        ManualClock clock;
        QImage img(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
        const auto frame = [&] {
            QPainter p(&img);
            _stage->stage_scene()->render(&p);
        };
        frame();
        QList<TileView*> tiles;
        for (int i = 0; i < 40; ++i) {
            auto* holder = new Control(_stage->root());
            holder->setPos(20 + (i % 10) * 120, 20 + (i / 10) * 150);
            // Scales no other case paints at, so that every tile makes its own picture.
            holder->setScale(1.3 + 0.003 * i);
            auto* t = new TileView(i % 2 ? 11 : 35, u"hand", holder);
            // The marks are outlined text: its stroker's buffers are the painter's largest.
            t->set_is_laizi(true);
            t->set_ting_mark(i % 2);
            tiles << t;
        }
        const auto heap = [] {
            const struct mallinfo2 m = mallinfo2();
            return qint64(m.uordblks + m.hblkhd);
        };
        const int made = TileView::pictures_made();
        const qint64 before = heap();
        frame();
        const qint64 grown = heap() - before;
        QCOMPARE(TileView::pictures_made(), made + 40);
        // Each picture: the body at its scale with its margins (a taller top for the mark).
        qint64 pixels = 0;
        for (TileView* t : tiles) {
            const qreal k = t->parentItem()->scale();
            const qreal top = t->ting_mark() ? 26 : 2;
            pixels += qint64(std::ceil((t->rect().width() + 4) * k)) *
                      qint64(std::ceil((t->rect().height() + top + 2) * k)) * 4;
        }
        // The text of the marks at new sizes takes some too; a painter kept with each picture
        // took several times the pictures' own bytes.
        QVERIFY2(grown < pixels * 2, qPrintable(QStringLiteral("%1 KB held for %2 KB of pictures")
                                                       .arg(grown / 1024)
                                                       .arg(pixels / 1024)));
    }

    // Many tiles repaint from cached pictures: a second frame makes none, and a change makes one
    // picture for the new look only.
    void board_repaints_from_cache() {
        QList<TileView*> board;
        for (int i = 0; i < 100; ++i) {
            auto* t = new TileView(11 + i % 9 + (i / 9 % 3) * 10, u"river", _stage->root());
            t->setPos(20 + (i % 25) * 44, 20 + (i / 25) * 80);
            t->set_dimmed(i % 2);
            board.append(t);
        }
        QImage img(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
        const auto frame = [&] {
            QPainter p(&img);
            _stage->stage_scene()->render(&p);
        };
        frame();
        const int made = TileView::pictures_made();
        frame();
        QCOMPARE(TileView::pictures_made(), made);
        board[0]->set_ting_mark(true);
        frame();
        QCOMPARE(TileView::pictures_made(), made + 1);
        board[1]->set_dimmed(false);  // a look another tile already has
        frame();
        QCOMPARE(TileView::pictures_made(), made + 1);
    }

    // The pictures kept for reuse weigh no more than their budget however many looks a process
    // has shown: the tiles on screen hold their own, so a second frame still makes none, and the
    // newest looks are still there for a new tile.
    void pictures_kept_stay_within_their_budget() {
        QList<TileView*> board;
        for (const char16_t* preset : {u"hand_my", u"hand_my_m", u"hand"})
            for (int suit = 1; suit <= 3; ++suit)
                for (int rank = 1; rank <= 9; ++rank)
                    for (int variant = 0; variant < 4; ++variant) {
                        auto* t = new TileView(suit * 10 + rank, preset, _stage->root());
                        t->setPos(20 + (rank - 1) * 130 + variant * 20, 20 + (suit - 1) * 200);
                        t->set_dimmed(variant & 1);
                        t->set_ting_mark(variant & 2);
                        board.append(t);
                    }
        QImage img(Stage::BASE_LANDSCAPE, QImage::Format_ARGB32_Premultiplied);
        const auto frame = [&] {
            QPainter p(&img);
            _stage->stage_scene()->render(&p);
        };
        const int before = TileView::pictures_made();
        frame();
        const int made = TileView::pictures_made();
        // Each of them over 20 KiB: together well past the budget.
        QVERIFY(qsizetype(made - before) * 20 > TileView::PICTURES_BUDGET_KIB);
        QVERIFY2(TileView::pictures_kept_kib() <= TileView::PICTURES_BUDGET_KIB,
                 qPrintable(QString::number(TileView::pictures_kept_kib())));
        frame();
        QCOMPARE(TileView::pictures_made(), made);
        auto* again = new TileView(39, u"hand", _stage->root());
        again->setPos(board.last()->pos());
        again->set_dimmed(true);
        again->set_ting_mark(true);
        frame();
        QCOMPARE(TileView::pictures_made(), made);
    }
};

QTEST_MAIN(TileViewTest)
#include "tile_view_test.moc"
