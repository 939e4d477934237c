// Whether a transform only turns by quarter turns, the pixel size a picture is made at,
// and the two-slot keep of what was made per device size.
#include "stage/device_pixels.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class DevicePixelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quarter_turns_data() {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<int>("want");  // -1: not a quarter turn
        QTest::newRow("none") << QTransform() << 0;
        QTest::newRow("moved and scaled") << QTransform::fromTranslate(3.5, 7).scale(2, 3) << 0;
        QTest::newRow("90") << QTransform().rotate(90) << 1;
        QTest::newRow("180") << QTransform().rotate(180) << 2;
        QTest::newRow("270") << QTransform().rotate(270) << 3;
        QTest::newRow("-90") << QTransform().rotate(-90) << 3;
        QTest::newRow("90, scaled") << QTransform().scale(1.5, 1.5).rotate(90) << 1;
        QTest::newRow("30") << QTransform().rotate(30) << -1;
        QTest::newRow("90.5") << QTransform().rotate(90.5) << -1;
        QTest::newRow("mirrored") << QTransform().scale(-1, 1) << -1;
        QTest::newRow("90, mirrored") << QTransform().rotate(90).scale(1, -1) << -1;
        QTest::newRow("sheared") << QTransform().shear(0.2, 0) << -1;
        QTest::newRow("projected") << QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1) << -1;
    }
    void quarter_turns() {
        QFETCH(QTransform, transform);
        QFETCH(int, want);
        const std::optional<int> got = DevicePixels::quarter_turns(transform);
        QCOMPARE(got.value_or(-1), want);
    }

    // A picture is made the way round it is drawn: at its device rectangle while only
    // scaled, at its own shape when the painter turns it.
    void pixel_size_data() {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<QSize>("want");
        QTest::newRow("plain") << QTransform() << QSize(100, 50);
        QTest::newRow("moved by half a pixel")
            << QTransform::fromTranslate(0.5, 0.5) << QSize(100, 50);
        QTest::newRow("scaled") << QTransform::fromScale(1.125, 1.125) << QSize(113, 56);
        QTest::newRow("turned and scaled")
            << QTransform().rotate(90).scale(2, 2) << QSize(200, 100);
        QTest::newRow("at 30 degrees") << QTransform().rotate(30) << QSize(100, 50);
    }
    void pixel_size() {
        QFETCH(QTransform, transform);
        QFETCH(QSize, want);
        QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setWorldTransform(transform);
        QCOMPARE(DevicePixels::pixel_size(&p, QRectF(0, 0, 100, 50)), want);
    }

    // The window's picture survives one drawn at another size between two frames (a
    // dialog's blurred snapshot), and a third size pushes out the one used longest ago.
    void last_two_keeps_two_sizes() {
        DevicePixels::LastTwo<QSize, int> kept;
        int made = 0;
        const auto get = [&](QSize s) { return kept.get(s, [&] { return ++made; }); };
        const QSize window(1280, 720), snapshot(320, 180), other(640, 360);
        QCOMPARE(get(window), 1);
        QCOMPARE(get(snapshot), 2);
        QCOMPARE(get(window), 1);
        QCOMPARE(get(window), 1);
        QCOMPARE(get(other), 3);
        QCOMPARE(get(window), 1);
        QCOMPARE(get(snapshot), 4);
        QCOMPARE(made, 4);
        kept.clear();
        QCOMPARE(get(window), 5);
    }

    // Drawing only the exposed part copies what the whole drawing puts there and nothing
    // outside it, also where the painter scales and moves, and past the picture's edge.
    void draw_copies_only_the_exposed_part_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRectF>("exposed");
        QTest::newRow("inside") << 1.0 << QRectF(10.5, 7.25, 30, 20);
        QTest::newRow("scaled") << 1.5 << QRectF(3, 4, 25.3, 12.7);
        QTest::newRow("across the edge") << 1.0 << QRectF(80, 40, 50, 50);
        QTest::newRow("outside") << 1.0 << QRectF(200, 200, 10, 10);
    }
    void draw_copies_only_the_exposed_part() {
        QFETCH(qreal, scale);
        QFETCH(QRectF, exposed);
        const QRectF rect(5, 5, 100, 60);
        const auto paint = [&](QImage& into, const QRectF& part) {
            QPainter p(&into);
            p.translate(3, 2);
            p.scale(scale, scale);
            const QSize px = DevicePixels::pixel_size(&p, rect);
            QImage pic(px, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < pic.height(); ++y)
                for (int x = 0; x < pic.width(); ++x) pic.setPixel(x, y, qRgb(x * 2, y * 3, 90));
            DevicePixels::draw(&p, rect, QPixmap::fromImage(pic), part);
            return p.deviceTransform().mapRect(part).toAlignedRect();
        };
        QImage whole(220, 160, QImage::Format_RGB32), part(220, 160, QImage::Format_RGB32);
        whole.fill(Qt::black);
        part.fill(Qt::black);
        paint(whole, {});
        const QRect shown = paint(part, exposed);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QRgb want = shown.contains(x, y) ? whole.pixel(x, y) : qRgb(0, 0, 0);
                if (part.pixel(x, y) != want)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
    }
};

QTEST_MAIN(DevicePixelsTest)
#include "device_pixels_test.moc"
