#pragma once

#include <QImage>

// Soft images for painted shadows and blurred backdrops.
namespace Blur {

// Blurs an ARGB32-premultiplied image in place with three box passes, close to a
// gaussian of the given radius in pixels.
void blur(QImage& image, int radius);
// The same for a mask of one channel (Format_Alpha8): a quarter of the work.
void blur_alpha(QImage& mask, int radius);

}  // namespace Blur
