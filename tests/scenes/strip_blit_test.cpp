// The strip blit of the claim effects: a picture mirrored or scaled by nearest pixels lands as
// the painter would draw it mirrored or scaled, only where shown, and a row's extents leave out
// nothing that shows.
#include "scenes/table/cues/strip_blit.h"

#include <QPainter>
#include <QTest>

namespace {

// Every pixel of its own colour, half transparent, in a disc, so that a pixel out of place
// or a row left out shows.
QImage picture(const QSize& size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Taken from the pixel's centre, so the disc is symmetric in both directions. Each
            // axis is divided by its half size, which makes an ellipse in a picture that is not
            // square: at 150x140 the corner pixel gives about 0.99 + 0.99 > 1 and stays
            // transparent.
            const QPointF d = (QPointF(x + 0.5, y + 0.5) - c);
            if (std::pow(d.x() / c.x(), 2) + std::pow(d.y() / c.y(), 2) > 1) continue;
            // Alpha runs from 160 to 249, never opaque, so a pixel drawn twice or not blended
            // differs from the painter's. 7 and 5 are odd, so before premultiplying no red repeats
            // within 256 columns and no green within 256 rows. setPixel stores the value as given,
            // hence qPremultiply for this format.
            img.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, 160 + (x + 2 * y) % 90)));
        }
    return img;
}

QImage canvas() {
    QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(20, 90, 40));
    return img;
}

}  // namespace

class StripBlitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void like_the_painter_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("to");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<bool>("extents");
        const QRect all(0, 0, 400, 300);
        QTest::newRow("plain") << QSize(150, 140) << QRect(30, 40, 150, 140) << false << false << all << false;
        QTest::newRow("across") << QSize(150, 140) << QRect(30, 40, 150, 140) << true << false << all << false;
        QTest::newRow("down") << QSize(150, 140) << QRect(30, 40, 150, 140) << false << true << all << false;
        QTest::newRow("turned half round") << QSize(150, 140) << QRect(30, 40, 150, 140) << true << true << all
                                           << false;
        QTest::newRow("with extents, across") << QSize(150, 140) << QRect(30, 40, 150, 140) << true << false << all
                                              << true;
        // Columns -60 to -1 fall off the canvas. Mirrored, they hold source columns 149 to 90, so
        // canvas column 0 must start at source column 89.
        QTest::newRow("past the left and top edges, across")
            << QSize(150, 140) << QRect(-60, -50, 150, 140) << true << false << all << true;
        QTest::newRow("past the right and bottom edges, down")
            << QSize(150, 140) << QRect(320, 230, 150, 140) << false << true << all << true;
        // Canvas columns 70 to 119 are 40 to 89 into the target, which mirrored are source columns
        // 109 down to 60.
        QTest::newRow("only the shown part") << QSize(150, 140) << QRect(30, 40, 150, 140) << true << true
                                             << QRect(70, 60, 50, 100) << true;
        QTest::newRow("scaled down") << QSize(150, 140) << QRect(30, 40, 97, 81) << false << false << all << false;
        QTest::newRow("scaled up, turned half round")
            << QSize(90, 70) << QRect(30, 40, 251, 203) << true << true << all << true;
        // The 100 columns cut off are about 35.9 source columns (100 * 90 / 251), so the visible
        // part starts inside a source pixel.
        QTest::newRow("scaled up past the left edge")
            << QSize(90, 70) << QRect(-100, 20, 251, 203) << false << false << all << true;
        // Shrinks across (150 to 120) while it stretches down (140 to 180), so the two axes need
        // their own scale.
        QTest::newRow("scaled, only the shown part, down")
            << QSize(150, 140) << QRect(30, 40, 120, 180) << false << true << QRect(50, 90, 70, 45) << true;
    }
    void like_the_painter() {
        QFETCH(QSize, size);
        QFETCH(QRect, to);
        QFETCH(bool, across);
        QFETCH(bool, down);
        QFETCH(QRect, shown);
        QFETCH(bool, extents);
        const QImage img = picture(size);
        // Measured on the picture as it is, before any mirroring or scaling.
        const StripBlit::Extents cols = StripBlit::extents_of(img);

        QImage drawn = canvas();
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter p(&drawn);
            StripBlit blit;
            blit.draw(&p, to, img, across, down, shown, extents ? &cols : nullptr);
        }
        QImage expected = canvas();
        {
            QPainter p(&expected);
            p.setClipRect(shown);
            // Without the smooth transform hint the painter also scales by nearest pixels, so the
            // results can be compared exactly.
            p.drawImage(QRectF(to), img.mirrored(across, down));
        }
        int off = 0;
        // Covers the whole canvas, so a pixel drawn outside the shown part counts as well as a
        // missing one.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) off += drawn.pixel(x, y) != expected.pixel(x, y);
        QCOMPARE(off, 0);
    }

    void extents_data() {
        QTest::addColumn<QImage>("img");
        QTest::addColumn<StripBlit::Extents>("cols");
        QImage empty(4, 2, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        QImage rows = empty;
        rows.setPixel(1, 0, qRgba(0, 0, 0, 1));
        rows.setPixel(3, 1, qRgba(9, 9, 9, 255));
        rows.setPixel(0, 1, qRgba(0, 0, 0, 2));
        // One pair per row, first and last column inclusive. A row with nothing in it gives the
        // width and -1, so first lies past last.
        QTest::newRow("empty rows") << empty << StripBlit::Extents{{4, -1}, {4, -1}};
        // Alpha 1 is enough to count. Row 1 spans 0 to 3 although columns 1 and 2 are transparent,
        // as the pair holds only the outer ends.
        QTest::newRow("faint pixels count") << rows << StripBlit::Extents{{1, 1}, {0, 3}};
    }
    void extents() {
        QFETCH(QImage, img);
        QFETCH(StripBlit::Extents, cols);
        QCOMPARE(StripBlit::extents_of(img), cols);
    }
};

QTEST_MAIN(StripBlitTest)
#include "strip_blit_test.moc"
