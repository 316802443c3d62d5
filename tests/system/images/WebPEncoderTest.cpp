#include "system/fileprocessing/WebPEncoder.h"

#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace velto;

namespace {
std::array<int, 4> pixelAt(const WebPEncoder::StraightPixels& p, int x, int y) {
    const auto* px = p.bytes.data() + y * p.stride + 4 * x;
    return {px[0], px[1], px[2], px[3]};
}
}  // namespace

TEST(WebPEncoder, HandsTheLibraryStraightAlphaDividedWithIntegers) {
    // Premultiplied pixels as drawn: (red, green, blue, alpha).
    QImage image(5, 1, QImage::Format_RGBA8888_Premultiplied);
    const uchar drawn[5][4] = {
        {64, 32, 0, 128},    // 64·255/128 = 127.5 → 127; 32 → 63
        {0, 0, 0, 0},        // fully transparent stays 0
        {10, 200, 30, 255},  // opaque: unchanged
        {200, 1, 0, 100},    // not a valid premultiplied value: 510 is held at 255
        {1, 1, 1, 1},        // alpha 1: 255
    };
    std::memcpy(image.scanLine(0), drawn, sizeof drawn);

    auto pixels = WebPEncoder::straightPixels(image);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 5);
    EXPECT_EQ(pixels->height, 1);
    EXPECT_EQ(pixels->stride, 20);
    EXPECT_EQ(pixelAt(*pixels, 0, 0), (std::array{127, 63, 0, 128}));
    EXPECT_EQ(pixelAt(*pixels, 1, 0), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(*pixels, 2, 0), (std::array{10, 200, 30, 255}));
    EXPECT_EQ(pixelAt(*pixels, 3, 0), (std::array{255, 2, 0, 100}));
    EXPECT_EQ(pixelAt(*pixels, 4, 0), (std::array{255, 255, 255, 1}));
}

TEST(WebPEncoder, AnOpaqueImageReachesTheLibraryUnchangedInRedGreenBlueOrder) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(12, 34, 56));
    auto pixels = WebPEncoder::straightPixels(image);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixelAt(*pixels, 0, 0), (std::array{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*pixels, 1, 0), (std::array{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(*pixels, 0, 1), (std::array{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*pixels, 1, 1), (std::array{12, 34, 56, 255}));
}

TEST(WebPEncoder, QualityIsClampedAndScaledToAHundred) {
    const std::pair<double, float> cases[] = {{1.5, 100}, {-0.2, 0}, {0.8, 80}, {0, 0}, {1, 100}, {NAN, 0}};
    for (const auto& [quality, factor] : cases) EXPECT_FLOAT_EQ(WebPEncoder::qualityFactor(quality), factor) << quality;
}

TEST(WebPEncoder, EncodesALossyFileThatDecodesToTheSamePicture) {
    ASSERT_TRUE(WebPEncoder::isAvailable());
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x) image.setPixel(x, y, qRgba(200 + (x * 7 + y * 13) % 50, 40, 40, 255));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgba(0, 0, 0, 0));

    auto small = WebPEncoder::encode(image, 0.1);
    auto large = WebPEncoder::encode(image, 1.0);
    ASSERT_TRUE(small && large);
    EXPECT_TRUE(small->startsWith("RIFF"));
    EXPECT_EQ(small->mid(8, 4), "WEBP");
    EXPECT_FALSE(small->contains("VP8L")) << "lossy, never lossless";
    EXPECT_FALSE(small->contains("EXIF"));
    EXPECT_LE(small->size(), large->size());

    QBuffer buffer(&*large);
    QImageReader reader(&buffer, "webp");
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), QSize(64, 48));
    EXPECT_EQ(qAlpha(decoded.pixel(5, 5)), 0);
    const QRgb opaque = decoded.pixel(50, 20);
    EXPECT_EQ(qAlpha(opaque), 255);
    EXPECT_NEAR(qRed(opaque), 200 + (50 * 7 + 20 * 13) % 50, 12);
    EXPECT_NEAR(qGreen(opaque), 40, 8);
}

TEST(WebPEncoder, ANullImageFails) {
    EXPECT_EQ(WebPEncoder::encode(QImage(), 0.8), std::unexpected(WebPEncodeError::failed));
}

TEST(WebPEncoder, AnOpaquePictureEncodesTheSameWhateverItsLayout) {
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    auto direct = WebPEncoder::encode(image, 0.8);
    auto viaBuffer = WebPEncoder::encode(image.convertToFormat(QImage::Format_RGB888), 0.8);
    auto viaAlpha = WebPEncoder::encode(image.convertToFormat(QImage::Format_ARGB32), 0.8);
    ASSERT_TRUE(direct && viaBuffer && viaAlpha);
    EXPECT_EQ(*direct, *viaBuffer);
    EXPECT_EQ(*direct, *viaAlpha);
    EXPECT_FALSE(direct->contains("ALPH"));
}

// Large pictures are imported in bands on several threads: the file must still be the one cwebp
// writes at the same quality, byte for byte, for heights and widths that do not fall on the bands'
// edges, from either byte order the encoder takes.
TEST(WebPEncoder, AnOpaquePictureIsTheFileCwebpWrites) {
    test::ScratchDir dir;
    const QSize sizes[] = {{641, 129}, {640, 128}, {97, 1001}, {1203, 771}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb((x * 255) / size.width(), (y * 7 + x) % 256, (x * y / 5 + (x ^ y)) % 256));
        const QString png = dir.file("picture.png");
        const QString theirs = dir.file("cwebp.webp");
        ASSERT_TRUE(image.save(png, "PNG"));
        test::runTool("cwebp", {"-quiet", "-q", "80", png, "-o", theirs});
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray expected = file.readAll();
        ASSERT_FALSE(expected.isEmpty());
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
            auto ours = WebPEncoder::encode(image.convertToFormat(format), 0.8);
            ASSERT_TRUE(ours);
            EXPECT_TRUE(*ours == expected) << "format " << int(format);
        }
    }
}
