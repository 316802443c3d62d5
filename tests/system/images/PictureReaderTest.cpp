// The bounded reader behind drop and capture thumbnails turns pictures upright as conversion does.

#include "PictureFixtures.h"

#include "support/TestEnvironment.h"
#include "system/images/PictureReader.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// 40 × 20 as stored, its stored top-left corner red and the rest blue.
QImage stored() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(20, 40, 220));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) image.setPixel(x, y, qRgb(230, 20, 20));
    return image;
}

QByteArray pngWithExif(int orientation) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    stored().save(&buffer, "png");
    QList<PngChunk> chunks = pngChunks(png);
    chunks.insert(1, {"eXIf", exifOrientationBlock(orientation)});
    return pngFromChunks(chunks);
}

QByteArray webpWithExif(int orientation, bool prefixed) {
    const QByteArray exif = (prefixed ? QByteArray("Exif\0\0", 6) : QByteArray()) + exifOrientationBlock(orientation);
    return extendedWebp(QSize(40, 20), {webpChunk(webpFile(stored()), "VP8 ")}, exif);
}

bool reddish(QRgb c) { return qRed(c) > 150 && qBlue(c) < 110; }

}  // namespace

TEST(PictureReader, ThumbnailsOfOrientedPngAndWebPStandUpright) {
    ScratchDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize upright;
        QPoint redCorner;  // where the stored top-left corner shows, in the upright picture
    };
    const Case cases[] = {
        {"plain.png", pngWithExif(1), {40, 20}, {2, 2}},
        {"turned6.png", pngWithExif(6), {20, 40}, {17, 2}},
        {"turned3.png", pngWithExif(3), {40, 20}, {37, 17}},
        {"turned8.png", pngWithExif(8), {20, 40}, {2, 37}},
        {"mirrored2.png", pngWithExif(2), {40, 20}, {37, 2}},
        {"turned6.webp", webpWithExif(6, false), {20, 40}, {17, 2}},
        {"turned8-prefixed.webp", webpWithExif(8, true), {20, 40}, {2, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(dir.file(c.name), c.bytes);
        const QImage fromFile = PictureReader::readFile(dir.file(c.name), {160, PictureReader::kMaxPixels});
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage fromDevice = PictureReader::read(buffer, {160, PictureReader::kMaxPixels});
        for (const QImage& image : {fromFile, fromDevice}) {
            ASSERT_EQ(image.size(), c.upright);
            EXPECT_TRUE(reddish(image.pixel(c.redCorner)));
            // The opposite corner is blue.
            EXPECT_FALSE(reddish(image.pixel(c.upright.width() - 1 - c.redCorner.x(), c.upright.height() - 1 - c.redCorner.y())));
        }
    }
}

TEST(PictureReader, AGifIsRefusedByItsLogicalScreen) {
    ScratchDir dir;
    // 35 bytes whose one-pixel frame lies on a 7000² screen, which the reader would allocate (196 MB,
    // within Qt's allocation limit) for a thumbnail whose caller admits 16 megapixels.
    writeAll(dir.file("tela.gif"), gifFile(7000, 7000, {{}}));
    EXPECT_TRUE(PictureReader::readFile(dir.file("tela.gif"), {160, 4000 * 4000}).isNull());
    writeAll(dir.file("pequena.gif"), gifFile(40, 30, {{}}));
    EXPECT_EQ(PictureReader::readFile(dir.file("pequena.gif"), {160, 4000 * 4000}).size(), QSize(40, 30));
}
