#pragma once

#include <QImage>

// Images with their corners cut round (the hall's banners).
class Rounded {
public:
    // A copy in 8-bit RGBA with the four corners cleared outside arcs of the radius
    // (at most half the shorter side); hard edges. The source is left as it is.
    [[nodiscard]] static QImage image(const QImage& source, int radius);
};
