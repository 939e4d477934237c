#include "stage/blur.h"
#include "stage/style_box.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

class StyleBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void radius_is_clamped_to_half_the_shorter_side_data() {
        QTest::addColumn<int>("radius");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("drawn");
        QTest::newRow("fits") << 12 << QSizeF(200, 40) << 12.0;
        QTest::newRow("pill 999 on a wide box") << 999 << QSizeF(200, 40) << 20.0;
        QTest::newRow("pill 999 on a tall box") << 999 << QSizeF(30, 300) << 15.0;
        QTest::newRow("exactly half") << 20 << QSizeF(100, 40) << 20.0;
        QTest::newRow("one over half") << 21 << QSizeF(100, 40) << 20.0;
        QTest::newRow("odd size") << 999 << QSizeF(45, 45) << 22.5;
        QTest::newRow("empty box") << 12 << QSizeF(0, 40) << 0.0;
        QTest::newRow("negative radius") << -5 << QSizeF(100, 40) << 0.0;
    }
    void radius_is_clamped_to_half_the_shorter_side() {
        QFETCH(int, radius);
        QFETCH(QSizeF, size);
        QFETCH(qreal, drawn);
        StyleBox box = StyleBox::flat(Qt::red, radius, {});
        for (int c = 0; c < 4; ++c) QCOMPARE(box.effective_radius(StyleBox::Corner(c), size), drawn);
    }

    // A fully rounded box is a pill: its ends are half circles, so the far corners
    // stay clear and the middle of each end is filled.
    void pill_paints_round_ends() {
        QImage img(200, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            StyleBox::flat(Qt::red, 999, {}).paint(&p, QRectF(0, 0, 200, 40));
        }
        QCOMPARE(qAlpha(img.pixel(1, 1)), 0);
        QCOMPARE(qAlpha(img.pixel(198, 38)), 0);
        QCOMPARE(img.pixelColor(1, 20).red(), 255);
        QCOMPARE(img.pixelColor(100, 1).red(), 255);
    }

    // A translucent fill over a border must not let the border colour show through.
    void border_is_a_ring_under_a_translucent_fill() {
        QImage img(100, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            StyleBox box = StyleBox::flat(QColor(0, 0, 255, 40), 12, {});
            box.set_border(Qt::black, 2);
            box.paint(&p, QRectF(0, 0, 100, 60));
        }
        const QColor centre = img.pixelColor(50, 30);
        QVERIFY2(centre.red() > 200 && centre.green() > 200, qPrintable(centre.name()));
        QCOMPARE(img.pixelColor(50, 0).red(), 0);
    }

    void shadow_reaches_past_the_box() {
        StyleBox box = StyleBox::flat(Qt::white, 12, {});
        box.shadow_color = QColor(0, 0, 0, 90);
        box.shadow_size = 12;
        box.shadow_offset = QPointF(0, 4);
        QCOMPARE(box.paint_overhang(), QMarginsF(12, 8, 12, 16));
        QImage img(160, 120, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            box.paint(&p, QRectF(30, 30, 100, 50));
        }
        QVERIFY(qAlpha(img.pixel(80, 86)) > 0);   // below the box: shadow
        QCOMPARE(qAlpha(img.pixel(80, 110)), 0);  // beyond its reach: nothing
    }

    // A shadow is its box's rounded rect, padded by the reach, blurred whole and coloured; the
    // long straight runs of large boxes are made as copies and must come out the same to the
    // pixel, corners of unequal radii, odd sizes and boxes too small to shorten included. A box
    // of the same corners and reach but another length (shown first) is made from the shadow
    // kept for that one, and keeps nothing more.
    void shadow_is_the_whole_box_blurred_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("radii");  // top left, top right, bottom right, bottom left
        QTest::addColumn<int>("reach");
        QTest::addColumn<QSize>("shown_first");
        QTest::newRow("login card") << QSize(440, 370) << QList<int>{24, 24, 24, 24} << 24 << QSize();
        QTest::newRow("wide button") << QSize(397, 52) << QList<int>{14, 14, 14, 14} << 8 << QSize();
        QTest::newRow("unequal corners") << QSize(301, 203) << QList<int>{40, 0, 10, 3} << 13 << QSize();
        QTest::newRow("pill") << QSize(250, 46) << QList<int>{23, 23, 23, 23} << 6 << QSize();
        QTest::newRow("too small to shorten") << QSize(30, 30) << QList<int>{10, 10, 10, 10} << 12 << QSize();
        QTest::newRow("card a row taller") << QSize(920, 378) << QList<int>{20, 20, 20, 20} << 24
                                           << QSize(920, 236);
        QTest::newRow("bar an option wider") << QSize(310, 90) << QList<int>{12, 12, 12, 12} << 8
                                             << QSize(160, 90);
        QTest::newRow("unequal corners, both ways") << QSize(517, 299) << QList<int>{40, 0, 10, 3} << 13
                                                   << QSize(301, 203);
    }
    void shadow_is_the_whole_box_blurred() {
        QFETCH(QSize, size);
        QFETCH(QList<int>, radii);
        QFETCH(int, reach);
        QFETCH(QSize, shown_first);
        StyleBox box;
        box.bg = Qt::transparent;
        for (int c = 0; c < 4; ++c) box.radius[c] = radii[c];
        box.shadow_color = QColor(20, 40, 90, 140);
        box.shadow_size = reach;
        qsizetype kept = -1;
        if (shown_first.isValid()) {
            QImage first(shown_first + QSize(2 * reach + 8, 2 * reach + 8), QImage::Format_ARGB32_Premultiplied);
            QPainter p(&first);
            box.paint(&p, QRectF(QPointF(reach + 4, reach + 4), QSizeF(shown_first)));
            kept = StyleBox::shadows_kept_kib();
        }
        const QSize canvas = size + QSize(2 * reach + 8, 2 * reach + 8);
        const QRectF at(QPointF(reach + 4, reach + 4), QSizeF(size));
        QImage got(canvas, QImage::Format_ARGB32_Premultiplied);
        got.fill(Qt::transparent);
        {
            QPainter p(&got);
            box.paint(&p, at);
        }
        if (kept >= 0) QCOMPARE(StyleBox::shadows_kept_kib(), kept);
        QImage mask(size + QSize(2 * reach, 2 * reach), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            std::array<qreal, 4> r{};
            for (int c = 0; c < 4; ++c) r[c] = box.effective_radius(StyleBox::Corner(c), at.size());
            p.fillPath(rounded_path(QRectF(QPointF(reach, reach), QSizeF(size)), r), Qt::black);
        }
        Blur::blur_alpha(mask, reach);
        QImage want(canvas, QImage::Format_ARGB32_Premultiplied);
        want.fill(Qt::transparent);
        {
            QImage coloured(mask.size(), QImage::Format_ARGB32_Premultiplied);
            coloured.fill(box.shadow_color);
            QPainter c(&coloured);
            c.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            c.drawImage(0, 0, mask);
            c.end();
            QPainter p(&want);
            p.drawImage(4, 4, coloured);
        }
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                QVERIFY2(got.pixel(x, y) == want.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    // Shadows blur only a mask's alpha; it must come out as the alpha of the full
    // colour blur of the same shape, edges included.
    void mask_blur_matches_the_colour_blur_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::newRow("wide, reach 6") << QSize(60, 20) << 6;
        QTest::newRow("tall, reach 12") << QSize(9, 40) << 12;
        QTest::newRow("reach wider than the image") << QSize(5, 5) << 18;
    }
    void mask_blur_matches_the_colour_blur() {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QImage colour(size, QImage::Format_ARGB32_Premultiplied);
        colour.fill(Qt::transparent);
        QImage mask(size, QImage::Format_Alpha8);
        mask.fill(0);
        for (QImage* img : {&colour, &mask}) {
            QPainter p(img);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(rounded_path(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3), {3, 3, 3, 3}), Qt::black);
        }
        Blur::blur(colour, radius);
        Blur::blur_alpha(mask, radius);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QVERIFY2(qAlpha(colour.pixel(x, y)) == mask.constScanLine(y)[x],
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
};

QTEST_MAIN(StyleBoxTest)
#include "style_box_test.moc"
