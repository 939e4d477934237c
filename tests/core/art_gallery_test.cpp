#include "core/emotes.h"
#include "core/tiles.h"
#include "stage/texture_cache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <vector>

// Every tile face, the back and every emote, by the paths the models hand out, load from
// the compiled-in resources and draw something through the stage's cache; the gallery PNG
// written next to the test is there to be looked at.
namespace {

constexpr int TILE_W = 90;
constexpr int TILE_H = 120;
constexpr int EMOTE = 96;
constexpr int GAP = 10;

std::vector<int> tile_codes() {
    std::vector<int> codes;
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= (suit == 4 ? 7 : 9); ++rank) codes.push_back(suit * 10 + rank);
    return codes;
}

QImage render(const QString& path, QSize size) {
    if (!TextureCache::loads(path)) return {};
    return TextureCache::pixmap(path, size).toImage();
}

// Share of pixels that are not fully transparent.
double ink(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 inked = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) inked += qAlpha(line[x]) > 0 ? 1 : 0;
    }
    return double(inked) / double(argb.width() * argb.height());
}

QByteArray digest(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes()),
        QCryptographicHash::Sha1);
}

// The tile view draws a face over a front of its own; the gallery stands in for it.
void draw_front(QPainter& p, const QRect& r) {
    p.setPen(QPen(QColor(0xb8, 0xa9, 0x86), 2));
    p.setBrush(QColor(0xf6, 0xf0, 0xde));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
}

}  // namespace

class ArtGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A picture that does not load is drawn as a placeholder, with a warning.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot load"))); }

    void tile_faces_load_differ_and_show_ink() {
        QSet<QByteArray> seen;
        for (const int code : tile_codes()) {
            const QString path = Tiles::texture(code);
            const QImage face = render(path, {TILE_W, TILE_H});
            QVERIFY2(!face.isNull(), qPrintable(path));
            const double share = ink(face);
            // A face is marks on the front, never a filled card and never empty.
            QVERIFY2(share > 0.04 && share < 0.85, qPrintable(path + " ink " + QString::number(share)));
            QVERIFY2(!seen.contains(digest(face)), qPrintable(path + " repeats another face"));
            seen.insert(digest(face));
        }
    }

    void the_back_covers_its_tile() {
        const QImage back = render(Tiles::texture(0), {TILE_W, TILE_H});
        QVERIFY(!back.isNull());
        QVERIFY(ink(back) > 0.9);
    }

    void emotes_load_and_show_ink() {
        for (const int id : Emotes::DEFAULT_IDS + Emotes::VIP_IDS) {
            const QString path = Emotes::texture(id);
            const QImage image = render(path, {EMOTE, EMOTE});
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), QSize(EMOTE, EMOTE));
            QVERIFY2(ink(image) > 0.2, qPrintable(path));
        }
    }

    void gallery() {
        const int cols = 9;
        const std::vector<int> codes = tile_codes();
        const int tile_rows = 4;
        const int emote_rows = 3;
        const int width = GAP + cols * (TILE_W + GAP);
        const int height = GAP + tile_rows * (TILE_H + GAP) + emote_rows * (EMOTE + GAP);
        QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(0x1f, 0x5a, 0x3c));
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);

        for (const int code : codes) {
            const int row = code / 10 - 1;
            const int col = code % 10 - 1;
            const QRect r(GAP + col * (TILE_W + GAP), GAP + row * (TILE_H + GAP), TILE_W, TILE_H);
            draw_front(p, r);
            p.drawImage(r, render(Tiles::texture(code), r.size()));
        }
        p.drawImage(QRect(GAP + 8 * (TILE_W + GAP), GAP + 3 * (TILE_H + GAP), TILE_W, TILE_H),
                    render(Tiles::texture(0), {TILE_W, TILE_H}));

        const int emote_y = GAP + tile_rows * (TILE_H + GAP);
        const int per_row = width / (EMOTE + GAP);
        int i = 0;
        for (const int id : Emotes::DEFAULT_IDS + Emotes::VIP_IDS) {
            const QRect r(GAP + (i % per_row) * (EMOTE + GAP), emote_y + (i / per_row) * (EMOTE + GAP),
                          EMOTE, EMOTE);
            p.drawImage(r, render(Emotes::texture(id), r.size()));
            ++i;
        }
        p.end();
        const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("art_gallery.png");
        QVERIFY(sheet.save(out));
        qInfo("gallery: %s", qPrintable(out));
    }
};

QTEST_MAIN(ArtGalleryTest)
#include "art_gallery_test.moc"
