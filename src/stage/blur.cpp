#include "stage/blur.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// floor(sum / window) for every sum a box of that window can hold: as a multiply and a shift
// where that is exact for all of them (it is checked), which the compiler runs many lanes at a
// time, else from a table.
class Quotient {
public:
    explicit Quotient(int window) : _window(window) {
        _mul = (1u << SHIFT) / unsigned(window) + 1;
        for (unsigned s = 0; s <= 255u * unsigned(window) && _exact; ++s)
            _exact = ((s * _mul) >> SHIFT) == s / unsigned(window);
        if (!_exact) {
            _table.resize(size_t(255 * window + 1));
            for (size_t s = 0; s < _table.size(); ++s) _table[s] = uchar(s / size_t(window));
        }
    }
    [[nodiscard]] bool exact() const { return _exact; }
    [[nodiscard]] unsigned mul() const { return _mul; }
    [[nodiscard]] uchar of(unsigned sum) const {
        return _exact ? uchar((sum * _mul) >> SHIFT) : _table[sum];
    }
    static constexpr unsigned SHIFT = 20;  // sums up to 255 x window stay within 32 bits

private:
    int _window;
    unsigned _mul = 0;
    bool _exact = true;
    std::vector<uchar> _table;
};

// Every pass below gives out[i] = floor(sum of in[i - r .. i + r] / (2r + 1)), with what lies
// outside the image counted as transparent. Columns are summed a whole row at a time, so that
// memory is read in order.

// Along one line of `channels` bytes a pixel; the middle, where the window lies wholly inside
// the line, without a test per pixel.
template <int Channels>
void box_line(uchar* line, const uchar* src, int w, int r, const Quotient& q) {
    unsigned sum[Channels] = {};
    for (int i = 0; i <= std::min(r, w - 1); ++i)
        for (int c = 0; c < Channels; ++c) sum[c] += src[Channels * i + c];
    int i = 0;
    const auto edge = [&](int at) {
        for (int c = 0; c < Channels; ++c) line[Channels * at + c] = q.of(sum[c]);
        if (at - r >= 0)
            for (int c = 0; c < Channels; ++c) sum[c] -= src[Channels * (at - r) + c];
        if (at + r + 1 < w)
            for (int c = 0; c < Channels; ++c) sum[c] += src[Channels * (at + r + 1) + c];
    };
    for (; i < std::min(r, w); ++i) edge(i);
    if (q.exact()) {
        const unsigned mul = q.mul();
        for (; i + r + 1 < w; ++i) {
            for (int c = 0; c < Channels; ++c) {
                line[Channels * i + c] = uchar((sum[c] * mul) >> Quotient::SHIFT);
                sum[c] += unsigned(src[Channels * (i + r + 1) + c]) - src[Channels * (i - r) + c];
            }
        }
    }
    for (; i < w; ++i) edge(i);
}

template <int Channels>
void box_rows(QImage& img, int r, const Quotient& q) {
    const int w = img.width();
    std::vector<uchar> src(size_t(w) * Channels);
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int y = 0; y < img.height(); ++y) {
        uchar* row = bits + y * stride;
        std::memcpy(src.data(), row, src.size());
        box_line<Channels>(row, src.data(), w, r, q);
    }
}

// The loops over a row of column sums, in blocks of a fixed length with nothing aliased, which
// the compiler turns into vector code at every optimisation level.
constexpr size_t BLOCK = 16;

void divide_into(uchar* __restrict out, const unsigned* __restrict s, size_t n, unsigned mul) {
    size_t x = 0;
    for (; x + BLOCK <= n; x += BLOCK)
        for (size_t k = 0; k < BLOCK; ++k) out[x + k] = uchar((s[x + k] * mul) >> Quotient::SHIFT);
    for (; x < n; ++x) out[x] = uchar((s[x] * mul) >> Quotient::SHIFT);
}

void slide(unsigned* __restrict s, size_t n, const uchar* __restrict leaving,
           const uchar* __restrict coming) {
    size_t x = 0;
    if (leaving && coming) {
        for (; x + BLOCK <= n; x += BLOCK)
            for (size_t k = 0; k < BLOCK; ++k)
                s[x + k] += unsigned(coming[x + k]) - unsigned(leaving[x + k]);
        for (; x < n; ++x) s[x] += unsigned(coming[x]) - unsigned(leaving[x]);
    } else if (leaving) {
        for (; x < n; ++x) s[x] -= leaving[x];
    } else if (coming) {
        for (; x < n; ++x) s[x] += coming[x];
    }
}

// Sums of `channels` bytes a pixel down each column.
void box_columns(QImage& img, int r, int channels, const Quotient& q) {
    const int h = img.height();
    const size_t n = size_t(img.width()) * size_t(channels);
    const qsizetype stride = img.bytesPerLine();
    uchar* bits = img.bits();
    const QImage copy = img.copy();
    const uchar* src = copy.constBits();
    const qsizetype src_stride = copy.bytesPerLine();
    std::vector<unsigned> sum(n, 0);
    unsigned* s = sum.data();
    for (int y = 0; y <= std::min(r, h - 1); ++y) {
        const uchar* in = src + y * src_stride;
        for (size_t x = 0; x < n; ++x) s[x] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar* out = bits + y * stride;
        if (q.exact())
            divide_into(out, s, n, q.mul());
        else
            for (size_t x = 0; x < n; ++x) out[x] = q.of(s[x]);
        const uchar* leaving = y - r >= 0 ? src + (y - r) * src_stride : nullptr;
        const uchar* coming = y + r + 1 < h ? src + (y + r + 1) * src_stride : nullptr;
        slide(s, n, leaving, coming);
    }
}

}  // namespace

namespace Blur {

void blur_alpha(QImage& mask, int radius) {
    if (radius <= 0 || mask.isNull()) return;
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    const int r = std::max(1, radius / 3);
    const Quotient q(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        box_rows<1>(mask, r, q);
        box_columns(mask, r, 1, q);
    }
}

namespace {

// sums[i] (+)= line[i], in blocks of a fixed length that the compiler runs many lanes at a time.
template <bool First>
void add_line(uint16_t* __restrict sums, const uchar* __restrict line, size_t n) {
    constexpr size_t BLOCK = 64;
    size_t i = 0;
    for (; i + BLOCK <= n; i += BLOCK)
        for (size_t k = 0; k < BLOCK; ++k)
            sums[i + k] = First ? uint16_t(line[i + k]) : uint16_t(sums[i + k] + line[i + k]);
    for (; i < n; ++i) sums[i] = First ? uint16_t(line[i]) : uint16_t(sums[i] + line[i]);
}

// One line of blocks from the sums of its rows: a pixel's four channel sums are added as one
// 64-bit word, each in its own 16 bits, which a block of up to 16 x 16 never overflows.
void shrink_line(uchar* __restrict out, const uint16_t* __restrict sums, int w, int factor,
                 const Quotient& q) {
    const unsigned n = unsigned(factor * factor);
    for (int x = 0; x < w; ++x) {
        uint64_t total = 0;
        for (int dx = 0; dx < factor; ++dx) {
            uint64_t px;
            std::memcpy(&px, sums + (size_t(x) * size_t(factor) + size_t(dx)) * 4, sizeof px);
            total += px;
        }
        for (int c = 0; c < 4; ++c) {
            const unsigned sum = unsigned(total >> (16 * c)) & 0xffffu;
            out[x * 4 + c] = q.of(std::min(sum + n / 2, 255u * n));
        }
    }
}

}  // namespace

QImage shrink(const QImage& image, int factor) {
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    Q_ASSERT(factor >= 1 && factor <= 16);  // a block's sum of one channel fits 16 bits
    const int w = image.width() / factor, h = image.height() / factor;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return out;
    const size_t bytes = size_t(w) * size_t(factor) * 4;
    const Quotient q{factor * factor};
    std::vector<uint16_t> sums(bytes);
    for (int y = 0; y < h; ++y) {
        add_line<true>(sums.data(), image.constScanLine(y * factor), bytes);
        for (int dy = 1; dy < factor; ++dy)
            add_line<false>(sums.data(), image.constScanLine(y * factor + dy), bytes);
        shrink_line(out.scanLine(y), sums.data(), w, factor, q);
    }
    return out;
}

void blur(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of a third of the reach each approximate a gaussian.
    const int r = std::max(1, radius / 3);
    const Quotient q(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        box_rows<4>(image, r, q);
        box_columns(image, r, 4, q);
    }
}

}  // namespace Blur
