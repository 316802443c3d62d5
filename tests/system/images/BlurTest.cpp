#include "system/images/Blur.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velto;

namespace {

// The blur by its definition: each of three boxes a plain mean over the pixels inside it, first
// along the row, then along the column, pixels outside transparent (with `clamp` the nearest edge
// pixel), rounded to the nearest.
QImage boxMean(const QImage& in, int radius, bool alongRows, bool clamp = false) {
    QImage out(in.size(), in.format());
    const int w = in.width(), h = in.height(), width = 2 * radius + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            long sum[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                int sx = alongRows ? x + k : x, sy = alongRows ? y : y + k;
                if (clamp) sx = std::clamp(sx, 0, w - 1), sy = std::clamp(sy, 0, h - 1);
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

// The box radii whose three passes approximate a Gaussian of `sigma`.
std::vector<int> boxRadii(double sigma) {
    const double ideal = std::sqrt(4 * sigma * sigma + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int small =
        static_cast<int>(std::lround((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4)));
    std::vector<int> radii;
    for (int i = 0; i < 3; ++i) radii.push_back(((i < small ? lower : lower + 2) - 1) / 2);
    return radii;
}

QImage opaqueNoise(QSize size, quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                qRgb(random.bounded(256), random.bounded(256), (x * 11 + y * 3) % 256);
    return image;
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
        if (sigma > 0)
            for (int radius : boxRadii(sigma)) {
                if (radius <= 0) continue;
                expected = boxMean(boxMean(expected, radius, true), radius, false);
            }
        ASSERT_EQ(blurred.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }
}

// The blur of a piece of the screen: the same size, the edge pixels going on beyond the edges (a
// uniform piece stays uniform to its very edge instead of fading), by its definition pixel for
// pixel; and inside, farther than 3 sigma from every edge, what the larger picture's blur gives.
TEST(Blur, ClampedKeepsTheEdgesAndEqualsTheLargerPicturesBlurInside) {
    QImage flat(30, 20, QImage::Format_RGB32);
    flat.fill(qRgb(200, 40, 90));
    const QImage flatBlurred = images::gaussianBlurClamped(flat, 6);
    ASSERT_EQ(flatBlurred.size(), flat.size());
    for (QPoint p : {QPoint(0, 0), QPoint(29, 19), QPoint(15, 0), QPoint(0, 10)})
        EXPECT_EQ(flatBlurred.pixel(p), qRgb(200, 40, 90)) << p.x() << "," << p.y();

    const QImage source = opaqueNoise(QSize(41, 29), 11);
    for (double sigma : {0.0, 1.0, 2.5, 4.0}) {
        SCOPED_TRACE(sigma);
        QImage expected = source;
        for (int radius : sigma > 0 ? boxRadii(sigma) : std::vector<int>{})
            if (radius > 0) expected = boxMean(boxMean(expected, radius, true, true), radius, false, true);
        ASSERT_EQ(images::gaussianBlurClamped(source, sigma), expected);
    }

    const QImage screen = opaqueNoise(QSize(90, 70), 5);
    const double sigma = 3.5;
    const int reach = images::blurPadding(sigma);
    const QRect piece(17, 9, 50, 44);
    const QImage whole = images::gaussianBlur(screen, sigma).copy(piece.translated(reach, reach));
    const QImage cut = images::gaussianBlurClamped(screen.copy(piece), sigma);
    const QRect inside = QRect(QPoint(), piece.size()).adjusted(reach, reach, -reach, -reach);
    EXPECT_EQ(cut.copy(inside), whole.copy(inside));
}
