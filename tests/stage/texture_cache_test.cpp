/*
 * Checks that pictures from a process-wide cache look right and that the cache keeps, reuses,
 * refuses and drops them as expected. An SVG held as text is written to a temporary folder and
 * asked for through the static calls, and the result is compared by pixels, by cacheKey() or by
 * the cache's own count and weight. What is kept outlives a single test, so the tests use file
 * names of their own and measure counts against a value read beforehand. Pixel comparisons go
 * through one common image format.
 */
#include "stage/texture_cache.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>

namespace {

// Opaque colours on the left, half-covered ones on the right, clear between.
constexpr char ART[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
    "<rect width='14' height='30' fill='#3cb371'/>"
    "<rect x='26' width='14' height='30' fill='#c8322b' fill-opacity='0.5'/>"
    "<circle cx='20' cy='15' r='6' fill='#e4b04a' fill-opacity='0.7'/></svg>";

// Truncate matters when a test rewrites a picture: a shorter text must not leave the tail of the
// old one behind. The file is closed when f goes out of scope, so a caller can read it straight
// after the return.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

// How the picture was tinted at every paint before tints were cached.
QImage tinted_at_paint(QPixmap pm, const QColor& tint) {
    // Copied before painting starts: painting detaches pm from the shared pixel data, so this copy
    // keeps the original coverage for the last step.
    const QPixmap alpha = pm;
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Multiply with an opaque tint fills clear pixels with the tint and makes half-covered ones
    // opaque. That is why the picture's own alpha has to be put back next.
    p.fillRect(pm.rect(), tint);
    // DestinationIn scales what is painted by the alpha of the copy: clear pixels become clear
    // again and a half-covered pixel returns to half.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(0, 0, alpha);
    p.end();
    return pm.toImage();
}

// Two QImages of different formats compare unequal even if they look alike, and a pixmap may hand
// out a format without alpha when it is opaque. Converting both sides leaves just the pixels to
// compare.
QImage argb(const QPixmap& pm) {
    return pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

class TextureCacheTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

    // An existing file is left alone, so the rows of a data-driven test share one file, and a
    // picture that a test has rewritten is not put back by asking for it again.
    QString art(const QString& name) {
        const QString path = _dir.filePath(name);
        if (!QFile::exists(path)) write(path, ART);
        return path;
    }

private Q_SLOTS:
    // Read afresh: the same picture as the kept one, kept nowhere; a path that does not load
    // is the placeholder, as for a kept picture.
    void uncached_is_the_picture_not_kept() {
        const QString path = art(QStringLiteral("uncached.svg"));
        const int before = TextureCache::kept();
        const QPixmap once = TextureCache::uncached(path, QSize(20, 15));
        QCOMPARE(once.size(), QSize(20, 15));
        QCOMPARE(TextureCache::kept(), before);
        // The pixmap() call in this comparison is the one that adds an entry, which is why the
        // count is checked for no change above and for one more below.
        QCOMPARE(argb(once), argb(TextureCache::pixmap(path, QSize(20, 15))));
        QCOMPARE(TextureCache::kept(), before + 1);
        // Has to be registered before the call that warns; the test also fails if the message
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot load"));
        QCOMPARE(argb(TextureCache::uncached(_dir.filePath("none.svg"), QSize(8, 8))),
                 argb(TextureCache::placeholder(QSize(8, 8))));
    }

    void tinted_data() {
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<bool>("padded");
        QTest::addColumn<QSize>("size");
        QTest::newRow("dimmed") << QColor::fromRgbF(0.5, 0.5, 0.5) << false << QSize(40, 30);
        QTest::newRow("reddened") << QColor::fromRgbF(1.0, 0.4, 0.3) << false << QSize(40, 30);
        QTest::newRow("dimmed, padded") << QColor::fromRgbF(0.5, 0.5, 0.5) << true << QSize(40, 30);
        // 83 by 61 is no whole multiple of 40 by 30, so the picture is really rendered at another
        // size.
        QTest::newRow("scaled up") << QColor::fromRgbF(0.8, 0.9, 0.7) << false << QSize(83, 61);
        QTest::newRow("scaled up, padded")
            << QColor::fromRgbF(0.8, 0.9, 0.7) << true << QSize(83, 61);
    }
    void tinted() {
        QFETCH(QColor, tint);
        QFETCH(bool, padded);
        QFETCH(QSize, size);
        const QString path = art(QStringLiteral("tinted.svg"));
        const QPixmap plain =
            padded ? TextureCache::padded_pixmap(path, size) : TextureCache::pixmap(path, size);
        const QPixmap first = TextureCache::tinted(path, size, tint, padded);
        QCOMPARE(first.size(), plain.size());
        // Made once: every later paint gets the same pixmap.
        QCOMPARE(TextureCache::tinted(path, size, tint, padded).cacheKey(), first.cacheKey());
        // Compares the whole picture, so the half-covered parts and the clear gaps are checked
        // too, where plain multiplication of channels does not describe the result.
        QCOMPARE(argb(first),
                 tinted_at_paint(plain, tint).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // Where the picture is opaque, each channel is simply multiplied, and the plain
        // picture is left as it was.
        const QImage before = argb(plain);
        const QImage after = argb(first);
        // Padded pictures are sampled one pixel further in. At 40 by 30 the points are (2, 2) and
        // (5, 15), or (3, 3) and (6, 15) when padded, all within the opaque green band on the
        // left.
        const int edge = padded ? 1 : 0;
        for (const QPoint at : {QPoint(edge + 2, edge + 2), QPoint(edge + 5, size.height() / 2)}) {
            const QRgb src = before.pixel(at);
            const QRgb out = after.pixel(at);
            QCOMPARE(src, qRgb(0x3c, 0xb3, 0x71));
            QCOMPARE(qAlpha(out), 255);
            // One step either way is allowed for rounding. In the "reddened" row green is 179 *
            // 0.4 = 71.6, rounded to 72, so 71 to 73 pass.
            QVERIFY(std::abs(qRed(out) - qRound(qRed(src) * tint.redF())) <= 1);
            QVERIFY(std::abs(qGreen(out) - qRound(qGreen(src) * tint.greenF())) <= 1);
            QVERIFY(std::abs(qBlue(out) - qRound(qBlue(src) * tint.blueF())) <= 1);
        }
    }

    void each_tint_and_size_is_its_own_picture() {
        const QString path = art(QStringLiteral("keys.svg"));
        const QColor dim = QColor::fromRgbF(0.5, 0.5, 0.5);
        // cacheKey() stands for the identity of a pixmap's contents. The calls below change one
        // thing at a time against this one: the tint, the width, then the padding.
        const qint64 key = TextureCache::tinted(path, {40, 30}, dim).cacheKey();
        QVERIFY(TextureCache::tinted(path, {40, 30}, QColor::fromRgbF(0.5, 0.5, 0.6)).cacheKey() !=
                key);
        QVERIFY(TextureCache::tinted(path, {41, 30}, dim).cacheKey() != key);
        QVERIFY(TextureCache::tinted(path, {40, 30}, dim, true).cacheKey() != key);
        // White is no tint at all.
        QCOMPARE(TextureCache::tinted(path, {40, 30}, Qt::white).cacheKey(),
                 TextureCache::pixmap(path, {40, 30}).cacheKey());
    }

    void a_picture_is_read_once_per_size() {
        const QString path = art(QStringLiteral("once.svg"));
        const QImage first = argb(TextureCache::pixmap(path, {40, 30}));
        // The file changing on disk does not reach a size already drawn.
        QVERIFY(write(path, QByteArray(ART).replace("#3cb371", "#000000")));
        // The green band is black on disk by now, so a fresh read would differ from the first
        // image.
        QCOMPARE(argb(TextureCache::pixmap(path, {40, 30})), first);
    }

    // The cache weighs what it keeps: a few large pictures push out the one used longest ago,
    // not the ones just used, and one larger than the whole budget is handed back, not kept.
    void the_pictures_kept_stay_within_their_budget() {
        // Turns a share of the budget into a square: KiB to bytes, four bytes to a pixel, then the
        // root. A budget of 1024 KiB and a share of 1/4 would give 65536 pixels, a side of 256.
        // Cutting to int rounds down, so the square does not exceed its share.
        const auto px_of = [](double share) {
            const int side = int(std::sqrt(double(TextureCache::BUDGET_KIB) * 1024 * share / 4));
            return QSize(side, side);
        };
        // Four such pictures take 4 / 4.5, about 89% of the budget, and five would take 111%, so
        // the fifth forces one out.
        const QSize large = px_of(1 / 4.5);
        QStringList paths;
        for (const char* name : {"a.svg", "b.svg", "c.svg", "d.svg", "e.svg"})
            paths << art(QString::fromLatin1(name));
        QList<QImage> first;
        for (int i = 0; i < 3; ++i) first << argb(TextureCache::pixmap(paths[i], large));
        // Using a again makes b the one used longest ago; from oldest to newest the order is now
        // b, c, a.
        QCOMPARE(argb(TextureCache::pixmap(paths[0], large)), first[0]);
        // Blackens the three files on disk, so that a picture read again can be told from one
        // still kept.
        for (int i = 0; i < 3; ++i) QVERIFY(write(paths[i], QByteArray(ART).replace("#3cb371", "#000000")));
        for (int i = 3; i < 5; ++i) (void)TextureCache::pixmap(paths[i], large);
        QVERIFY(TextureCache::kept_kib() <= TextureCache::BUDGET_KIB);
        // The order of these checks matters. Looking up a and c only renews them, but looking up b
        // reads it again and pushes another picture out; done first, that could be c.
        QCOMPARE(argb(TextureCache::pixmap(paths[0], large)), first[0]);
        QCOMPARE(argb(TextureCache::pixmap(paths[2], large)), first[2]);
        QVERIFY(argb(TextureCache::pixmap(paths[1], large)) != first[1]);  // read again

        const qsizetype kept = TextureCache::kept_kib();
        const QSize huge = px_of(1.5);
        const QPixmap pm = TextureCache::pixmap(art(QStringLiteral("huge.svg")), huge);
        QCOMPARE(pm.size(), huge);
        // Being too large to keep must not affect the drawing: this point lies in the green band
        // at half height.
        QCOMPARE(pm.toImage().pixel(2, huge.height() / 2), qRgb(0x3c, 0xb3, 0x71));
        QVERIFY(TextureCache::kept_kib() <= kept);
    }

    void a_failed_load_is_not_tried_again() {
        const QString path = _dir.filePath(QStringLiteral("broken.svg"));
        QVERIFY(write(path, "not an image"));
        QTest::ignoreMessage(
            QtWarningMsg, qPrintable("[texture] cannot load " + path + ", drawn as a placeholder"));
        // The expected message above covers a single warning; a second one that matches this
        // pattern fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot load")));
        const QImage placeholder = argb(TextureCache::placeholder({40, 30}));
        QCOMPARE(argb(TextureCache::pixmap(path, {40, 30})), placeholder);
        // Mended on disk, it still answers with the placeholder, at any size, and warns no more.
        QVERIFY(write(path, ART));
        QCOMPARE(argb(TextureCache::pixmap(path, {40, 30})), placeholder);
        // This size is first asked for after the file was mended, so the placeholder shows that
        // the failure is remembered for the path and not for one size.
        QCOMPARE(argb(TextureCache::pixmap(path, {20, 15})),
                 argb(TextureCache::placeholder({20, 15})));
        QCOMPARE(TextureCache::tinted(path, {40, 30}, QColor::fromRgbF(0.5, 0.5, 0.5)).size(),
                 QSize(40, 30));
    }
};

// Supplies main() with the application object that pixmaps need. The .moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TextureCacheTest)
#include "texture_cache_test.moc"
