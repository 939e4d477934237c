#pragma once

#include <QImage>

// Soft images for painted shadows and blurred backdrops.
namespace Blur {

// Blurs an ARGB32-premultiplied image in place with three box passes, close to a
// gaussian of the given radius in pixels.
void blur(QImage& image, int radius);
// The same for a mask of one channel (Format_Alpha8): a quarter of the work.
void blur_alpha(QImage& mask, int radius);
// An ARGB32-premultiplied image a factor smaller on each side, every pixel the rounded mean of
// its block; sides that are not a multiple of the factor lose their last pixels.
[[nodiscard]] QImage shrink(const QImage& image, int factor);

}  // namespace Blur
