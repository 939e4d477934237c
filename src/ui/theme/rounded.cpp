#include "ui/theme/rounded.h"

#include <algorithm>
#include <cmath>
#include <cstring>

QImage Rounded::image(const QImage& source, int radius) {
    QImage out = source.convertToFormat(QImage::Format_RGBA8888);
    const int w = out.width(), h = out.height();
    const int r = std::min(radius, std::min(w, h) / 2);
    if (r <= 0) return out;
    for (int y = 0; y < h; ++y) {
        double v;
        if (y < r)
            v = r - y - 0.5;
        else if (y >= h - r)
            v = y - (h - r) + 0.5;  // the mirror of the top band
        else
            continue;
        const double dx = std::sqrt(std::max(0.0, double(r) * r - v * v));
        // The right run mirrors the left one, so both sides lose the same pixels.
        const int left_end = int(std::floor(r - dx));
        const int right_start = w - left_end;
        uchar* row = out.scanLine(y);
        std::memset(row, 0, size_t(left_end) * 4);
        std::memset(row + size_t(right_start) * 4, 0, size_t(w - right_start) * 4);
    }
    return out;
}
