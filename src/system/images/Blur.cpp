#include "system/images/Blur.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velto::images {

int blurPadding(double sigma) { return sigma <= 0 ? 0 : static_cast<int>(std::ceil(3 * sigma)); }

namespace {
// Box widths whose three passes approximate a Gaussian of this deviation.
std::array<int, 3> boxesFor(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4);
    const int small = static_cast<int>(std::lround(m));
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) out[static_cast<std::size_t>(i)] = i < small ? lower : upper;
    return out;
}

// The mean of a box from its sum, rounded, for every sum a box of premultiplied bytes can reach:
// a table look-up in place of four divisions a pixel.
std::vector<quint8> meansFor(int width) {
    std::vector<quint8> means(static_cast<std::size_t>(255 * width + 1));
    for (std::size_t sum = 0; sum < means.size(); ++sum)
        means[sum] = static_cast<quint8>((static_cast<int>(sum) + width / 2) / width);
    return means;
}

quint32 pack(const quint8* means, const int* sum) {
    return (quint32(means[sum[0]]) << 24) | (quint32(means[sum[1]]) << 16) | (quint32(means[sum[2]]) << 8) |
           quint32(means[sum[3]]);
}

void add(int* sum, quint32 p) {
    sum[0] += int(p >> 24);
    sum[1] += int((p >> 16) & 0xff);
    sum[2] += int((p >> 8) & 0xff);
    sum[3] += int(p & 0xff);
}

void subtract(int* sum, quint32 p) {
    sum[0] -= int(p >> 24);
    sum[1] -= int((p >> 16) & 0xff);
    sum[2] -= int((p >> 8) & 0xff);
    sum[3] -= int(p & 0xff);
}

// One running-sum box pass along each row, in place: pixels outside are transparent, or with
// `clamp` the row's first and last pixels repeated.
void rowPass(quint32* px, int w, int h, int stride, int radius, const quint8* means, std::vector<quint32>& line,
             bool clamp) {
    line.resize(static_cast<std::size_t>(w));
    const auto at = [&line, w](int i) { return line[static_cast<std::size_t>(std::clamp(i, 0, w - 1))]; };
    for (int y = 0; y < h; ++y) {
        quint32* row = px + static_cast<std::ptrdiff_t>(y) * stride;
        std::copy(row, row + w, line.begin());
        int sum[4] = {0, 0, 0, 0};
        if (clamp) {
            for (int i = -radius; i <= radius; ++i) add(sum, at(i));
            for (int i = 0; i < w; ++i) {
                row[i] = pack(means, sum);
                add(sum, at(i + radius + 1));
                subtract(sum, at(i - radius));
            }
            continue;
        }
        for (int i = 0; i < std::min(radius, w); ++i) add(sum, line[static_cast<std::size_t>(i)]);
        for (int i = 0; i < w; ++i) {
            if (i + radius < w) add(sum, line[static_cast<std::size_t>(i + radius)]);
            row[i] = pack(means, sum);
            if (i - radius >= 0) subtract(sum, line[static_cast<std::size_t>(i - radius)]);
        }
    }
}

// The same along each column, row by row with a running sum per column, so that memory is read
// in order (a column walk misses the cache on every pixel of a wide image).
void columnPass(quint32* px, int w, int h, int stride, int radius, const quint8* means, std::vector<quint32>& copy,
                std::vector<int>& sums, bool clamp) {
    copy.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const quint32* row = px + static_cast<std::ptrdiff_t>(y) * stride;
        std::copy(row, row + w, copy.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    sums.assign(static_cast<std::size_t>(4 * w), 0);
    auto source = [&](int y) { return copy.data() + static_cast<std::ptrdiff_t>(y) * w; };
    const auto addRow = [&](const quint32* from) {
        for (int x = 0; x < w; ++x) add(&sums[static_cast<std::size_t>(4 * x)], from[x]);
    };
    const auto subtractRow = [&](const quint32* from) {
        for (int x = 0; x < w; ++x) subtract(&sums[static_cast<std::size_t>(4 * x)], from[x]);
    };
    const auto write = [&](int y) {
        quint32* row = px + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) row[x] = pack(means, &sums[static_cast<std::size_t>(4 * x)]);
    };
    if (clamp) {
        const auto at = [&](int y) { return source(std::clamp(y, 0, h - 1)); };
        for (int y = -radius; y <= radius; ++y) addRow(at(y));
        for (int y = 0; y < h; ++y) {
            write(y);
            addRow(at(y + radius + 1));
            subtractRow(at(y - radius));
        }
        return;
    }
    for (int y = 0; y < std::min(radius, h); ++y) addRow(source(y));
    for (int y = 0; y < h; ++y) {
        if (y + radius < h) addRow(source(y + radius));
        write(y);
        if (y - radius >= 0) subtractRow(source(y - radius));
    }
}

// The three box passes over `img` in place.
void blurInPlace(QImage& img, double sigma, bool clamp) {
    const int w = img.width(), h = img.height();
    auto* px = reinterpret_cast<quint32*>(img.bits());
    const int stride = static_cast<int>(img.bytesPerLine() / 4);
    std::vector<quint32> line, copy;
    std::vector<int> sums;
    for (int box : boxesFor(sigma)) {
        const int r = (box - 1) / 2;
        if (r <= 0) continue;
        const std::vector<quint8> means = meansFor(2 * r + 1);
        rowPass(px, w, h, stride, r, means.data(), line, clamp);
        columnPass(px, w, h, stride, r, means.data(), copy, sums, clamp);
    }
}
}  // namespace

QImage gaussianBlur(const QImage& source, double sigma) {
    const int pad = blurPadding(sigma);
    QImage img(source.width() + 2 * pad, source.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(1);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        QImage src = source;
        src.setDevicePixelRatio(1);
        p.drawImage(pad, pad, src);
    }
    if (sigma <= 0) {
        img.setDevicePixelRatio(source.devicePixelRatio());
        return img;
    }
    blurInPlace(img, sigma, false);
    img.setDevicePixelRatio(source.devicePixelRatio());
    return img;
}

QImage gaussianBlurClamped(const QImage& source, double sigma) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull() || sigma <= 0) return img;
    blurInPlace(img, sigma, true);
    return img;
}

}  // namespace velto::images
