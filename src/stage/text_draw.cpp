#include "stage/text_draw.h"

#include "stage/style_box.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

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

namespace {

bool outlined(const TextLook& look) {
    return look.outline_size > 0 && look.outline_color.alpha() > 0;
}
bool shadowed(const TextLook& look) {
    return look.shadow_color.alpha() > 0;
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
            if (shadow) painter->fillPath(path.translated(look.shadow_offset), tinted(look.shadow_color, tint));
            if (outline) {
                QPen pen(tinted(look.outline_color, tint), look.outline_size, Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin);
                painter->strokePath(path, pen);
                painter->fillPath(path, tinted(look.color, tint));
                y += line_h;
                continue;
            }
        }
        if (layer != Layer::SHAPES) {
            painter->setPen(tinted(look.color, tint));
            painter->drawText(base, line);
        }
        y += line_h;
    }
    painter->restore();
}

}  // namespace TextDraw
