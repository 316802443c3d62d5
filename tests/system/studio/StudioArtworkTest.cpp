// The studio's prepared images: colours from hexadecimal text, the preset gradients, the three
// backgrounds (a wallpaper decoded at its capped size and cover-fitted), the pointer and the ring.

#include "system/studio/StudioArtwork.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velto;

namespace {

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }

// Whether two colours differ by at most `tolerance` in every channel.
bool near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

}  // namespace

TEST(StudioArtwork, HexTextsReadAsTheirLowThreeBytesAndAnythingElseIsBlack) {
    struct Case {
        const char16_t* text;
        QRgb expected;
    };
    const Case cases[] = {
        {u"#ff3c78", rgb(255, 60, 120)},
        {u"ff3c78", rgb(255, 60, 120)},
        {u"##ff3c78#", rgb(255, 60, 120)},
        {u"#FF3C78", rgb(255, 60, 120)},
        {u"+ff3c78", rgb(255, 60, 120)},
        {u"", rgb(0, 0, 0)},
        {u"#", rgb(0, 0, 0)},
        {u" #ff3c78", rgb(0, 0, 0)},
        {u"#ff3c78 ", rgb(0, 0, 0)},
        {u"#fff", rgb(0, 15, 255)},
        {u"#ff3c78ff", rgb(60, 120, 255)},
        {u"#ff3c78ff0", rgb(0, 0, 0)},
        {u"-ff3c78", rgb(0, 0, 0)},
        {u"#ff3g78", rgb(0, 0, 0)},
        {u"0x1a2b3c", rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const QColor colour = StudioArtwork::hexColor(c.text);
        EXPECT_EQ(colour.rgba(), c.expected) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(colour.alpha(), 255);
    }
}

TEST(StudioArtwork, GradientsAreChosenByTheIndexModuloEight) {
    EXPECT_EQ(StudioArtwork::gradientColors(0).first.rgb(), rgb(0xff, 0x3c, 0x78));
    EXPECT_EQ(StudioArtwork::gradientColors(0).second.rgb(), rgb(0x1f, 0x6b, 0xff));
    EXPECT_EQ(StudioArtwork::gradientColors(3).first.rgb(), rgb(0xff, 0x51, 0x2f));
    EXPECT_EQ(StudioArtwork::gradientColors(7).second.rgb(), rgb(0x00, 0x72, 0xff));
    for (const auto& [index, same] : {std::pair<std::int64_t, std::int64_t>{8, 0}, {-1, 7}, {-8, 0}, {13, 5},
                                      {std::numeric_limits<std::int64_t>::min(), 0}})
        EXPECT_EQ(StudioArtwork::gradientColors(index), StudioArtwork::gradientColors(same)) << index;
}

TEST(StudioArtwork, GradientAndColourBackgroundsFillTheCanvasOpaque) {
    const QImage gradient = StudioArtwork::background(StudioBackground::gradient(1), QSize(1920, 1080));
    ASSERT_EQ(gradient.size(), QSize(1920, 1080));
    const auto [first, second] = StudioArtwork::gradientColors(1);
    EXPECT_TRUE(near(gradient.pixel(0, 0), first.rgb())) << std::hex << gradient.pixel(0, 0);
    EXPECT_TRUE(near(gradient.pixel(1919, 1079), second.rgb())) << std::hex << gradient.pixel(1919, 1079);
    // Half-way along the diagonal, half of each.
    const QRgb middle = qRgb((first.red() + second.red()) / 2, (first.green() + second.green()) / 2,
                             (first.blue() + second.blue()) / 2);
    EXPECT_TRUE(near(gradient.pixel(960, 540), middle, 4)) << std::hex << gradient.pixel(960, 540);

    const QImage colour = StudioArtwork::background(StudioBackground::color("#1a2b3c"), QSize(64, 48));
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(30, 20)}) EXPECT_EQ(colour.pixel(p), rgb(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(StudioArtwork::background(StudioBackground::color("#1a2b3c "), QSize(8, 8)).pixel(4, 4), rgb(0, 0, 0));
    EXPECT_TRUE(StudioArtwork::background(StudioBackground::gradient(0), QSize(0, 1080)).isNull());
}

TEST(StudioArtwork, AWallpaperIsDecodedAtItsCapThenCoversTheCanvasCentred) {
    test::ScratchDir dir;
    // Three upright bands: red, green, blue.
    QImage wide(4000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::green);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 4000; ++x)
            if (x < 1333) wide.setPixel(x, y, qRgb(255, 0, 0));
            else if (x >= 2667) wide.setPixel(x, y, qRgb(0, 0, 255));
    const QString file = dir.file("Céu largo.png");
    ASSERT_TRUE(wide.save(file));

    const QSize canvas(1920, 1080);
    EXPECT_EQ(StudioArtwork::wallpaperDecodeSide(canvas), 2112);
    EXPECT_EQ(StudioArtwork::decodeWallpaper(file, 2112).size(), QSize(2112, 528));

    // Scaled by 1080 / 528 to cover the height, centred: the canvas shows the picture's middle
    // half, red at the left edge, green in the middle, blue at the right edge, nothing black.
    const QImage made = StudioArtwork::background(StudioBackground::wallpaper(file), canvas);
    ASSERT_EQ(made.size(), canvas);
    for (const int y : {0, 540, 1079}) {
        EXPECT_TRUE(near(made.pixel(2, y), rgb(255, 0, 0), 8)) << y;
        EXPECT_TRUE(near(made.pixel(960, y), rgb(0, 255, 0), 8)) << y;
        EXPECT_TRUE(near(made.pixel(1917, y), rgb(0, 0, 255), 8)) << y;
    }
    // The band edges fall where the cover-fit puts them: picture x 1333 at canvas x ≈ 1333·2112/4000·2.045 − 1200.
    const double s = 1080.0 / 528 * 2112 / 4000;
    const int edge = int(std::lround(1333 * s - (4000 * s - 1920) / 2));
    EXPECT_TRUE(near(made.pixel(edge - 6, 540), rgb(255, 0, 0), 8));
    EXPECT_TRUE(near(made.pixel(edge + 6, 540), rgb(0, 255, 0), 8));
}

TEST(StudioArtwork, AWallpaperThatCannotBeReadGivesBlackWithoutWaiting) {
    test::ScratchDir dir;
    const QString fifo = dir.file("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = dir.file("notes.png");
    test::writeAll(text, "not a picture");
    for (const QString& path : {dir.file("missing.jpg"), fifo, text, dir.path(), QString()}) {
        EXPECT_TRUE(StudioArtwork::decodeWallpaper(path, 2112).isNull()) << path.toStdString();
        const QImage made = StudioArtwork::background(StudioBackground::wallpaper(path), QSize(32, 18));
        ASSERT_EQ(made.size(), QSize(32, 18));
        EXPECT_EQ(made.pixel(16, 9), rgb(0, 0, 0)) << path.toStdString();
    }
}

TEST(StudioArtwork, PointersAndTheRingAreDrawnWhereTheirShapesLie) {
    EXPECT_FALSE(StudioArtwork::cursor(StudioCursorStyle::hidden));
    // The outline's lowest point at the left edge (y down) and half the stroke below it.
    for (const auto& [style, bottom] : {std::pair{StudioCursorStyle::macOS, 204 + 6.5},
                                        std::pair{StudioCursorStyle::rounded, 216 + 9.5}}) {
        const auto image = StudioArtwork::cursor(style);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->size(), QSize(256, 256));
        // White stroke at the tip, black fill inside, nothing in the far corner, a soft shadow below.
        EXPECT_EQ(qAlpha(image->pixel(24, 12)), 255);
        EXPECT_GT(qRed(image->pixel(24, 12)), 240);
        EXPECT_EQ(image->pixel(40, 100), qRgb(0, 0, 0));
        EXPECT_EQ(qAlpha(image->pixel(250, 250)), 0);
        const int below = int(bottom) + 10;
        EXPECT_EQ(qAlpha(image->pixel(24, int(bottom) - 2)), 255);
        EXPECT_GT(qAlpha(image->pixel(24, below)), 0);
        EXPECT_LT(qAlpha(image->pixel(24, below)), 0.35 * 255);
    }
    const auto touch = StudioArtwork::cursor(StudioCursorStyle::touch);
    ASSERT_TRUE(touch);
    // A white ring around a translucent white disc, the disc's own shadow (0.4 of its 0.55)
    // showing through it.
    EXPECT_EQ(qAlpha(touch->pixel(128, 48)), 255);
    const QColor centre = touch->pixelColor(128, 128);
    const double shadow = 0.4 * 0.55;
    EXPECT_NEAR(centre.alphaF(), 0.55 + shadow * 0.45, 0.02);
    EXPECT_NEAR(centre.redF(), 0.55 / (0.55 + shadow * 0.45), 0.02);

    const QImage ring = StudioArtwork::ring();
    ASSERT_EQ(ring.size(), QSize(128, 128));
    EXPECT_EQ(ring.pixel(64, 12), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(ring.pixel(64, 64)), 0);
    // The glow reaches past the stroke.
    EXPECT_GT(qAlpha(ring.pixel(64, 4)), 0);
    EXPECT_LT(qAlpha(ring.pixel(64, 4)), 200);
}
