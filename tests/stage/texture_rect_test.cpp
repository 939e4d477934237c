// Pictures lying turned by quarter turns are blitted from a picture turned in the cache;
// they must look as the smooth transformed drawing does, turned the same way round. The
// picture a texture keeps between paints follows its path, tint, size and turn.
#include "stage/texture_rect.h"
#include "stage/texture_cache.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// No symmetry: a turn the wrong way round or a mirror shows.
constexpr char ART[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='56'>"
    "<rect width='40' height='56' fill='#f4efe1'/>"
    "<rect x='3' y='3' width='16' height='12' fill='#c8322b'/>"
    "<rect x='6' y='44' width='30' height='8' fill='#3cb371'/>"
    "<circle cx='30' cy='26' r='7' fill='#2a5ad8' fill-opacity='0.6'/></svg>";

// With SIZE this puts the centre at (50, 48). A quarter turn about it covers x 22 to 78 and y 28
// to 68, which stays inside the 130 by 110 canvas and on whole pixels.
constexpr QPointF AT{30, 20};
// The same as the SVG's own size, so at scale 1 the picture is not resampled. Both sides are even,
// which keeps the centre on a whole pixel.
constexpr QSizeF SIZE{40, 56};

// Result of a pixel-by-pixel comparison; a default one means no difference.
struct Diff {
    // The largest difference in one channel, recorded even when it is within the tolerance, so a
    // failure message can tell a slight miss from a wrong picture.
    int max = 0;
    int over = 0;  // pixels beyond the tolerance
};

// Walks the size of a, so b must be at least as large; the images compared here both come from
// blank() with the same scale.
Diff compare(const QImage& a, const QImage& b, int tolerance) {
    Diff d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts by its worst channel, and so once at most. Pixels (200, 50, 40) and
            // (198, 54, 40) with equal alpha differ by 4, which is over a tolerance of 3.
            const int m =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.max = std::max(d.max, m);
            if (m > tolerance) ++d.over;
        }
    return d;
}

// The canvas is 130 by 110 logical units; a scale of 1.5 gives 195 by 165 pixels. The fill is
// needed because a new QImage holds uninitialised memory, which would show up as random
// differences.
QImage blank(qreal scale) {
    QImage img((QSizeF(130, 110) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

class TextureRectTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _art;
    QString _other;

private Q_SLOTS:
    // Runs once before the tests. Both files are closed when this function returns, so their
    // contents are on disk by the time a texture is drawn.
    void initTestCase() {
        _art = _dir.filePath(QStringLiteral("turned.svg"));
        QFile f(_art);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ART);
        _other = _dir.filePath(QStringLiteral("other.svg"));
        QFile g(_other);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(
            "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='56'>"
            "<circle cx='20' cy='28' r='15' fill='#222'/></svg>");
    }

    // One texture changed between paints draws what a fresh one with its settings draws.
    void kept_picture_follows_changes() {
        QGraphicsScene scene;
        // A raw pointer is enough: addItem() hands the item to the scene, which deletes it.
        auto* kept = new TextureRect(_art);
        scene.addItem(kept);
        kept->set_stretch(TextureRect::Stretch::SCALE);
        kept->setGeometry(QRectF(AT, SIZE));
        kept->set_pivot(QPointF(SIZE.width() / 2, SIZE.height() / 2));
        // Source and target rectangles are equal, so one scene unit becomes one pixel.
        const auto draw = [](QGraphicsScene& s) {
            QImage img = blank(1);
            QPainter p(&img);
            s.render(&p, QRectF(img.rect()), QRectF(img.rect()));
            return img;
        };
        // Builds a texture that has never painted before, with the current settings of the kept
        // one. A setting newly varied in the list below has to be copied here too, or the two
        // drawings will differ.
        const auto fresh = [&] {
            QGraphicsScene s;
            auto* t = new TextureRect(kept->path());
            s.addItem(t);
            t->set_stretch(TextureRect::Stretch::SCALE);
            t->setGeometry(kept->geometry());
            t->set_pivot(kept->pivot());
            t->setRotation(kept->rotation());
            t->set_modulate(kept->modulate());
            return draw(s);
        };
        // The changes add up, so their order matters: "another picture" is drawn while still
        // tinted and at 30 by 42. The empty first step makes the first paint, giving the later
        // ones something kept that could be stale.
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"as made", [] {}},
            {"tinted", [&] { kept->set_modulate(QColor::fromRgbF(0.5, 0.8, 1.0)); }},
            {"turned", [&] { kept->setRotation(90); }},
            {"resized", [&] { kept->resize(30, 42); }},
            {"turned back", [&] { kept->setRotation(0); }},
            {"another picture", [&] { kept->set_path(_other); }},
            {"untinted", [&] { kept->set_modulate(Qt::white); }},
        };
        for (const auto& [what, change] : changes) {
            change();
            // Painting after every change, not just at the end, is what would catch a change that
            // fails to refresh the kept picture.
            QVERIFY2(draw(scene) == fresh(), what);
        }
    }

    void turned_like_the_transformed_drawing_data() {
        QTest::addColumn<int>("quarter");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QColor>("tint");
        // The scale comes from a high-DPI device instead of the view's transform.
        QTest::addColumn<bool>("hidpi");
        // Three turns with four variations each give twelve rows. White is spelled
        // QColor(Qt::white) because a value must have exactly the type its column was declared
        // with.
        for (int q : {1, 2, 3}) {
            QTest::addRow("%d", 90 * q) << q << 1.0 << QColor(Qt::white) << false;
            QTest::addRow("%d, view at 1.5", 90 * q) << q << 1.5 << QColor(Qt::white) << false;
            QTest::addRow("%d, device pixel ratio 2", 90 * q)
                << q << 2.0 << QColor(Qt::white) << true;
            QTest::addRow("%d, tinted", 90 * q)
                << q << 1.0 << QColor::fromRgbF(1.0, 0.6, 0.5) << false;
        }
    }
    void turned_like_the_transformed_drawing() {
        QFETCH(int, quarter);
        QFETCH(qreal, scale);
        QFETCH(QColor, tint);
        QFETCH(bool, hidpi);
        QGraphicsScene scene;
        auto* t = new TextureRect(_art);
        scene.addItem(t);
        t->set_stretch(TextureRect::Stretch::SCALE);
        t->setGeometry(QRectF(AT, SIZE));
        t->set_pivot(QPointF(SIZE.width() / 2, SIZE.height() / 2));
        t->setRotation(90 * quarter);
        t->set_modulate(tint);

        QImage fast = blank(scale);
        {
            if (hidpi) fast.setDevicePixelRatio(scale);
            QPainter p(&fast);
            // size() counts device pixels, so dividing by the scale gives back the 130 by 110
            // logical area for either kind of scaling.
            const QRectF logical(QPointF(), QSizeF(fast.size()) / scale);
            // With a device pixel ratio the painter already works in logical units, so the target
            // is the logical area. Without one the target is the full pixel size, and render()
            // does the scaling itself.
            scene.render(&p, hidpi ? logical : QRectF(fast.rect()), logical);
        }
        // The picture at its pixel size drawn through the turn, as any other angle is.
        QImage transformed = blank(scale);
        {
            QPainter p(&transformed);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.scale(scale, scale);
            // Moves the origin to the picture's centre before turning; drawing from minus half the
            // size then makes the turn go about that centre, as the item's pivot does.
            p.translate(AT + QPointF(SIZE.width() / 2, SIZE.height() / 2));
            p.rotate(90 * quarter);
            // Asked for at its final pixel size, 60 by 84 at a scale of 1.5, so the reference is
            // turned but not enlarged from a smaller picture.
            const QPixmap pm = TextureCache::tinted(_art, (SIZE * scale).toSize(), tint);
            p.drawPixmap(QRectF(QPointF(-SIZE.width() / 2, -SIZE.height() / 2), SIZE), pm,
                         QRectF(pm.rect()));
        }
        fast.setDevicePixelRatio(1);
        // The two ways of drawing may round differently, so up to 3 steps in a channel are let
        // through; no pixel may go beyond that.
        const Diff d = compare(fast, transformed, 3);
        QVERIFY2(
            d.over == 0,
            qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(d.over).arg(d.max)));
        // It was drawn at all, and where the turn puts it: the red corner block, top left
        // of the picture, lands in the corner the turn takes it to.
        const QRectF on_screen = QTransform().scale(scale, scale).mapRect(t->sceneBoundingRect());
        // Clockwise from the top left, so the index is the number of quarter turns: one turn takes
        // the top left corner to the top right.
        const QPointF corners[] = {on_screen.topLeft(), on_screen.topRight(),
                                   on_screen.bottomRight(), on_screen.bottomLeft()};
        const QPointF corner = corners[quarter];
        // A quarter of the way to the centre lands inside the red block. For one turn at scale 1
        // the corner is (78, 28), the centre (50, 48) and the point (71, 33), which is (5, 7) in
        // the unturned picture; the block spans 3 to 19 by 3 to 15.
        const QPointF inward = (on_screen.center() - corner) / 4;
        const QColor red = fast.pixelColor((corner + inward).toPoint());
        // Tinted red still passes at about 200 red and 24 green. The pale background fails even
        // when tinted, as its green stays near 143.
        QVERIFY2(red.red() > 150 && red.green() < 120, qPrintable(red.name()));
    }

    void turned_pictures_are_made_once_per_turn() {
        const QSize px(40, 56);
        const QPixmap once = TextureCache::turned(_art, px, 1);
        QCOMPARE(once.size(), px.transposed());
        QCOMPARE(TextureCache::turned(_art, px, 1).cacheKey(), once.cacheKey());
        // One and three turns give the same size, so only the picture itself tells them apart;
        // sharing an entry would draw one of them upside down.
        QVERIFY(TextureCache::turned(_art, px, 3).cacheKey() != once.cacheKey());
        QCOMPARE(TextureCache::turned(_art, px, 2).size(), px);
        // No turn hands out the plain picture's own entry and not a second copy of it.
        QCOMPARE(TextureCache::turned(_art, px, 0).cacheKey(),
                 TextureCache::pixmap(_art, px).cacheKey());
        // Turns count modulo four: five is one full round and one quarter, so it finds the entry
        // made for 1.
        QCOMPARE(TextureCache::turned(_art, px, 5).cacheKey(), once.cacheKey());
    }
};

QTEST_MAIN(TextureRectTest)
#include "texture_rect_test.moc"
