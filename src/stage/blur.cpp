#include "stage/blur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// floor(sum / window) for every sum a box of that window can hold, as a table: exact, and
// cheaper than a division per channel.
std::vector<uchar> quotients(int window) {
    std::vector<uchar> q(size_t(255 * window + 1));
    for (size_t s = 0; s < q.size(); ++s) q[s] = uchar(std::min<size_t>(255, s / size_t(window)));
    return q;
}

// Every pass below gives out[i] = floor(sum of in[i - r .. i + r] / (2r + 1)), with what lies
// outside the image counted as transparent. Columns are summed a whole row at a time, so that
// memory is read in order.

void box_rows_alpha(QImage& img, int r, const std::vector<uchar>& q) {
    const int w = img.width();
    std::vector<uchar> src(static_cast<size_t>(w));
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int y = 0; y < img.height(); ++y) {
        uchar* row = bits + y * stride;
        std::memcpy(src.data(), row, size_t(w));
        int sum = 0;
        for (int i = 0; i <= std::min(r, w - 1); ++i) sum += src[size_t(i)];
        for (int i = 0; i < w; ++i) {
            row[i] = q[size_t(sum)];
            if (i - r >= 0) sum -= src[size_t(i - r)];
            if (i + r + 1 < w) sum += src[size_t(i + r + 1)];
        }
    }
}

// Sums of `channels` bytes a pixel down each column.
void box_columns(QImage& img, int r, int channels, const std::vector<uchar>& q) {
    const int h = img.height();
    const size_t n = size_t(img.width()) * size_t(channels);
    const qsizetype stride = img.bytesPerLine();
    uchar* bits = img.bits();
    const QImage copy = img.copy();
    const uchar* src = copy.constBits();
    const qsizetype src_stride = copy.bytesPerLine();
    std::vector<int> sum(n, 0);
    for (int y = 0; y <= std::min(r, h - 1); ++y) {
        const uchar* in = src + y * src_stride;
        for (size_t x = 0; x < n; ++x) sum[x] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar* out = bits + y * stride;
        for (size_t x = 0; x < n; ++x) out[x] = q[size_t(sum[x])];
        if (y - r >= 0) {
            const uchar* in = src + (y - r) * src_stride;
            for (size_t x = 0; x < n; ++x) sum[x] -= in[x];
        }
        if (y + r + 1 < h) {
            const uchar* in = src + (y + r + 1) * src_stride;
            for (size_t x = 0; x < n; ++x) sum[x] += in[x];
        }
    }
}

void box_rows_argb(QImage& img, int r, const std::vector<uchar>& q) {
    const int w = img.width();
    std::vector<uchar> src(size_t(w) * 4);
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int y = 0; y < img.height(); ++y) {
        uchar* row = bits + y * stride;
        std::memcpy(src.data(), row, src.size());
        int sum[4] = {0, 0, 0, 0};
        for (int i = 0; i <= std::min(r, w - 1); ++i)
            for (int c = 0; c < 4; ++c) sum[c] += src[size_t(4 * i + c)];
        for (int i = 0; i < w; ++i) {
            for (int c = 0; c < 4; ++c) row[4 * i + c] = q[size_t(sum[c])];
            if (i - r >= 0)
                for (int c = 0; c < 4; ++c) sum[c] -= src[size_t(4 * (i - r) + c)];
            if (i + r + 1 < w)
                for (int c = 0; c < 4; ++c) sum[c] += src[size_t(4 * (i + r + 1) + c)];
        }
    }
}

}  // namespace

namespace Blur {

void blur_alpha(QImage& mask, int radius) {
    if (radius <= 0 || mask.isNull()) return;
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    const int r = std::max(1, radius / 3);
    const auto q = quotients(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        box_rows_alpha(mask, r, q);
        box_columns(mask, r, 1, q);
    }
}

void blur(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of a third of the reach each approximate a gaussian.
    const int r = std::max(1, radius / 3);
    const auto q = quotients(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        box_rows_argb(image, r, q);
        box_columns(image, r, 4, q);
    }
}

}  // namespace Blur
