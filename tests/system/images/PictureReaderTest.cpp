// The bounded reader behind drop and capture thumbnails turns pictures upright and reads TGAs as
// conversion does.

#include "PictureFixtures.h"

#include "support/OddFiles.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/images/PictureHeader.h"
#include "system/images/PictureReader.h"
#include "system/images/RasterReaders.h"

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

// The picture as a true-colour TGA whose image ID field precedes the pixels.
QByteArray tga(bool withFooter) {
    const QImage picture = stored();
    return tgaFile(2, 24, 6, false, 40, 20, [&](int x, int y) { return quint32(picture.pixel(x, y)) & 0xffffffu; },
                   withFooter);
}

bool reddish(QRgb c) { return qRed(c) > 150 && qBlue(c) < 110; }

}  // namespace

TEST(PictureReader, ThumbnailsOfOrientedPicturesStandUprightAndTgasRead) {
    ScratchDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize upright;
        QPoint redCorner;  // where the stored top-left corner shows, in the upright picture
        bool nameless = true;  // the bytes alone tell the kind: a TGA without footer has only its name
    };
    const Case cases[] = {
        {"plain.png", pngWithExif(1), {40, 20}, {2, 2}},
        {"turned6.png", pngWithExif(6), {20, 40}, {17, 2}},
        {"turned3.png", pngWithExif(3), {40, 20}, {37, 17}},
        {"turned8.png", pngWithExif(8), {20, 40}, {2, 37}},
        {"mirrored2.png", pngWithExif(2), {40, 20}, {37, 2}},
        {"turned6.webp", webpWithExif(6, false), {20, 40}, {17, 2}},
        {"turned8-prefixed.webp", webpWithExif(8, true), {20, 40}, {2, 37}},
        {"plain.tga", tga(false), {40, 20}, {2, 2}, false},
        {"footer.tga", tga(true), {40, 20}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(dir.file(c.name), c.bytes);
        const QImage fromFile = PictureReader::readFile(dir.file(c.name), {160, PictureReader::kMaxPixels});
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage fromDevice = PictureReader::read(buffer, {160, PictureReader::kMaxPixels});
        for (const QImage& image : c.nameless ? QList{fromFile, fromDevice} : QList{fromFile}) {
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

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

// Every reader of a picture a user named (drop and capture thumbnails, the editor, the tray's
// tools) meets a named pipe as such: none waits for a writer, none reads a byte of it; and a pipe
// put at the name between a look and the read is never waited on either.
TEST(PictureReader, NoReaderWaitsOnAPipeNamedLikeAPicture) {
    QImage clear(40, 20, QImage::Format_ARGB32);
    clear.fill(qRgba(20, 40, 220, 90));
    const QByteArray png = encoded(stored(), "png");
    const QByteArray bmp = encoded(stored(), "bmp");
    struct Reader {
        const char* name;
        QByteArray picture;
        std::function<bool(const QString&)> reads;  // whether it found the picture
    };
    const std::vector<Reader> readers = {
        {"PictureReader::readFile", png,
         [](const QString& path) { return !PictureReader::readFile(path, {160, PictureReader::kMaxPixels}).isNull(); }},
        {"PictureHeader::readFile", png,
         [](const QString& path) { return PictureHeader::readFile(path).kind == PictureHeader::Kind::png; }},
        {"RasterReaders::readFile", bmp,
         [](const QString& path) {
             return !RasterReaders::readFile(path, PictureHeader::Kind::bmp, ImageProcessor::kMaxPixels).isNull();
         }},
        {"ImageProcessor::pixelSize (png)", png,
         [](const QString& path) { return ImageProcessor::pixelSize(path) == QSize(40, 20); }},
        {"ImageProcessor::pixelSize (bmp)", bmp,
         [](const QString& path) { return ImageProcessor::pixelSize(path) == QSize(40, 20); }},
        {"ImageProcessor::hasTransparency", encoded(clear, "png"),
         [](const QString& path) { return ImageProcessor::hasTransparency(path); }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        ScratchDir dir;
        const QString pipe = dir.file("foto.png");
        makeOddFile(OddFile::pipe, pipe, 0);
        bool found = true;
        EXPECT_TRUE(finishesBeside(pipe, [&] { found = reader.reads(pipe); }));
        EXPECT_FALSE(found);

        SwappedPath swapped(dir.file("retrato.png"), reader.picture);
        int times = 0;
        EXPECT_TRUE(swapped.finishes([&] { times += reader.reads(swapped.path()) ? 1 : 0; }, 60));
        EXPECT_GT(times, 0);
    }
}
