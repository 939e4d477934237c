// Outlined text against its definition: a round pen of the outline's width stroked along the
// glyph edges, with the fill over it. The fast outline grows the glyphs' coverage instead, so
// it may differ only along the outline's rim, by the half pixel its coverage is rounded to;
// scales, device pixel ratios, thin and wide outlines, Latin and Chinese glyphs.
#include "stage/text_draw.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Both colours are opaque, so full coverage gives alpha 255. They differ by 55 + 154 + 192 = 401
// over the three channels, so fill painted where outline belongs is far beyond the limit of 24
// used below.
const QColor FILL(0xff, 0xf4, 0xd0);
const QColor OUTLINE(0xc8, 0x5a, 0x10);
// Leaves room above and to the left for the outline: the widest one tested, 14, reaches 7 past the
// glyph edges.
constexpr QPointF AT(10, 10);

// The image is allocated in device pixels but painted in logical ones once its ratio is set. The
// fill is required because a new QImage holds undefined pixels.
QImage canvas(QSizeF logical, qreal dpr) {
    QImage img((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    return img;
}

QImage reference(const QString& text, const QFont& font, int outline, QSizeF logical, qreal dpr, qreal scale) {
    QImage img = canvas(logical, dpr);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QFontMetricsF fm(font);
    QPainterPath path;
    // addText places the baseline, so the ascent is added to the top edge. The position is rounded
    // in painter units, before any scale, and must land where TextDraw puts the same line or the
    // whole comparison shifts.
    path.addText(QPointF(std::round(AT.x()), std::round(AT.y() + fm.ascent())), font, text);
    // The pen is centred on the glyph edge, so a width of 14 puts 7 outside and 7 inside. Filling
    // afterwards covers the inner half; the other order would thin the glyphs.
    p.strokePath(path, QPen(OUTLINE, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, FILL);
    return img;
}

QImage drawn(const QString& text, const QFont& font, int outline, QSizeF logical, qreal dpr, qreal scale) {
    QImage img = canvas(logical, dpr);
    QPainter p(&img);
    p.scale(scale, scale);
    TextLook look;
    look.color = FILL;
    look.outline_color = OUTLINE;
    look.outline_size = outline;
    // With left and top alignment the rect's corner places the text, so its size, which runs past
    // the canvas, does not matter.
    TextDraw::draw(&p, QRectF(AT, logical), {text}, font, look, Qt::AlignLeft | Qt::AlignTop);
    return img;
}

}  // namespace

class TextDrawTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outline_matches_a_round_pen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outline");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("title, wide outline") << QStringLiteral("Tessivane") << 14 << 1.0 << 1.0;
        QTest::newRow("thin outline") << QStringLiteral("Tessivane") << 2 << 1.0 << 1.0;
        QTest::newRow("chinese") << QStringLiteral("好友约局") << 6 << 1.0 << 1.0;
        QTest::newRow("device ratio 2") << QStringLiteral("好友约局") << 6 << 2.0 << 1.0;
        // A painter scale must widen the outline as well: 8 units become 12 device pixels, 6 of
        // them outside the edge.
        QTest::newRow("painter scale 1.5") << QStringLiteral("Tessivane") << 8 << 1.0 << 1.5;
    }
    void outline_matches_a_round_pen() {
        QFETCH(QString, text);
        QFETCH(int, outline);
        QFETCH(qreal, dpr);
        QFETCH(qreal, scale);
        // No family is set, so the platform's default font is used. Both images are drawn from
        // this same object, so the result does not hang on which font that is.
        QFont font;
        font.setPixelSize(56);
        font.setBold(true);
        // The extra room covers the start position and the outline at the far end. At scale 1.5
        // with outline 8 it is 40 + 12 = 52, while the text starts at 15 and its outline reaches 6
        // past the glyphs.
        const QSizeF logical(QFontMetricsF(font).horizontalAdvance(text) * scale + 40 + outline * scale,
                             QFontMetricsF(font).height() * scale + 40 + outline * scale);
        const QImage want = reference(text, font, outline, logical, dpr, scale);
        const QImage got = drawn(text, font, outline, logical, dpr, scale);
        QCOMPARE(got.size(), want.size());
        int inked = 0, off = 0, fill_off = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                // Pixels blank in both images are left out, or a large empty canvas would dilute
                // the percentages below.
                if (qAlpha(a) == 0 && qAlpha(b) == 0) continue;
                ++inked;
                // Rim pixels may differ by partial coverage, so only a gap of more than 96 of 255
                // counts as off.
                if (std::abs(qAlpha(a) - qAlpha(b)) > 96) ++off;
                // Where both are solid, the colours are the same within rounding.
                if (qAlpha(a) == 255 && qAlpha(b) == 255 &&
                    std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
                    ++fill_off;
            }
        QVERIFY(inked > 1000);
        // Two per cent in whole numbers: with 5000 inked pixels, 99 off passes and 100 fails. The
        // colour check below uses the same bound.
        QVERIFY2(off * 100 < inked * 2, qPrintable(QStringLiteral("%1 of %2 pixels off").arg(off).arg(inked)));
        QVERIFY2(fill_off * 100 < inked * 2, qPrintable(QStringLiteral("%1 of %2 colours off").arg(fill_off).arg(inked)));
    }

    // A drop shadow under an outlined text lies where its own filled path would, under the
    // outline and fill, whether it is made with the outline (whole-pixel steps) or apart.
    void shadow_lies_under_the_outline_data() {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("scale");
        // Steps beyond the outline's reach, so that the shadow shows.
        QTest::newRow("below") << QPointF(0, 7) << 1.0 << 1.0;
        // The outline of 8 reaches 4 past the glyphs, so steps of 6 and 5 leave a strip of shadow
        // visible. Negative offsets test the sides where the shadow starts before the text.
        QTest::newRow("up and left") << QPointF(-6, -5) << 1.0 << 1.0;
        QTest::newRow("device ratio 2") << QPointF(0, 7) << 2.0 << 1.0;
        // 7 x 1.5 = 10.5 device pixels is not a whole step, unlike 7 x 2 = 14 in the row above, so
        // this row covers the shadow made apart.
        QTest::newRow("half-pixel step") << QPointF(0, 7) << 1.0 << 1.5;
    }
    void shadow_lies_under_the_outline() {
        QFETCH(QPointF, offset);
        QFETCH(qreal, dpr);
        QFETCH(qreal, scale);
        const QString text = QStringLiteral("好友 Tessivane");
        QFont font;
        font.setPixelSize(48);
        font.setBold(true);
        const QSizeF logical((QFontMetricsF(font).horizontalAdvance(text) + 60) * scale,
                             (QFontMetricsF(font).height() + 60) * scale);
        TextLook look;
        look.color = FILL;
        look.outline_color = OUTLINE;
        look.outline_size = 8;
        look.shadow_color = QColor(20, 30, 60, 90);
        look.shadow_offset = offset;
        // Dividing by the scale returns to painter units. The margin of 20 on each side holds the
        // shadow's step and the outline's reach, at most 6 + 4 to the left.
        const QRectF rect(QPointF(20, 20), logical / scale - QSizeF(40, 40));

        QImage want = canvas(logical, dpr);
        {
            QPainter p(&want);
            p.scale(scale, scale);
            p.setRenderHint(QPainter::Antialiasing);
            const QFontMetricsF fm(font);
            QPainterPath path;
            path.addText(QPointF(std::round(rect.left()), std::round(rect.top() + fm.ascent())), font, text);
            // The offset is applied in painter units, so the painter's scale multiplies it
            // together with the glyphs.
            p.fillPath(path.translated(offset), look.shadow_color);
            // The text on top comes from the same TextDraw with its shadow made transparent, so
            // outline differences cancel out and only the shadow is tested. Keeping the shadow
            // colour would lay the translucent shadow down twice.
            TextLook bare = look;
            bare.shadow_color = Qt::transparent;
            TextDraw::draw(&p, rect, {text}, font, bare, Qt::AlignLeft | Qt::AlignTop);
        }
        QImage got = canvas(logical, dpr);
        {
            QPainter p(&got);
            p.scale(scale, scale);
            TextDraw::draw(&p, rect, {text}, font, look, Qt::AlignLeft | Qt::AlignTop);
        }
        int inked = 0, worst = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                if (qAlpha(a) || qAlpha(b)) ++inked;
                // Keeps the largest difference in any channel over all pixels. No share of rim
                // pixels is excused here, since both outlines come from the same code.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        QVERIFY(inked > 1000);
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a channel off by %1").arg(worst)));
    }

    // Glyphs below full opacity, as on a screen fading in, are laid on from an opaque picture:
    // the same pixels as drawn straight at that opacity, within rounding, and in the same places.
    void faded_glyphs_match_a_direct_draw_data() {
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QStringList>("lines");
        const QStringList one{QStringLiteral("点登录时连接服务器 Tessivane")};
        const QStringList two{QStringLiteral("账号密码"), QStringLiteral("好友约局 · 一键开桌")};
        // Even this faint, a covered pixel moves red from 40 to about 57 (40 + 0.08 x 215), so a
        // misplaced glyph still exceeds the limit of 3.
        QTest::newRow("first frame of a fade") << 0.08 << 1.0 << 1.0 << one;
        QTest::newRow("half way") << 0.5 << 1.0 << 1.0 << one;
        QTest::newRow("two lines") << 0.5 << 1.0 << 1.0 << two;
        QTest::newRow("device ratio 2") << 0.3 << 2.0 << 1.0 << two;
        QTest::newRow("painter scale 1.5") << 0.3 << 1.0 << 1.5 << one;
    }
    void faded_glyphs_match_a_direct_draw() {
        QFETCH(qreal, opacity);
        QFETCH(qreal, dpr);
        QFETCH(qreal, scale);
        QFETCH(QStringList, lines);
        QFont font;
        font.setPixelSize(20);
        font.setBold(true);
        TextLook look;
        look.color = FILL;
        const QSizeF logical(420 * scale, 120 * scale);
        const QRectF rect(QPointF(10, 10), logical / scale - QSizeF(20, 20));
        // An opaque ground keeps every pixel at alpha 255, which is why the comparison below looks
        // at colours only and can find ink by inequality with the ground.
        const QColor ground(40, 90, 160);
        QImage want = canvas(logical, dpr);
        want.fill(ground);
        {
            QPainter p(&want);
            p.scale(scale, scale);
            p.setOpacity(opacity);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(FILL);
            const QFontMetricsF fm(font);
            // Centres the block of lines: n heights and n - 1 leadings. With a height of 24 and a
            // leading of 2, two lines take 50 of the rect's 100 and start 25 below its top.
            const qreal top = rect.top() + (rect.height() - fm.height() * lines.size() -
                                            fm.leading() * (lines.size() - 1)) / 2;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const qreal x = rect.left() + (rect.width() - fm.horizontalAdvance(lines[i])) / 2;
                // Each line is centred by its own advance, and its baseline is rounded after the
                // line offset is added, so fractions do not build up from line to line.
                p.drawText(QPointF(std::round(x), std::round(top + i * (fm.height() + fm.leading()) + fm.ascent())),
                           lines[i]);
            }
        }
        QImage got = canvas(logical, dpr);
        got.fill(ground);
        {
            QPainter p(&got);
            p.scale(scale, scale);
            p.setOpacity(opacity);
            // Only the glyph layer is drawn, to match the plain drawText calls above. The opacity
            // is set on the painter, not in the look.
            TextDraw::draw(&p, rect, lines, font, look, Qt::AlignCenter, Qt::white, TextDraw::Layer::GLYPHS);
        }
        int inked = 0, worst = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                if (a != ground.rgb()) ++inked;
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // Guards against passing on an almost empty picture, where the worst difference would stay
        // at 0. The bound is lower than for the outlined tests because bare 20 pixel glyphs cover
        // less.
        QVERIFY(inked > 300);
        QVERIFY2(worst <= 3, qPrintable(QStringLiteral("a channel off by %1").arg(worst)));
    }
};

// Fonts and their metrics need an application object, which the main function made here creates
// before any slot runs.
QTEST_MAIN(TextDrawTest)
#include "text_draw_test.moc"
