#pragma once

#include <QPixmap>
#include <QRect>
#include <QTransform>

#include <optional>

class QPainter;

// Drawing pictures made at device pixel size straight into the device, without the
// painter's transform: a plain blit instead of a smooth transformed one.
namespace DevicePixels {

// How many clockwise quarter turns (0 to 3) the transform makes when it only turns by
// a multiple of 90 degrees, scales and moves; none when it shears, mirrors or turns
// by another angle.
[[nodiscard]] std::optional<int> quarter_turns(const QTransform& t);

// The rectangle of rect (in the painter's coordinates) on the device, in whole pixels:
// its size rounded, and placed on the pixel nearest to its centre.
[[nodiscard]] QRect device_rect(const QPainter* painter, const QRectF& rect);

// Draws pm with its top-left at the device pixel `at`, untransformed.
void blit(QPainter* painter, const QPoint& at, const QPixmap& pm);

// Draws pm, made at the device pixel size of rect, over rect: a blit while the painter
// only scales and moves, else a smooth transformed drawing.
void draw(QPainter* painter, const QRectF& rect, const QPixmap& pm);

}  // namespace DevicePixels
