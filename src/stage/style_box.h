#pragma once

#include <QColor>
#include <QMargins>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

#include <array>

class QPainter;
class QPainterPath;

// A rounded, anti-aliased rectangle with fill, border, painted shadow and inner
// margins: the look of every panel, key and chip. An EMPTY box paints nothing and
// only contributes its margins.
struct StyleBox {
    enum class Kind { EMPTY, FLAT, LINE };
    enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT };

    Kind kind = Kind::FLAT;
    QColor bg = Qt::transparent;
    bool draw_center = true;
    QColor border_color = Qt::transparent;
    QMargins border;                  // border widths: left, top, right, bottom
    std::array<int, 4> radius{};      // by Corner
    QMarginsF margins;                // inner (content) margins
    QColor shadow_color = Qt::transparent;
    int shadow_size = 0;              // blur reach in px
    QPointF shadow_offset;
    bool anti_aliased = true;
    // LINE only: thickness, and how far the line grows past each end (negative shortens it).
    int line_thickness = 1;
    int line_grow = 0;
    bool line_vertical = false;

    [[nodiscard]] static StyleBox empty(const QMarginsF& margins = {});
    [[nodiscard]] static StyleBox flat(const QColor& bg, int radius, const QMarginsF& margins);
    [[nodiscard]] static StyleBox line(const QColor& color, int thickness, int grow, bool vertical);

    void set_radius(int r) { radius = {r, r, r, r}; }
    void set_border(const QColor& color, int width) {
        border_color = color;
        border = QMargins(width, width, width, width);
    }

    // A corner's radius as drawn: never more than half the shorter side, so 999
    // gives fully rounded ends.
    [[nodiscard]] qreal effective_radius(Corner corner, const QSizeF& size) const;
    [[nodiscard]] QRectF content_rect(const QRectF& rect) const { return rect.marginsRemoved(margins); }
    [[nodiscard]] QSizeF minimum_size() const {
        return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    }
    // How far the painted shadow reaches beyond the rect, for bounding rects.
    [[nodiscard]] QMarginsF paint_overhang() const;

    // tint multiplies every colour (the modulate of the control that paints it).
    void paint(QPainter* painter, const QRectF& rect, const QColor& tint = Qt::white) const;

    // What the blurred shadows kept for reuse may weigh, and weigh now, in KiB.
    static constexpr qsizetype SHADOWS_BUDGET_KIB = 4 * 1024;
    [[nodiscard]] static qsizetype shadows_kept_kib();

    bool operator==(const StyleBox&) const = default;
};

// The outline of a rect with a radius per corner (already clamped).
[[nodiscard]] QPainterPath rounded_path(const QRectF& rect, const std::array<qreal, 4>& radius);
// c with red, green, blue and alpha multiplied by tint's.
[[nodiscard]] QColor tinted(const QColor& c, const QColor& tint);
