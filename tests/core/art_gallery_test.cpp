#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <vector>

// Every tile face, the back and every emote load from the compiled-in resources and show
// something; the gallery PNG written next to the test is there to be looked at.
namespace {

const QStringList DEFAULT_EMOTES{"grin",  "joy",  "sob",        "rage",     "cool",  "think",
                                 "thumbs_up", "clap", "pray", "sleep", "money_face", "scream"};
const QStringList VIP_EMOTES{"egg", "flower", "brick", "kiss", "tomato", "bomb", "beer", "money_bag"};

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

QImage render_svg(const QString& path, QSize size) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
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
    void tile_faces_load_differ_and_show_ink() {
        QSet<QByteArray> seen;
        for (const int code : tile_codes()) {
            const QString path = QStringLiteral(":/assets/tiles/%1.svg").arg(code);
            const QImage face = render_svg(path, {TILE_W, TILE_H});
            QVERIFY2(!face.isNull(), qPrintable(path));
            const double share = ink(face);
            // A face is marks on the front, never a filled card and never empty.
            QVERIFY2(share > 0.04 && share < 0.85, qPrintable(path + " ink " + QString::number(share)));
            QVERIFY2(!seen.contains(digest(face)), qPrintable(path + " repeats another face"));
            seen.insert(digest(face));
        }
    }

    void the_back_covers_its_tile() {
        const QImage back = render_svg(QStringLiteral(":/assets/tiles/back_jade.svg"), {TILE_W, TILE_H});
        QVERIFY(!back.isNull());
        QVERIFY(ink(back) > 0.9);
    }

    void emotes_load_and_show_ink() {
        for (const QString& name : DEFAULT_EMOTES) {
            const QString path = QStringLiteral(":/assets/emotes/default/%1.svg").arg(name);
            const QImage image = render_svg(path, {EMOTE, EMOTE});
            QVERIFY2(!image.isNull(), qPrintable(path));
            QVERIFY2(ink(image) > 0.2, qPrintable(path));
        }
        for (const QString& name : VIP_EMOTES) {
            const QString path = QStringLiteral(":/assets/emotes/vip/%1.png").arg(name);
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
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
            p.drawImage(r, render_svg(QStringLiteral(":/assets/tiles/%1.svg").arg(code), r.size()));
        }
        p.drawImage(QRect(GAP + 8 * (TILE_W + GAP), GAP + 3 * (TILE_H + GAP), TILE_W, TILE_H),
                    render_svg(QStringLiteral(":/assets/tiles/back_jade.svg"), {TILE_W, TILE_H}));

        const int emote_y = GAP + tile_rows * (TILE_H + GAP);
        const int per_row = width / (EMOTE + GAP);
        int i = 0;
        for (const QString& name : DEFAULT_EMOTES + VIP_EMOTES) {
            const bool vip = VIP_EMOTES.contains(name);
            const QRect r(GAP + (i % per_row) * (EMOTE + GAP), emote_y + (i / per_row) * (EMOTE + GAP),
                          EMOTE, EMOTE);
            const QImage image =
                vip ? QImage(QStringLiteral(":/assets/emotes/vip/%1.png").arg(name))
                    : render_svg(QStringLiteral(":/assets/emotes/default/%1.svg").arg(name), r.size());
            p.drawImage(r, image);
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
