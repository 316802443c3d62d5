#include "PictureFixtures.h"

#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "system/images/PictureHeader.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

PictureHeader headerOf(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(0);
    const PictureHeader header = PictureHeader::read(buffer);
    EXPECT_EQ(buffer.pos(), 0) << "the device is left where it stood";
    return header;
}

}  // namespace

TEST(PictureHeader, TheOrientationTagIsFoundInEitherByteOrder) {
    struct Case {
        QByteArray block;
        std::optional<int> orientation;
    };
    const QByteArray little = exifOrientationBlock(6);
    QByteArray outOfRange = exifOrientationBlock(9);
    QByteArray notShort = little;
    notShort[10] = 4;  // LONG
    const Case cases[] = {
        {little, 6},
        {exifOrientationBlock(8, true), 8},
        {QByteArray("Exif\0\0", 6) + exifOrientationBlock(3), 3},
        {outOfRange, std::nullopt},
        {notShort, std::nullopt},
        {little.left(12), std::nullopt},  // cut inside its entry
        {QByteArray("not exif at all"), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(exifOrientation(c.block), c.orientation) << c.block.toHex().toStdString();
}

TEST(PictureHeader, TellsKindsCanvasesMotionAndTheLayoutsQtGarbles) {
    QImage photo(10, 6, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QByteArray vp8 = webpChunk(webpFile(photo), "VP8 ");
    const QByteArray rgb16 = pngFile(2, 1, 16, 2, {QByteArray(12, '\x10')});
    using Kind = PictureHeader::Kind;
    struct Case {
        const char* name;
        QByteArray bytes;
        Kind kind;
        std::optional<QSize> canvas;
        bool animated = false;
        std::optional<int> orientation = std::nullopt;
        bool deepTransparentColour = false;
    };
    const Case cases[] = {
        {"gif screen", gifFile(16000, 16000, {{}}), Kind::gif, QSize(16000, 16000)},
        {"gif frame beyond its screen", gifFile(2, 2, {{5, 1, 1, 1}}), Kind::gif, QSize(6, 2)},
        {"gif two frames", gifFile(4, 4, {{}, {1, 1, 1, 1}}), Kind::gif, QSize(4, 4), true},
        {"png eXIf", pngFile(2, 1, 16, 2, {QByteArray(12, '\x10')}, {{"eXIf", exifOrientationBlock(6)}}), Kind::png,
         std::nullopt, false, 6},
        {"png eXIf after the data", pngFile(2, 1, 8, 2, {QByteArray(6, '\x10')}, {}, {{"eXIf", exifOrientationBlock(8)}}),
         Kind::png, std::nullopt, false, 8},
        {"png 16-bit RGB", rgb16, Kind::png, std::nullopt},
        {"png 16-bit RGB with tRNS", pngFile(2, 1, 16, 2, {QByteArray(12, '\x10')}, {{"tRNS", QByteArray(6, '\x10')}}),
         Kind::png, std::nullopt, false, std::nullopt, true},
        {"png 8-bit RGB with tRNS", pngFile(2, 1, 8, 2, {QByteArray(6, '\x10')}, {{"tRNS", QByteArray(6, '\x10')}}),
         Kind::png, std::nullopt},
        {"apng", pngFile(2, 1, 8, 2, {QByteArray(6, '\x10')}, {{"acTL", be32(3) + be32(0)}}), Kind::png, std::nullopt,
         true},
        {"apng of one frame", pngFile(2, 1, 8, 2, {QByteArray(6, '\x10')}, {{"acTL", be32(1) + be32(0)}}), Kind::png,
         std::nullopt},
        {"webp with EXIF", extendedWebp(QSize(10, 6), {vp8}, exifOrientationBlock(5)), Kind::webp, std::nullopt, false, 5},
        {"animated webp", extendedWebp(QSize(10, 6), {vp8, vp8}), Kind::webp, std::nullopt, true},
        {"bmp", bmpFile({}, 7, 3, [](int, int) { return 0u; }), Kind::bmp, QSize(7, 3)},
        {"bmp from the top", bmpFile({40, 24, 0, {}, {}, true}, 7, 3, [](int, int) { return 0u; }), Kind::bmp, QSize(7, 3)},
        {"icon", icoFile(16, 24, [](int, int) { return 0u; }, [](int, int) { return false; }), Kind::ico, QSize(16, 16)},
        {"tga by its footer", tgaFile(2, 24, 0, false, 9, 5, [](int, int) { return 0u; }, true), Kind::tga, QSize(9, 5)},
        {"jpeg", QByteArray("\xff\xd8\xff\xe0", 4), Kind::jpeg, std::nullopt},
        {"nothing", QByteArray("hello"), Kind::unknown, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureHeader header = headerOf(c.bytes);
        EXPECT_EQ(header.kind, c.kind);
        EXPECT_EQ(header.canvas, c.canvas);
        EXPECT_EQ(header.animated, c.animated);
        EXPECT_EQ(header.orientation, c.orientation);
        EXPECT_EQ(header.pngDeepTransparentColour, c.deepTransparentColour);
    }
}

TEST(PictureHeader, ATgaWithoutFooterIsKnownByItsName) {
    ScratchDir dir;
    // Type 2 without an ID field begins as a cursor file's directory does.
    const QByteArray tga = tgaFile(2, 24, 0, false, 9, 5, [](int, int) { return 0u; });
    writeAll(dir.file("a.tga"), tga);
    writeAll(dir.file("a.bin"), tga);
    EXPECT_EQ(PictureHeader::readFile(dir.file("a.tga")).kind, PictureHeader::Kind::tga);
    EXPECT_EQ(PictureHeader::readFile(dir.file("a.tga")).canvas, QSize(9, 5));
    EXPECT_NE(PictureHeader::readFile(dir.file("a.bin")).kind, PictureHeader::Kind::tga);
}

TEST(PictureHeader, TiffsWithSeparateDeepPlanesAreTold) {
    ScratchDir dir;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString png = dir.file("a.png");
    ASSERT_TRUE(picture.save(png));
    struct Case {
        QStringList arguments;
        bool separateDeep;
    };
    const Case cases[] = {
        {{"-depth", "16", "-interlace", "plane"}, true},
        {{"-depth", "8", "-interlace", "plane"}, false},
        {{"-depth", "16"}, false},
        {{"-depth", "16", "-interlace", "plane", "-endian", "MSB"}, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString tiff = dir.file(QStringLiteral("%1.tiff").arg(i++));
        runTool("convert", QStringList{png} + c.arguments + QStringList{tiff});
        const PictureHeader header = PictureHeader::readFile(tiff);
        EXPECT_EQ(header.kind, PictureHeader::Kind::tiff) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(header.tiffSeparateDeepPlanes, c.separateDeep) << c.arguments.join(' ').toStdString();
    }
}
