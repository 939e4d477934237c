#include "stage/blur.h"

#include <algorithm>
#include <vector>

namespace {

// One running-sum box pass along rows (horizontal) or columns, per channel.
void box_pass(QImage& img, int r, bool horizontal) {
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    const int window = 2 * r + 1;
    std::vector<quint32> src(len);
    // One detach up front: scanLine() checks for sharing on every call.
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int line = 0; line < lines; ++line) {
        auto px = [&](int i) -> quint32& {
            return horizontal ? reinterpret_cast<quint32*>(bits + line * stride)[i]
                              : reinterpret_cast<quint32*>(bits + i * stride)[line];
        };
        for (int i = 0; i < len; ++i) src[i] = px(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= len) return;  // outside counts as transparent
            const quint32 v = src[i];
            for (int c = 0; c < 4; ++c) sum[c] += sign * int((v >> (8 * c)) & 0xff);
        };
        for (int i = -r; i <= r; ++i) add(i, 1);
        for (int i = 0; i < len; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c) out |= quint32(std::clamp(sum[c] / window, 0, 255)) << (8 * c);
            px(i) = out;
            add(i - r, -1);
            add(i + r + 1, 1);
        }
    }
}

// The same pass over a one-byte-a-pixel mask.
void box_pass_alpha(QImage& img, int r, bool horizontal) {
    const int lines = horizontal ? img.height() : img.width();
    const int len = horizontal ? img.width() : img.height();
    const int window = 2 * r + 1;
    std::vector<int> src(len);
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int line = 0; line < lines; ++line) {
        uchar* first = horizontal ? bits + line * stride : bits + line;
        const qsizetype step = horizontal ? 1 : stride;
        for (int i = 0; i < len; ++i) src[i] = first[i * step];
        int sum = 0;
        for (int i = 0; i <= std::min(r, len - 1); ++i) sum += src[i];
        for (int i = 0; i < len; ++i) {
            first[i * step] = uchar(std::clamp(sum / window, 0, 255));
            if (i - r >= 0) sum -= src[i - r];
            if (i + r + 1 < len) sum += src[i + r + 1];
        }
    }
}

}  // namespace

namespace Blur {

void blur_alpha(QImage& mask, int radius) {
    if (radius <= 0 || mask.isNull()) return;
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    const int r = std::max(1, radius / 3);
    for (int pass = 0; pass < 3; ++pass) {
        box_pass_alpha(mask, r, true);
        box_pass_alpha(mask, r, false);
    }
}


void blur(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of a third of the reach each approximate a gaussian.
    const int r = std::max(1, radius / 3);
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(image, r, true);
        box_pass(image, r, false);
    }
}

}  // namespace Blur
