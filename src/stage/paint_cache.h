#pragma once

#include <QPixmap>
#include <QRectF>
#include <QTransform>

#include <functional>

class QPainter;

// What a control paints, kept as a picture at device pixels and blitted untransformed, so a
// still control costs one blit however much text, outline, shadow and rounding it draws.
// The picture is remade when the control's state key changes, when it is invalidated (text,
// theme, overrides), and when its device transform changes scale or sub-pixel phase, so it
// is the same pixels a direct paint gives. Turned or sheared, it paints directly.
class PaintCache {
public:
    using Draw = std::function<void(QPainter*)>;

    // Paints area (item coordinates, all the drawing reaches) through the cache. state sums up
    // whatever else the picture depends on (size, tint, pressed...); draw paints the control
    // in item coordinates and is called only when the picture must be remade.
    void paint(QPainter* painter, const QRectF& area, size_t state, const Draw& draw);
    void invalidate() {
        _picture = QPixmap();
        _other = QPixmap();
    }

    // Pictures made so far by every cache, for tests and benches.
    [[nodiscard]] static quint64 renders();

private:
    QPixmap _picture;
    QRectF _area;
    size_t _state = 0;
    QTransform _phase;  // the device transform less its whole-pixel translation
    // The same look at the scale or phase painted before, so that a snapshot drawn at another
    // scale between two frames (a dialog's blurred backdrop) does not have the window's made
    // again; dropped with any other change.
    QPixmap _other;
    QTransform _other_phase;
};
