#pragma once

#include "stage/control.h"
#include "stage/device_pixels.h"

#include <QImage>
#include <QPixmap>

// The drawn dark felt behind the waiting room: deep green, a soft glow in the middle,
// a faint tile pattern and darkened edges. Fills its parent and ignores the mouse.
class FeltBackdrop : public Control {
    Q_OBJECT
public:
    static constexpr int GRADIENT_SIZE = 256;
    static constexpr double PATTERN_ALPHA = 0.07;
    static constexpr const char* PATTERN = "assets/lobby/mahjong_pattern.svg";

    explicit FeltBackdrop(QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The glow: FELT lightened 12 % at the centre, opaque, to FELT fully transparent at the rim.
    [[nodiscard]] static QImage make_glow();
    // The vignette: clear up to 55 % of the radius, then to black at 55 % at the rim.
    [[nodiscard]] static QImage make_vignette();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    // The whole felt at the device pixel size it is shown at, drawn once per size.
    [[nodiscard]] QPixmap draw_felt(const QSizeF& size, const QSize& px) const;

    QImage _glow;
    QImage _vignette;
    DevicePixels::LastTwo<QSize, QPixmap> _drawn;
};
