// art_helper glyphs FAMILY WEIGHT TEXT  -> one JSON object: character -> outline in font units
// art_helper png IN.svg OUT.png SIZE     -> renders IN into a SIZE x SIZE transparent PNG
// art_helper png IN.svg OUT.png W H      -> the same into a W x H one
//
// The tile faces carry their characters as outlines, so they read the same on a device
// without any CJK font.
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

// Pixel size the glyphs are laid out at, so the printed outlines and boxes are in units of 1/100
// em.
constexpr int EM = 100;

// Writes a number with at most two decimals and no needless zeros: 12.50 gives 12.5 and 3.00 gives
// 3. Chopping stops once the point is gone, so 100.00 keeps the zeros of 100. A tiny negative such
// as -0.001 ends as -0 and is turned into 0.
QString num(qreal v) {
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.'))) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString svg_path(const QPainterPath& path) {
    QStringList out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                // QPainterPath has no element for closing a contour, so each later move closes the
                // one before it, and the last is closed after the loop.
                if (i > 0) out << QStringLiteral("Z");
                out << QStringLiteral("M%1 %2").arg(num(e.x), num(e.y));
                break;
            case QPainterPath::LineToElement:
                out << QStringLiteral("L%1 %2").arg(num(e.x), num(e.y));
                break;
            // A cubic curve takes three elements: this one is the first control point, the two
            // data elements after it are the second control point and the end.
            case QPainterPath::CurveToElement: {
                const auto c2 = path.elementAt(i + 1);
                const auto end = path.elementAt(i + 2);
                out << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                           .arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(end.x), num(end.y));
                // Skips the two data elements just used; the loop's own step then moves to the
                // next command.
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    if (!out.isEmpty()) out << QStringLiteral("Z");
    return out.join(u' ');
}

// Gathers all characters before printing, so a missing font or character ends with 1 and leaves
// stdout empty.
int glyphs(const QString& family, int weight, const QString& text) {
    QFont font(family);
    font.setPixelSize(EM);
    font.setWeight(QFont::Weight(weight));
    // Without this Qt would quietly take a missing character from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontInfo info(font);
    // Qt replaces an unknown family with a close match instead of failing, so the family really
    // chosen is compared with the one asked for.
    if (info.family() != family) {
        std::fprintf(stderr, "font %s not found (got %s)\n", qPrintable(family),
                     qPrintable(info.family()));
        return 1;
    }
    const QFontMetricsF metrics(font);
    QJsonObject all;
    // Goes by code points, so a character outside the basic plane stays whole. A repeated
    // character just writes the same key again.
    for (const uint cp : text.toUcs4()) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        if (!metrics.inFontUcs4(cp)) {
            std::fprintf(stderr, "font %s lacks %s\n", qPrintable(family), qPrintable(ch));
            return 1;
        }
        QPainterPath path;
        // The origin lies on the baseline, so what stands above it has negative y, in the path and
        // in the box.
        path.addText(QPointF(0, 0), font, ch);
        const QRectF box = path.boundingRect();
        all.insert(ch, QJsonObject{
                           {"d", svg_path(path)},
                           {"x", box.x()},
                           {"y", box.y()},
                           {"w", box.width()},
                           {"h", box.height()},
                           {"evenodd", path.fillRule() == Qt::OddEvenFill},
                       });
    }
    QTextStream(stdout) << QJsonDocument(all).toJson(QJsonDocument::Compact) << '\n';
    return 0;
}

int png(const QString& in, const QString& out, int w, int h) {
    QSvgRenderer renderer(in);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(in));
        return 1;
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing is stretched to the full rectangle; a W:H unlike the picture's own distorts it.
    renderer.render(&painter, QRectF(0, 0, w, h));
    painter.end();
    if (!image.save(out, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts and text outlines need a QGuiApplication, so it is created before either command runs.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("glyphs"))
        return glyphs(args[2], args[3].toInt(), args[4]);
    if (args.size() == 5 && args[1] == QLatin1String("png"))
        return png(args[2], args[3], args[4].toInt(), args[4].toInt());
    if (args.size() == 6 && args[1] == QLatin1String("png"))
        return png(args[2], args[3], args[4].toInt(), args[5].toInt());
    // Exit code 2 marks a wrong call, 1 a command that failed.
    std::fprintf(stderr, "usage: art_helper glyphs FAMILY WEIGHT TEXT | png IN OUT SIZE [HEIGHT]\n");
    return 2;
}
