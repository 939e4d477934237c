#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// How a text is drawn: fill, outline (a stroke of the given width centred on the
// glyph edges) and a drop shadow.
struct TextLook {
    QColor color;
    QColor outline_color = Qt::transparent;
    int outline_size = 0;
    QColor shadow_color = Qt::transparent;
    QPointF shadow_offset{1, 1};
};

namespace TextDraw {

// What of a text to draw. Outlines, outlined fills and shadows are filled paths and may be
// kept in a picture; plain fills are glyphs, blended with the window's own pixels under them
// (their edges come out different over a see-through picture), so they are drawn each time.
enum class Layer { ALL, SHAPES, GLYPHS };

// The text broken into lines at line feeds and, when wrap_width > 0, where it no
// longer fits (Chinese breaks between any two characters).
[[nodiscard]] QStringList lines(const QString& text, const QFont& font, qreal wrap_width = 0);
// The size the lines need, with room for the outline on every side.
[[nodiscard]] QSizeF size(const QStringList& lines, const QFont& font, int outline_size);
// Draws the lines inside rect with the given alignment; tint multiplies the colours.
void draw(QPainter* painter, const QRectF& rect, const QStringList& lines, const QFont& font,
          const TextLook& look, Qt::Alignment align, const QColor& tint = Qt::white,
          Layer layer = Layer::ALL);
// Whether the look has a part of the given layer at all.
[[nodiscard]] bool has(const TextLook& look, Layer layer);

// size() of the text's lines(), kept with what it was measured from: layouts ask a control's
// size again and again, and each asking would shape the text anew.
class Measure {
public:
    [[nodiscard]] QSizeF size(const QString& text, const QFont& font, qreal wrap_width, int outline_size);

private:
    QString _text;
    QFont _font;
    qreal _wrap_width = 0;
    int _outline_size = 0;
    std::optional<QSizeF> _size;
};

}  // namespace TextDraw
