// The blur against its definition: three box passes each way, every output the floor of the
// mean over 2r + 1 neighbours with what lies outside counted as transparent. Edges, reaches
// wider than the image, row padding of one-byte masks and every colour channel are where a
// fast pass goes wrong.
#include "stage/blur.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Straight from the definition, one value at a time.
QImage reference(const QImage& in, int radius) {
    // The radius is shared out over the three passes of a direction, with at least one pixel each:
    // 9 gives r = 3 and a window of 7, while 1 / 3 = 0 is raised to 1 and gives a window of 3.
    const int r = std::max(1, radius / 3);
    const int window = 2 * r + 1;
    const bool alpha = in.format() == QImage::Format_Alpha8;
    const int channels = alpha ? 1 : 4;
    QImage img = in.copy();
    // Reads plain bytes, and all four channels get the same treatment, so their order in memory
    // doesn't matter.
    auto value = [&](const QImage& im, int x, int y, int c) {
        return int(im.constScanLine(y)[x * channels + c]);
    };
    // Horizontal and vertical passes take turns. As each one rounds down, another order could give
    // other bytes, so the order is part of the definition.
    for (int pass = 0; pass < 6; ++pass) {
        const bool horizontal = pass % 2 == 0;
        // A pass may read only what the pass before it left, never pixels it has already written.
        const QImage src = img.copy();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                for (int c = 0; c < channels; ++c) {
                    int sum = 0;
                    for (int d = -r; d <= r; ++d) {
                        const int sx = horizontal ? x + d : x, sy = horizontal ? y : y + d;
                        // Neighbours outside add nothing but still count in the divisor, so edges
                        // fade: with r = 1 an opaque edge pixel becomes (255 + 255) / 3 = 170.
                        if (sx >= 0 && sy >= 0 && sx < img.width() && sy < img.height())
                            sum += value(src, sx, sy, c);
                    }
                    img.scanLine(y)[x * channels + c] = uchar(sum / window);
                }
    }
    return img;
}

// The seed fixes the sequence of random numbers, so a failing case can be run again.
QImage noise(QSize size, QImage::Format format, quint32 seed) {
    QImage img(size, format);
    QRandomGenerator rng(seed);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = img.scanLine(y);
        if (format == QImage::Format_Alpha8) {
            for (int x = 0; x < size.width(); ++x) row[x] = uchar(rng.bounded(256));
        } else {
            auto* px = reinterpret_cast<QRgb*>(row);
            for (int x = 0; x < size.width(); ++x) {
                // Premultiplied colour can't exceed its alpha, hence bounded(a + 1), which gives 0
                // to a. With a = 0 it still has a valid range and gives 0.
                const int a = rng.bounded(256);
                px[x] = qRgba(rng.bounded(a + 1), rng.bounded(a + 1), rng.bounded(a + 1), a);
            }
        }
    }
    return img;
}

// Each pixel the rounded mean of its block, channel by channel.
QImage shrunk_reference(const QImage& in, int factor) {
    // Pixels beyond the last whole block are dropped: 83 x 21 by 4 gives 20 x 5.
    QImage out(in.width() / factor, in.height() / factor, in.format());
    const int n = factor * factor;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += in.constScanLine(y * factor + dy)[(x * factor + dx) * 4 + c];
                // Adding half of n rounds to the nearest: with n = 16 a sum of 24 gives (24 + 8) /
                // 16 = 2. White stays at (4080 + 8) / 16 = 255.
                out.scanLine(y)[x * 4 + c] = uchar((sum + n / 2) / n);
            }
    return out;
}

// Compares the pixel bytes of a row and leaves out its padding, whose content is undefined. The
// size is taken from a alone, so b must be at least as large; an empty a equals anything.
bool same_pixels(const QImage& a, const QImage& b) {
    const int bytes = a.width() * (a.format() == QImage::Format_Alpha8 ? 1 : 4);
    for (int y = 0; y < a.height(); ++y)
        if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t(bytes)) != 0) return false;
    return true;
}

}  // namespace

class BlurTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matches_the_definition_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("mask");
        // 37 one-byte pixels take a row of 40 bytes, so code that steps by width instead of by
        // line length goes wrong here.
        QTest::newRow("mask, odd width (padded rows)") << QSize(37, 23) << 9 << true;
        QTest::newRow("mask, reach wider than the image") << QSize(5, 7) << 30 << true;
        QTest::newRow("mask, one pixel wide") << QSize(1, 19) << 6 << true;
        QTest::newRow("mask, smallest reach") << QSize(16, 16) << 1 << true;
        QTest::newRow("colour, every channel") << QSize(29, 17) << 12 << false;
        QTest::newRow("colour, reach wider than the image") << QSize(4, 3) << 24 << false;
    }
    void matches_the_definition() {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(bool, mask);
        const QImage in =
            noise(size, mask ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied, 7);
        // The blur works in place, so it gets a copy and the input stays whole for the reference.
        QImage out = in.copy();
        if (mask)
            Blur::blur_alpha(out, radius);
        else
            Blur::blur(out, radius);
        QVERIFY(same_pixels(out, reference(in, radius)));
    }

    void shrinks_to_block_means_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("factor");
        QTest::newRow("a quarter, sides whole blocks") << QSize(96, 40) << 4;
        QTest::newRow("a quarter, sides cut short") << QSize(83, 21) << 4;
        // 31 x 14 by 3 gives 10 x 4, with blocks of nine pixels, a divisor that no bit shift can
        // replace.
        QTest::newRow("a third (not a power of two)") << QSize(31, 14) << 3;
        QTest::newRow("largest block") << QSize(48, 32) << 16;
        QTest::newRow("factor one keeps the image") << QSize(7, 5) << 1;
        QTest::newRow("smaller than one block") << QSize(3, 9) << 4;
    }
    void shrinks_to_block_means() {
        QFETCH(QSize, size);
        QFETCH(int, factor);
        const QImage in = noise(size, QImage::Format_ARGB32_Premultiplied, 11);
        const QImage out = Blur::shrink(in, factor);
        const QSize expected(size.width() / factor, size.height() / factor);
        // 3 x 9 by 4 would be 0 x 2, but a QImage with an empty side is null and reports 0 x 0.
        // Sizes are compared first because same_pixels() relies on them.
        QCOMPARE(out.size(), expected.isEmpty() ? QSize(0, 0) : expected);
        QVERIFY(same_pixels(out, shrunk_reference(in, factor)));
        // Full white stays full white: a rounding up past 255 would wrap.
        QImage white(size, QImage::Format_ARGB32_Premultiplied);
        white.fill(0xffffffffu);
        const QImage w = Blur::shrink(white, factor);
        for (int y = 0; y < w.height(); ++y)
            for (int x = 0; x < w.width(); ++x) QCOMPARE(w.pixel(x, y), 0xffffffffu);
    }
};

// QImage works without a GUI application, so a core one is enough and the test needs no display.
QTEST_GUILESS_MAIN(BlurTest)
#include "blur_test.moc"
