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
};

QTEST_MAIN(DevicePixelsTest)
#include "device_pixels_test.moc"
