// The claim effects' rays: blitted from a few half pictures, mirrored past the middle of a
// ray's span, they still show the fan at the angle and size it has; the pictures are shared,
// kept a while after their last sprite, then freed, and held under the cap. A close-up goes to
// SHOT_DIR.
#include "scenes/table/cues/rays_sprite.h"
#include "scenes/table/cues/claim_fx.h"
#include "stage/stage.h"
#include "stage/texture_cache.h"
#include "support/manual_clock.h"
#include "support/services_rig.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

const QColor GOLD = QColor::fromRgbF(1.0f, 0.86f, 0.45f);
const qint64 KEEP_MS = qint64(RaysSprite::KEEP_SEC * 1000);

}  // namespace

class RaysSpriteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> _stage;
    std::unique_ptr<ManualClock> _clock;

    // The stage drawn at `view` times its size, as a smaller or denser window draws it.
    QImage render(qreal view = 1.0) {
        QImage img(Stage::BASE_LANDSCAPE * view, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHints(_stage->renderHints());
        _stage->stage_scene()->render(&p, QRectF(img.rect()), _stage->sceneRect());
        return img;
    }
    // The rays drawn the slow way: their picture turned and scaled smoothly.
    static QImage reference(const QImage& under, const QPointF& at, qreal side, qreal turn) {
        const int px = int(std::lround(side));
        QImage fan(px, px, QImage::Format_ARGB32_Premultiplied);
        fan.fill(Qt::transparent);
        {
            QPainter p(&fan);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(px / 2.0, px / 2.0);
            p.rotate(turn);
            const QPixmap flat = TextureCache::pixmap(ClaimFx::RAYS_PATH, QSize(px, px));
            p.drawPixmap(QRectF(-px / 2.0, -px / 2.0, px, px), flat, QRectF(flat.rect()));
            p.resetTransform();
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(fan.rect(), GOLD);
        }
        QImage out = under;
        QPainter p(&out);
        p.drawImage(QPointF(at.x() - px / 2.0, at.y() - px / 2.0), fan);
        return out;
    }
    // The share of pixels that differ by more than a quarter in any channel.
    static double differing(const QImage& a, const QImage& b) {
        int off = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])),
                                        std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                        std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
                off += d > 64;
            }
        }
        return double(off) / (a.width() * a.height());
    }
    RaysSprite* rays(qreal side, const QColor& tint = GOLD, const QPointF& at = QPointF(640, 360)) {
        auto* holder = new Control(_stage->root());
        holder->setPos(at);
        return new RaysSprite(side, tint, 1.0, holder);
    }
    // Every angle of a span drawn once.
    void turn_through(RaysSprite* r) {
        for (int i = 0; i <= RaysSprite::STEPS; ++i) {
            r->setRotation(i * RaysSprite::SPAN / RaysSprite::STEPS);
            render();
        }
    }
    void remove(QGraphicsItem* item) { delete item->parentItem(); }

private Q_SLOTS:
    void initTestCase() {
        frames();
        _clock = std::make_unique<ManualClock>();
        _stage = std::make_unique<Stage>();
        _stage->resize(Stage::BASE_LANDSCAPE);
        _stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(_stage.get()));
    }
    void cleanupTestCase() {
        _stage.reset();
        _clock.reset();
    }
    void cleanup() {
        const auto children = _stage->root()->childItems();
        for (QGraphicsItem* c : children) delete c;
        RaysSprite::drop_kept();
        QCOMPARE(RaysSprite::picture_bytes(), qsizetype(0));
    }

    void angle_and_size_data() {
        QTest::addColumn<qreal>("side");
        QTest::addColumn<qreal>("turn");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("view");
        QTest::newRow("at rest") << 480.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("early in the span") << 480.0 << 5.0 << 1.0 << 1.0;
        QTest::newRow("the middle of the span") << 480.0 << 11.25 << 1.0 << 1.0;
        QTest::newRow("past the middle: mirrored") << 480.0 << 15.0 << 1.0 << 1.0;
        QTest::newRow("late in the span") << 480.0 << 21.0 << 1.0 << 1.0;
        QTest::newRow("in the next span") << 480.0 << 29.0 << 1.0 << 1.0;
        QTest::newRow("turned back") << 480.0 << -8.0 << 1.0 << 1.0;
        QTest::newRow("growing, early") << 480.0 << 6.0 << 0.55 << 1.0;
        QTest::newRow("growing, mirrored") << 480.0 << 17.0 << 0.55 << 1.0;
        QTest::newRow("over the cap: scaled up") << 1400.0 << 7.0 << 1.0 << 1.0;
        QTest::newRow("over the cap, mirrored") << 1400.0 << 16.0 << 1.0 << 1.0;
        QTest::newRow("a smaller window") << 480.0 << 15.0 << 1.0 << 0.5;
        QTest::newRow("a denser window, fewer angles") << 480.0 << 7.0 << 1.0 << 2.0;
    }
    // Against the fan turned smoothly: what differs is the width of an edge, while a mirror
    // image or a half out of place differs on a good part of it.
    void angle_and_size() {
        QFETCH(qreal, side);
        QFETCH(qreal, turn);
        QFETCH(qreal, scale);
        QFETCH(qreal, view);
        RaysSprite* r = rays(side);
        r->setRotation(turn);
        r->setScale(scale);
        const QImage drawn = render(view);
        QVERIFY(side * view < 900 ? r->angles() == RaysSprite::STEPS : r->angles() < RaysSprite::STEPS);
        r->setVisible(false);
        const QImage under = render(view);
        // The fan is drawn at the nearest of the angles its pictures are made for.
        const qreal step = RaysSprite::SPAN / r->angles();
        const qreal shown = std::round(turn / step) * step;
        const QImage right = reference(under, QPointF(640, 360) * view, side * scale * view, shown);
        const QImage wrong = reference(under, QPointF(640, 360) * view, side * scale * view, -shown);
        const double off = differing(drawn, right);
        QVERIFY2(off < 0.01, qPrintable(QStringLiteral("%1 of the pixels differ").arg(off)));
        if (std::fmod(std::abs(turn), RaysSprite::SPAN / 2) > 2)
            QVERIFY(differing(wrong, right) > 5 * off);
    }

    void cut_by_the_edges_data() {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<qreal>("turn");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("past the left edge") << QPointF(90, 200) << 5.0 << 1.0;
        QTest::newRow("past the left edge, mirrored") << QPointF(90, 200) << 15.0 << 1.0;
        QTest::newRow("past the right edge, mirrored") << QPointF(1190, 420) << 17.0 << 1.0;
        QTest::newRow("past the bottom right corner") << QPointF(1200, 650) << 5.0 << 1.0;
        QTest::newRow("growing past the top edge") << QPointF(500, 60) << 17.0 << 0.7;
        QTest::newRow("growing past the left edge") << QPointF(60, 360) << 6.0 << 0.7;
    }
    // What the screen shows of a fan past its edges is, pixel for pixel, that part of the same
    // fan drawn whole in the middle.
    void cut_by_the_edges() {
        QFETCH(QPointF, at);
        QFETCH(qreal, turn);
        QFETCH(qreal, scale);
        const QPointF middle(640, 360);
        RaysSprite* r = rays(480, GOLD, middle);
        r->setRotation(turn);
        r->setScale(scale);
        const QImage whole = render();
        r->parentItem()->setPos(at);
        const QImage cut = render();
        const QPoint shift = (middle - at).toPoint();
        const QRect seen = QRect(QPoint(), cut.size()) & QRect(QPoint(), cut.size()).translated(-shift);
        QVERIFY(!seen.isEmpty());
        int off = 0;
        for (int y = seen.top(); y <= seen.bottom(); ++y)
            for (int x = seen.left(); x <= seen.right(); ++x)
                off += cut.pixel(x, y) != whole.pixel(x + shift.x(), y + shift.y());
        QCOMPARE(off, 0);
    }

    // One set of pictures for every sprite of a tint and size, freed with the last of them, and
    // nothing of it kept elsewhere.
    void shared_and_freed() {
        // A side no other case draws at: its rays would be new to the shared texture cache.
        const int kept = TextureCache::kept();
        RaysSprite* a = rays(400);
        RaysSprite* b = rays(400, GOLD, QPointF(400, 300));
        turn_through(a);
        const qsizetype one = RaysSprite::picture_bytes();
        QVERIFY(one > 0);
        turn_through(b);
        QCOMPARE(RaysSprite::picture_bytes(), one);
        RaysSprite* other = rays(400, QColor(0x2e, 0x8c, 0xff));
        turn_through(other);
        QCOMPARE(RaysSprite::picture_bytes(), 2 * one);
        remove(a);
        QCOMPARE(RaysSprite::picture_bytes(), 2 * one);
        remove(b);
        _clock->advance(KEEP_MS);
        QCOMPARE(RaysSprite::picture_bytes(), one);
        remove(other);
        _clock->advance(KEEP_MS);
        QCOMPARE(RaysSprite::picture_bytes(), qsizetype(0));
        // Nor did they leave the large picture they were cut from behind them.
        QCOMPARE(TextureCache::kept(), kept);
    }

    // The next effect of a tint and size soon after the last one finds its pictures made; they
    // go KEEP_SEC after the last sprite that drew them.
    void kept_for_the_next_effect() {
        RaysSprite* a = rays(400);
        turn_through(a);
        const qsizetype one = RaysSprite::picture_bytes();
        remove(a);
        QCOMPARE(RaysSprite::picture_bytes(), one);
        _clock->advance(KEEP_MS - 1);
        RaysSprite* b = rays(400, GOLD, QPointF(300, 300));
        turn_through(b);
        QCOMPARE(RaysSprite::picture_bytes(), one);
        _clock->advance(1);
        remove(b);
        _clock->advance(KEEP_MS - 1);
        QCOMPARE(RaysSprite::picture_bytes(), one);
        _clock->advance(1);
        QCOMPARE(RaysSprite::picture_bytes(), qsizetype(0));
    }

    // Pictures kept past their sprites give way to a new set rather than make it smaller.
    void kept_gives_way() {
        RaysSprite* a = rays(1400);
        turn_through(a);
        const int angles = a->angles();
        remove(a);
        RaysSprite* b = rays(1400, QColor(0x2e, 0x8c, 0xff));
        turn_through(b);
        QCOMPARE(b->angles(), angles);
        QVERIFY(RaysSprite::picture_bytes() <= RaysSprite::CAP_BYTES);
    }

    // Sprites too big for the cap together get smaller pictures, not more memory.
    void capped() {
        RaysSprite* a = rays(1400);
        turn_through(a);
        QVERIFY(RaysSprite::picture_bytes() <= RaysSprite::CAP_BYTES);
        QVERIFY(RaysSprite::picture_bytes() > RaysSprite::CAP_BYTES / 2);
        RaysSprite* b = rays(900, QColor(0x2e, 0x8c, 0xff));
        turn_through(b);
        QVERIFY(RaysSprite::picture_bytes() <= RaysSprite::CAP_BYTES * 1.05);
    }

    // A win's effect holds the pictures while it plays and lets them go when it ends.
    void freed_with_the_effect() {
        auto* layer = new Control(_stage->root());
        layer->resize(QSizeF(Stage::BASE_LANDSCAPE));
        QPointer<Control> root = ClaimFx::pop(layer, QPointF(640, 360), QStringLiteral("hu"));
        qsizetype most = 0;
        for (int i = 0; i < 120 && root; ++i) {
            frames().step(1.0 / 60);
            render();
            most = std::max(most, RaysSprite::picture_bytes());
            if (i == 40) {
                QDir().mkpath(SHOT_DIR);
                QVERIFY(render().save(QStringLiteral(SHOT_DIR "/rays-sprite-win.png")));
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(!root);
        QVERIFY(most > 0);
        QVERIFY(most <= RaysSprite::CAP_BYTES);
        _clock->advance(KEEP_MS);
        QCOMPARE(RaysSprite::picture_bytes(), qsizetype(0));
    }
};

QTEST_MAIN(RaysSpriteTest)
#include "rays_sprite_test.moc"
