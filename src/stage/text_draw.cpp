#include "stage/text_draw.h"

#include "stage/pool_paint.h"
#include "stage/style_box.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TextDraw {

QStringList lines(const QString& text, const QFont& font, qreal wrap_width) {
    QStringList out;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        if (wrap_width <= 0 || para.isEmpty()) {
            out << para;
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrap_width);
            out << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return out;
}

QSizeF size(const QStringList& lines, const QFont& font, int outline_size) {
    const QFontMetricsF fm(font);
    qreal w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    const qreal h = fm.height() * lines.size() + fm.leading() * std::max<qsizetype>(0, lines.size() - 1);
    return {std::ceil(w + outline_size), std::ceil(h + outline_size)};
}

QSizeF Measure::size(const QString& text, const QFont& font, qreal wrap_width, int outline_size) {
    if (!_size || text != _text || wrap_width != _wrap_width || outline_size != _outline_size || font != _font) {
        _text = text;
        _font = font;
        _wrap_width = wrap_width;
        _outline_size = outline_size;
        _size = TextDraw::size(lines(text, font, wrap_width), font, outline_size);
    }
    return *_size;
}

namespace {

bool outlined(const TextLook& look) {
    return look.outline_size > 0 && look.outline_color.alpha() > 0;
}
bool shadowed(const TextLook& look) {
    return look.shadow_color.alpha() > 0;
}

// The squared distance of every pixel to the nearest one the glyphs cover at least half, exact
// where it is below band²; every other pixel gets (band + 1)² or more. Only so far is asked
// for, so each pixel looks at the few columns within band of it: first the distance down each
// column, then the nearest of those columns across.
std::vector<int> distances(const QImage& cover, int band) {
    const int w = cover.width(), h = cover.height();
    const int cap = band + 1;
    std::vector<int> column(size_t(w) * size_t(h));
    std::vector<int> run(size_t(w), cap);
    for (int y = 0; y < h; ++y) {
        const uchar* c = cover.constScanLine(y);
        int* out = column.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) out[x] = run[size_t(x)] = c[x] >= 128 ? 0 : std::min(run[size_t(x)] + 1, cap);
    }
    std::fill(run.begin(), run.end(), cap);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* c = cover.constScanLine(y);
        int* out = column.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            run[size_t(x)] = c[x] >= 128 ? 0 : std::min(run[size_t(x)] + 1, cap);
            out[x] = std::min(out[x], run[size_t(x)]);
        }
    }
    for (int& v : column) v *= v;
    std::vector<int> dist(column.size(), cap * cap);
    for (int y = 0; y < h; ++y) {
        const int* col = column.data() + size_t(y) * size_t(w);
        int* d = dist.data() + size_t(y) * size_t(w);
        for (int dx = -band; dx <= band; ++dx) {
            const int from = std::max(0, -dx), to = std::min(w, w - dx);
            for (int x = from; x < to; ++x) d[x] = std::min(d[x], col[x + dx] + dx * dx);
        }
    }
    return dist;
}

// A drop shadow moved by whole device pixels: the glyphs' coverage again, under the outline.
struct Shadow {
    QRgb color = 0;
    QPoint offset;
};

// Outline and fill of one line of glyphs in device pixels, with the shadow under them, placed at
// out_box: the glyphs' coverage over box grown by reach through a distance transform. Stroking
// every contour with a wide round pen costs several times more, most of a first paint for a
// large title.
// Draws a picture made in device pixels at device position at, untransformed.
void lay_on(QPainter* painter, QImage& picture, const QPoint& at) {
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    picture.setDevicePixelRatio(dpr);
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(QPointF(at.x() / dpr, at.y() / dpr), picture);
    painter->restore();
}

QImage outlined_image(const QPainterPath& path, const QTransform& t, const QRect& box, const QRect& out_box,
                      QRgb f, QRgb o, qreal reach, const Shadow& shadow) {
    QImage cover(box.size(), QImage::Format_Alpha8);
    cover.fill(0);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(t * QTransform::fromTranslate(-box.x(), -box.y()));
        p.fillPath(path, Qt::black);
    }
    const std::vector<int> dist = distances(cover, int(std::ceil(reach + 1)));
    QImage out(out_box.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(0);
    const int sa = qAlpha(shadow.color);
    if (sa > 0) {
        // Where the shadow's coverage lands in the picture.
        const QPoint at = box.topLeft() + shadow.offset - out_box.topLeft();
        for (int y = 0; y < box.height(); ++y) {
            const uchar* c = cover.constScanLine(y);
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y + at.y())) + at.x();
            for (int x = 0; x < box.width(); ++x) {
                const int a = c[x] * sa / 255;
                row[x] = qRgba(qRed(shadow.color) * a / 255, qGreen(shadow.color) * a / 255,
                               qBlue(shadow.color) * a / 255, a);
            }
        }
    }
    const QPoint at = box.topLeft() - out_box.topLeft();
    const int fa = qAlpha(f), oa = qAlpha(o);
    // The glyph edge lies about half a pixel beyond the centres counted as covered; the outline's
    // own edge is smoothed over one pixel of distance. Distances are whole squares, so the
    // outline's coverage of each is worked out once.
    std::vector<uchar> grown_of(size_t(*std::max_element(dist.begin(), dist.end())) + 1);
    for (size_t sq = 0; sq < grown_of.size(); ++sq)
        grown_of[sq] = uchar(std::lround(std::clamp(reach + 1.0 - std::sqrt(double(sq)), 0.0, 1.0) * 255));
    for (int y = 0; y < box.height(); ++y) {
        const uchar* c = cover.constScanLine(y);
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y + at.y())) + at.x();
        const int* d = dist.data() + size_t(y) * size_t(box.width());
        for (int x = 0; x < box.width(); ++x) {
            const int ga = std::max(int(grown_of[size_t(d[x])]), int(c[x]));
            // Beyond the outline the picture keeps what lies there.
            if (ga == 0) continue;
            // The fill over the outline, both by their coverage, premultiplied, over the shadow.
            const int fc = c[x] * fa / 255, oc = ga * oa / 255 * (255 - fc) / 255;
            const int rest = 255 - fc - oc;
            const QRgb under = row[x];
            const auto ch = [&](int fv, int ov, int uv) { return (fv * fc + ov * oc + uv * rest) / 255; };
            row[x] = qRgba(ch(qRed(f), qRed(o), qRed(under)), ch(qGreen(f), qGreen(o), qGreen(under)),
                           ch(qBlue(f), qBlue(o), qBlue(under)), fc + oc + qAlpha(under) * rest / 255);
        }
    }
    return out;
}

// Draws the outlined line, and the shadow (a colour and an offset) unless it is clear; false
// when it cannot, and nothing was drawn.
bool draw_outlined(QPainter* painter, const QPainterPath& path, const QColor& fill, const QColor& outline,
                   int outline_size, const QColor& shadow_color, QPointF shadow_offset) {
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-6) return false;
    const qreal reach = outline_size / 2.0 * t.m11();
    // A thin pen is cheap to stroke, and there the half pixel of rounding would show.
    if (reach < 2) return false;
    const QRect box = t.mapRect(path.boundingRect()).adjusted(-reach - 2, -reach - 2, reach + 2, reach + 2).toAlignedRect();
    if (box.isEmpty()) return true;
    Shadow shadow;
    if (shadow_color.alpha() > 0) {
        // Only a shift by whole pixels leaves the coverage as it is; else the shadow is its own fill.
        const QPointF step = shadow_offset * t.m11();
        const QPoint whole = step.toPoint();
        if (std::abs(step.x() - whole.x()) < 1e-6 && std::abs(step.y() - whole.y()) < 1e-6)
            shadow = {shadow_color.rgba(), whole};
        else
            painter->fillPath(path.translated(shadow_offset), shadow_color);
    }
    const QRect out_box = qAlpha(shadow.color) > 0 ? box | box.translated(shadow.offset) : box;
    const QRgb f = fill.rgba(), o = outline.rgba();
    QImage out;
    // The whole picture is made on a pool thread, for one wait instead of one for each part of it.
    PoolPaint::run([&] { out = outlined_image(path, t, box, out_box, f, o, reach, shadow); });
    lay_on(painter, out, out_box.topLeft());
    return true;
}

// A line of glyphs at its baseline.
struct Run {
    QPointF base;
    QString text;
};

// Below full opacity the raster engine blends glyphs span by span, a span for each pixel of
// partial coverage, and hands the spans of each glyph to the thread pool and waits: a line costs
// some forty times its opaque draw, and a screen fading in draws every line so. Drawn opaque into
// a picture and laid on at the painter's opacity, the glyphs get the same blend in one blit. False
// when the painter turns or shears, and nothing was drawn.
bool draw_faded(QPainter* painter, const QList<Run>& runs, const QFontMetricsF& fm) {
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return false;
    QRectF ink;
    for (const Run& run : runs) ink |= fm.boundingRect(run.text).translated(run.base);
    // Two pixels for the glyphs' smoothed edges past their ink.
    const QRect box = t.mapRect(ink).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (box.isEmpty()) return true;
    QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(0);
    {
        QPainter p(&picture);
        p.setRenderHints(painter->renderHints());
        p.setFont(painter->font());
        p.setPen(painter->pen());
        p.setTransform(t * QTransform::fromTranslate(-box.x(), -box.y()));
        for (const Run& run : runs) p.drawText(run.base, run.text);
    }
    lay_on(painter, picture, box.topLeft());
    return true;
}

}  // namespace

bool has(const TextLook& look, Layer layer) {
    switch (layer) {
        case Layer::SHAPES:
            return outlined(look) || shadowed(look);
        case Layer::GLYPHS:
            return !outlined(look);
        case Layer::ALL:
            break;
    }
    return true;
}

void draw(QPainter* painter, const QRectF& rect, const QStringList& lines, const QFont& font,
          const TextLook& look, Qt::Alignment align, const QColor& tint, Layer layer) {
    if (!has(look, layer)) return;
    const QFontMetricsF fm(font);
    const qreal line_h = fm.height() + fm.leading();
    const qreal block_h = fm.height() * lines.size() + fm.leading() * std::max<qsizetype>(0, lines.size() - 1);
    qreal y = rect.top();
    if (align & Qt::AlignVCenter) y = rect.top() + (rect.height() - block_h) / 2;
    else if (align & Qt::AlignBottom) y = rect.bottom() - block_h;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(font);
    const bool shapes = layer != Layer::GLYPHS;
    const bool outline = outlined(look);
    const bool shadow = shapes && shadowed(look);
    // Glyphs alone are gathered while faded, to be drawn in one picture.
    const bool gather = layer == Layer::GLYPHS && painter->opacity() < 1;
    QList<Run> runs;
    if (!shapes) painter->setPen(tinted(look.color, tint));
    for (const QString& line : lines) {
        const qreal w = fm.horizontalAdvance(line);
        qreal x = rect.left();
        if (align & Qt::AlignHCenter) x = rect.left() + (rect.width() - w) / 2;
        else if (align & Qt::AlignRight) x = rect.right() - w;
        // Snap the baseline so unoutlined text stays crisp at scale 1.
        const QPointF base(std::round(x), std::round(y + fm.ascent()));
        if (shapes && (outline || shadow)) {
            QPainterPath path;
            path.addText(base, font, line);
            if (outline && draw_outlined(painter, path, tinted(look.color, tint), tinted(look.outline_color, tint),
                                         look.outline_size,
                                         shadow ? tinted(look.shadow_color, tint) : QColor(Qt::transparent),
                                         look.shadow_offset)) {
                y += line_h;
                continue;
            }
            // The path is made here, where the fonts are; only its filling goes to the pool.
            PoolPaint::run(painter, [&] {
                if (shadow)
                    painter->fillPath(path.translated(look.shadow_offset), tinted(look.shadow_color, tint));
                if (outline) {
                    QPen pen(tinted(look.outline_color, tint), look.outline_size, Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin);
                    painter->strokePath(path, pen);
                    painter->fillPath(path, tinted(look.color, tint));
                }
            });
            if (outline) {
                y += line_h;
                continue;
            }
        }
        if (gather) {
            runs.push_back({base, line});
        } else if (layer != Layer::SHAPES) {
            painter->setPen(tinted(look.color, tint));
            painter->drawText(base, line);
        }
        y += line_h;
    }
    if (gather && !runs.isEmpty() && !draw_faded(painter, runs, fm))
        for (const Run& run : runs) painter->drawText(run.base, run.text);
    painter->restore();
}

}  // namespace TextDraw
