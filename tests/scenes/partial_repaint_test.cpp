// The window repaints only what changed. That is safe when every item reports all it paints in
// its bounds, and when what the window holds after a run of partial repaints is what a full
// repaint draws: checked on the login screen and the hall at window sizes that scale the scene.
#include "scene_rig.h"
#include "scenes/boot/boot_scene.h"
#include "scenes/lobby/card_grid.h"
#include "scenes/lobby/game_card.h"
#include "scenes/lobby/hall_scene.h"
#include "stage/button.h"
#include "stage/label.h"
#include "stage/line_edit.h"

#include <QGraphicsProxyWidget>
#include <QScreen>
#include <QStyleOptionGraphicsItem>

namespace {

// The window as its backing store holds it, repaint after repaint.
QImage held(Stage& stage) {
    return stage.screen()
        ->grabWindow(stage.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A full repaint of the window, drawn afresh.
QImage drawn_afresh(Stage& stage) {
    return stage.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ by more than a rounding step, and where the first of them is.
struct Mismatch {
    int count = 0;
    QPoint first;
};
Mismatch compare(const QImage& a, const QImage& b) {
    Mismatch m;
    if (a.size() != b.size()) return {-1, {}};
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])),
                                    std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                    std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            if (d > 2 && m.count++ == 0) m.first = {x, y};
        }
    }
    return m;
}

// Paint events only: no frame runs, so the drifting backdrop stays still and repaints nothing.
void repaint_pending() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The item's class and name, with its named ancestors.
QString who(const QGraphicsItem* item) {
    QStringList path;
    for (const QGraphicsItem* i = item; i; i = i->parentItem()) {
        const QGraphicsObject* o = i->toGraphicsObject();
        if (!o) continue;
        if (i == item)
            path << QString::fromLatin1(o->metaObject()->className()) + ' ' + o->objectName();
        else if (!o->objectName().isEmpty())
            path << o->objectName();
    }
    return path.join(QStringLiteral(" in "));
}

}  // namespace

class PartialRepaintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SceneRig> _rig;

    void open_boot(QSize window) {
        _rig = std::make_unique<SceneRig>(QStringList{}, window);
        _rig->show(BootScene::PATH);
    }
    bool open_hall(QSize window) {
        _rig = std::make_unique<SceneRig>(QStringList{}, window);
        if (!_rig->sign_in("paint_user")) return false;
        _rig->show(HallScene::PATH);
        // The banners arrive from a worker: compared before they are in, a repaint could come
        // between the two pictures.
        return _rig->pump([&] {
            return !_rig->current<HallScene>()->games()->empty() &&
                   _rig->session().cache.has(SessionCache::BANNER_CACHE);
        });
    }
    // After a change, the window must hold what a full repaint draws.
    void expect_same(const char* after) {
        repaint_pending();
        const Mismatch m = compare(held(_rig->stage()), drawn_afresh(_rig->stage()));
        QVERIFY2(m.count == 0,
                 qPrintable(QStringLiteral("after %1: %2 pixels differ, the first at %3,%4")
                                .arg(QString::fromLatin1(after))
                                .arg(m.count)
                                .arg(m.first.x())
                                .arg(m.first.y())));
    }
    void point_at(QGraphicsWidget* w) {
        QTest::mouseMove(_rig->stage().viewport(),
                         _rig->stage().mapFromScene(w->mapToScene(w->rect().center())));
    }
    void point_away() { QTest::mouseMove(_rig->stage().viewport(), QPoint(2, 2)); }

    // Each item painted alone at the given scale: nothing may land outside its bounding rect,
    // save off the scene, where the window never shows it.
    void expect_paint_inside_bounds(qreal scale) {
        constexpr int ROOM = 24;
        for (QGraphicsItem* item : _rig->stage().scene()->items()) {
            if (!item->isVisible() || item->type() == QGraphicsProxyWidget::Type) continue;
            const QRectF bounds = item->boundingRect();
            if (bounds.isEmpty() || bounds.width() * scale > 4000 || bounds.height() * scale > 4000)
                continue;
            const QSize px = (bounds.size() * scale).toSize() + QSize(2 * ROOM, 2 * ROOM);
            QImage img(px, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                p.setRenderHints(_rig->stage().renderHints());
                p.translate(ROOM, ROOM);
                p.scale(scale, scale);
                p.translate(-bounds.topLeft());
                QStyleOptionGraphicsItem option;
                option.exposedRect = bounds;
                item->paint(&p, &option, nullptr);
            }
            // A pixel of anti-aliasing round the bounds is the view's to cover.
            const QRect inside =
                QRectF(ROOM - 1, ROOM - 1, bounds.width() * scale + 2, bounds.height() * scale + 2)
                    .toAlignedRect();
            const QRectF scene = _rig->stage().sceneRect();
            int outside = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    if (inside.contains(x, y) || qAlpha(img.pixel(x, y)) == 0) continue;
                    const QPointF local =
                        bounds.topLeft() + QPointF(x + 0.5 - ROOM, y + 0.5 - ROOM) / scale;
                    if (scene.contains(item->mapToScene(local))) ++outside;
                }
            QVERIFY2(outside == 0,
                     qPrintable(QStringLiteral("%1 paints %2 pixels outside its bounds")
                                    .arg(who(item))
                                    .arg(outside)));
        }
    }

    static void windows() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x720, scale 1") << QSize(1280, 720);
        QTest::newRow("1000x720, scale 0.78") << QSize(1000, 720);
        QTest::newRow("1440x900, scale 1.125") << QSize(1440, 900);
        QTest::newRow("720x1280, scale 1.5") << QSize(720, 1280);
    }

private Q_SLOTS:
    void cleanup() { _rig.reset(); }

    void login_screen_items_paint_inside_their_bounds_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.37") << 1.37;
    }
    void login_screen_items_paint_inside_their_bounds() {
        QFETCH(qreal, scale);
        open_boot(Stage::BASE_LANDSCAPE);
        expect_paint_inside_bounds(scale);
        // The register form shows the nickname field and other texts.
        _rig->find<Button>("SwitchBtn")->clicked();
        _rig->settle(3);
        expect_paint_inside_bounds(scale);
    }

    void hall_items_paint_inside_their_bounds() {
        QVERIFY(open_hall(Stage::BASE_LANDSCAPE));
        expect_paint_inside_bounds(1.37);
    }

    void login_screen_repaints_match_a_full_repaint_data() { windows(); }
    void login_screen_repaints_match_a_full_repaint() {
        QFETCH(QSize, window);
        open_boot(window);
        expect_same("opening");
        auto* login = _rig->find<Button>("LoginButton");
        point_at(login);
        expect_same("hovering the login button");
        QTest::mousePress(_rig->stage().viewport(), Qt::LeftButton, {},
                          _rig->stage().mapFromScene(login->mapToScene(login->rect().center())));
        expect_same("pressing it");
        point_away();
        QTest::mouseRelease(_rig->stage().viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        expect_same("letting go outside it");
        _rig->find<LineEdit>("Account")->set_text(QStringLiteral("player_one"));
        expect_same("typing an account");
        _rig->find<Label>("StatusText")->set_text(QStringLiteral("连不上服务器"));
        expect_same("a new status line");
        _rig->find<Button>("SwitchBtn")->clicked();
        expect_same("switching to the register form");
        _rig->find<Button>("SwitchBtn")->clicked();
        expect_same("switching back");
    }

    void hall_repaints_match_a_full_repaint_data() { windows(); }
    void hall_repaints_match_a_full_repaint() {
        QFETCH(QSize, window);
        QVERIFY(open_hall(window));
        expect_same("opening");
        const QList<QGraphicsWidget*> cards = _rig->current<HallScene>()->games()->cards();
        QVERIFY(cards.size() >= 2);
        // A card lifts under the pointer and settles back when it moves on.
        point_at(cards[0]);
        _rig->run(0.3);
        repaint_pending();
        point_at(cards[1]);
        expect_same("moving from one card to the next");
        point_away();
        expect_same("leaving the cards");
    }
};

QTEST_MAIN(PartialRepaintTest)
#include "partial_repaint_test.moc"
