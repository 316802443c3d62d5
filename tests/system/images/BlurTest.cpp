#include "system/images/Blur.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;

namespace {

// The blur by its definition: each of three boxes a plain mean over the pixels inside it, first
// along the row, then along the column, pixels outside transparent, rounded to the nearest.
QImage boxMean(const QImage& in, int radius, bool alongRows) {
    QImage out(in.size(), in.format());
    const int w = in.width(), h = in.height(), width = 2 * radius + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            long sum[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int sx = alongRows ? x + k : x, sy = alongRows ? y : y + k;
                if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                const QRgb p = reinterpret_cast<const QRgb*>(in.constScanLine(sy))[sx];
                for (int c = 0; c < 4; ++c) sum[c] += (p >> (24 - 8 * c)) & 0xff;
            }
            QRgb q = 0;
            for (int c = 0; c < 4; ++c) q |= QRgb((sum[c] + width / 2) / width) << (24 - 8 * c);
            reinterpret_cast<QRgb*>(out.scanLine(y))[x] = q;
        }
    return out;
}

}  // namespace

// The blur of snapshots, shadows and glows matches its plain definition pixel for pixel, for
// radii from nothing to wider than the image, on images with transparent and opaque parts.
TEST(Blur, MatchesThreeBoxMeansPixelForPixel) {
    QRandomGenerator random(7);
    QImage source(23, 17, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const int a = x < 5 ? 0 : (y < 4 ? 255 : random.bounded(256));
            auto channel = [&] { return a == 0 ? 0 : random.bounded(a + 1); };
            reinterpret_cast<QRgb*>(source.scanLine(y))[x] = qRgba(channel(), channel(), channel(), a);
        }
    for (double sigma : {0.0, 0.6, 1.0, 2.5, 4.0, 9.0}) {
        SCOPED_TRACE(sigma);
        const QImage blurred = images::gaussianBlur(source, sigma);
        const int pad = images::blurPadding(sigma);
        ASSERT_EQ(blurred.size(), source.size() + QSize(2 * pad, 2 * pad));
        // The definition, from the source placed in the same margin.
        QImage expected(blurred.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                reinterpret_cast<QRgb*>(expected.scanLine(y + pad))[x + pad] =
                    reinterpret_cast<const QRgb*>(source.constScanLine(y))[x];
        if (sigma > 0) {
            // The three box widths whose passes approximate the Gaussian.
            const double ideal = std::sqrt(4 * sigma * sigma + 1);
            int lower = static_cast<int>(std::floor(ideal));
            if (lower % 2 == 0) --lower;
            const int small = static_cast<int>(
                std::lround((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4)));
            for (int i = 0; i < 3; ++i) {
                const int radius = ((i < small ? lower : lower + 2) - 1) / 2;
                if (radius <= 0) continue;
                expected = boxMean(boxMean(expected, radius, true), radius, false);
            }
        }
        ASSERT_EQ(blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }
}
