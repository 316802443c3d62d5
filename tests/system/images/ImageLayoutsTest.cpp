// Files from the real world whose layouts Qt's readers or writers get wrong, converted by the image
// engine and compared with ImageMagick's decoding of the same file (or, where ImageMagick itself
// reads the format wrong, with the picture the fixture was made of).

#include "ImageTestSupport.h"
#include "PictureFixtures.h"

#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ImageProcessor.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

QList<QByteArray> rowsOf(int height, const std::function<QByteArray(int)>& row) {
    QList<QByteArray> rows;
    for (int y = 0; y < height; ++y) rows << row(y);
    return rows;
}

// Pixels of `bits` each, the first in the high bits.
QByteArray bitsRow(int width, int bits, const std::function<int(int)>& value) {
    QByteArray out;
    int acc = 0, filled = 0;
    for (int x = 0; x < width; ++x) {
        acc = (acc << bits) | value(x);
        filled += bits;
        if (filled == 8) {
            out += char(acc);
            acc = filled = 0;
        }
    }
    if (filled) out += char(acc << (8 - filled));
    return out;
}

QImage pictureOf(int width, int height, const std::function<QRgb(int, int)>& colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colour(x, y));
    return image;
}

ImageJobOptions as(ImageFormat format) {
    ImageJobOptions options;
    options.format = format;
    return options;
}

// A colour that differs from pixel to pixel, with a transparency that does too where asked.
QRgb varied(int x, int y, bool alpha = false) {
    return qRgba((x * 19 + 7) % 256, (y * 37 + 11) % 256, (x * y * 7 + 40) % 256, alpha ? (x * 20 + y * 9 + 10) % 256 : 255);
}

class ImageLayouts : public ::testing::Test {
protected:
    ScratchDir dir;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        writeAll(path, bytes);
        return path;
    }
};

}  // namespace

// A palette or 1-bit picture reaches the TIFF writer as true colour: its transparency and colours
// come out as the PNG writer keeps them.
TEST_F(ImageLayouts, TiffKeepsPalettesAndTransparency) {
    const QByteArray palette4 = QByteArray("\x20\x40\xc0" "\xff\x00\x00" "\x10\xe0\x10" "\xff\xff\xff", 12);
    struct Case {
        const char* name;
        QByteArray png;
    };
    const Case cases[] = {
        // A PNG8 logo as websites serve it: a palette with transparency.
        {"png8-trns.png",
         pngFile(9, 5, 8, 3, rowsOf(5, [](int y) { return bitsRow(9, 8, [y](int x) { return (x + y) % 4; }); }),
                 {{"PLTE", palette4}, {"tRNS", QByteArray("\x00\x80\xff\x40", 4)}})},
        // A 1-bit palette of blue and yellow.
        {"1bit-blue-yellow.png",
         pngFile(16, 4, 1, 3, rowsOf(4, [](int y) { return bitsRow(16, 1, [y](int x) { return (x / 3 + y) % 2; }); }),
                 {{"PLTE", QByteArray("\x22\x66\xff" "\xee\xff\x22", 6)}})},
        // 1-bit grey whose white is transparent.
        {"gray-1-trns.png",
         pngFile(16, 4, 1, 0, rowsOf(4, [](int y) { return bitsRow(16, 1, [y](int x) { return (x + y) % 3 == 0; }); }),
                 {{"tRNS", be16(1)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = write(c.name, c.png);
        auto output = ImageProcessor::process(source, as(ImageFormat::tiff));
        ASSERT_TRUE(output) << output.error().description().toStdString();
        EXPECT_LE(worstDifference(magickPixels(output->path), magickPixels(source)), 1);
    }
}

// Layouts Qt's readers return wrong pixels for: each is read correctly (here: as ImageMagick reads
// it) before it is written.
TEST_F(ImageLayouts, GarbledLayoutsAreReadCorrectly) {
    const auto bits565 = [](QRgb c) { return quint32((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3); };
    const auto bits111110 = [](QRgb c) {
        return quint32(qRed(c) * 2047 / 255) << 21 | quint32(qGreen(c) * 2047 / 255) << 10 | quint32(qBlue(c) * 1023 / 255);
    };
    const auto bgra = [](QRgb c, int alpha) { return quint32(alpha) << 24 | (c & 0xffffffu); };
    BmpLayout bitFields{40, 32, 3, {0xffe00000u, 0x001ffc00u, 0x000003ffu, 0}};
    BmpLayout v5Rgb{124, 32, 0, {0xff0000u, 0xff00u, 0xffu, 0xff000000u}};
    BmpLayout v5Alpha{124, 32, 3, {0xff0000u, 0xff00u, 0xffu, 0xff000000u}};
    BmpLayout fiveSixFive{56, 16, 3, {0xf800u, 0x7e0u, 0x1fu, 0}};

    // A 16-bit RGB PNG where one colour is transparent (every third pixel).
    const auto rgb16 = [](int y) {
        QByteArray row;
        for (int x = 0; x < 16; ++x) {
            const bool clear = (x + y) % 3 == 0;
            row += clear ? be16(0x1234) + be16(0x5678) + be16(0x9abc)
                         : be16(x * 4000) + be16(y * 8000) + be16(0xffff - x * 3000);
        }
        return row;
    };
    // 16-bit sources for the planar TIFFs, made by ImageMagick from these.
    const QString rgbSource = write("plano.png", pngFile(16, 8, 16, 2, rowsOf(8, [](int y) {
                                        QByteArray row;
                                        for (int x = 0; x < 16; ++x)
                                            row += be16(x * 4000 + 17) + be16(y * 8000 + 3) + be16(60000 - x * y * 300);
                                        return row;
                                    })));
    const QString rgbaSource = write("plano-alfa.png", pngFile(16, 8, 16, 6, rowsOf(8, [](int y) {
                                         QByteArray row;
                                         for (int x = 0; x < 16; ++x)
                                             row += be16(x * 4000) + be16(y * 8000) + be16(1000 * x) + be16(65535 - y * 8000);
                                         return row;
                                     })));
    runTool("convert", {rgbSource, "-depth", "16", "-interlace", "plane", "-compress", "none", dir.file("planar16.tiff")});
    runTool("convert", {rgbaSource, "-depth", "16", "-interlace", "plane", "-compress", "lzw", dir.file("planar16a.tiff")});

    struct Case {
        const char* name;
        QByteArray bytes;  // empty: the file is already in the folder
    };
    const Case cases[] = {
        {"tbbn2c16.png", pngFile(16, 8, 16, 2, rowsOf(8, rgb16), {{"tRNS", be16(0x1234) + be16(0x5678) + be16(0x9abc)}})},
        {"planar16.tiff", {}},
        {"planar16a.tiff", {}},
        // Uncompressed and run-length TGAs whose image ID field precedes the pixels.
        {"id.tga", tgaFile(2, 24, 5, false, 11, 6, [](int x, int y) { return quint32(varied(x, y)) & 0xffffffu; })},
        {"id-rle.tga", tgaFile(10, 32, 7, true, 11, 6,
                               [](int x, int y) { return quint32(varied(x / 3, y, true)); })},
        {"id-map.tga", tgaFile(1, 8, 3, false, 11, 6, [](int x, int y) { return quint32((x + 2 * y) % 8); })},
        {"id-footer.tga", tgaFile(2, 32, 4, false, 11, 6, [](int x, int y) { return quint32(varied(x, y, true)); }, true)},
        // Bit fields wider than 8 bits a channel; a version 5 header whose alpha mask Qt reads in
        // plain RGB pixels; real alpha; 5-6-5.
        {"rgb32-111110.bmp", bmpFile(bitFields, 13, 7, [&](int x, int y) { return bits111110(varied(x, y)); })},
        {"v5-rgb-alpha-mask.bmp", bmpFile(v5Rgb, 13, 7, [&](int x, int y) { return bgra(varied(x, y), 0); })},
        {"v5-alpha.bmp", bmpFile(v5Alpha, 13, 7, [&](int x, int y) { return quint32(varied(x, y, true)); })},
        {"rgb16-565.bmp", bmpFile(fiveSixFive, 13, 7, [&](int x, int y) { return bits565(varied(x, y)); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = c.bytes.isEmpty() ? dir.file(c.name) : write(c.name, c.bytes);
        const QImage reference = magickPixels(source);
        ASSERT_FALSE(reference.isNull());
        auto output = ImageProcessor::process(source, as(ImageFormat::png));
        ASSERT_TRUE(output) << output.error().description().toStdString();
        EXPECT_LE(worstDifference(magickPixels(output->path), reference), 2);
    }
}

// Where ImageMagick reads a layout otherwise than the format defines it, the fixture's own picture is
// the reference: an OS/2 2.x palette has 4-byte entries (ImageMagick reads 3), the short OS/2 2.x
// header ends after 16 bytes (ImageMagick reads a compression past it, Qt refuses the file), and a
// bit-field alpha that is 0 everywhere is a writer's "no alpha" (ImageMagick: all transparent).
TEST_F(ImageLayouts, LayoutsReadAsTheFormatDefinesThem) {
    QList<QRgb> palette;
    for (int i = 0; i < 16; ++i) palette << qRgb(i * 16, 255 - i * 16, (i * 53) % 256);
    BmpLayout os2{64, 4, 0, {}, palette};
    BmpLayout os2Short{16, 24};
    BmpLayout os2ShortPalette{16, 4, 0, {}, palette};
    BmpLayout emptyAlpha{108, 32, 3, {0xff0000u, 0xff00u, 0xffu, 0xff000000u}};
    struct Case {
        const char* name;
        QByteArray bytes;
        QImage expected;
    };
    const auto index = [](int x, int y) { return (x + 3 * y) % 16; };
    const Case cases[] = {
        {"os2v2-pal.bmp", bmpFile(os2, 13, 7, [&](int x, int y) { return quint32(index(x, y)); }),
         pictureOf(13, 7, [&](int x, int y) { return palette[index(x, y)]; })},
        {"alpha-zero.bmp", bmpFile(emptyAlpha, 13, 7, [](int x, int y) { return quint32(varied(x, y)) & 0xffffffu; }),
         pictureOf(13, 7, [](int x, int y) { return varied(x, y); })},
        {"os2v2-short.bmp", bmpFile(os2Short, 13, 7, [](int x, int y) { return quint32(varied(x, y)) & 0xffffffu; }),
         pictureOf(13, 7, [](int x, int y) { return varied(x, y); })},
        {"os2v2-short-pal.bmp", bmpFile(os2ShortPalette, 13, 7, [&](int x, int y) { return quint32(index(x, y)); }),
         pictureOf(13, 7, [&](int x, int y) { return palette[index(x, y)]; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto output = ImageProcessor::process(write(c.name, c.bytes), as(ImageFormat::png));
        ASSERT_TRUE(output) << output.error().description().toStdString();
        EXPECT_EQ(worstDifference(storedImage(output->path), c.expected), 0);
    }
}

// A layout no reader here reads correctly is refused with the unreadable text, and nothing is
// written.
TEST_F(ImageLayouts, LayoutsNoReaderReadsAreUnreadable) {
    const auto header = [](int size, int bits, int compression) {
        QByteArray h(size, '\0');
        const auto put = [&](int at, quint32 v, int n) {
            for (int i = 0; i < n; ++i) h[at + i] = char(v >> (8 * i));
        };
        put(0, quint32(size), 4);
        put(4, 8, 4);
        put(8, 8, 4);
        put(12, 1, 2);
        put(14, quint32(bits), 2);
        put(16, quint32(compression), 4);
        return h;
    };
    const QByteArray pixels(8 * 8 * 3, '\x55');
    BmpLayout plain{40, 24};
    const QByteArray whole = bmpFile(plain, 8, 8, [](int x, int y) { return quint32(x * 30 + y); });
    const QByteArray tga = tgaFile(2, 24, 0, false, 8, 8, [](int x, int) { return quint32(x * 30); }, false);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"os2-huffman.bmp", bmpRaw(header(64, 1, 3), QByteArray(8, '\0'), pixels)},  // OS/2 1-D Huffman
        {"os2-rle24.bmp", bmpRaw(header(64, 24, 4), {}, pixels)},
        {"jpeg-inside.bmp", bmpRaw(header(40, 0, 4), {}, pixels)},
        {"cut.bmp", whole.left(whole.size() - 60)},
        {"cut.tga", tga.left(tga.size() - 30)},
        {"huffman.tga", [&] {
             QByteArray t = tga;
             t[2] = char(32);
             return t;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = write(c.name, c.bytes);
        auto output = ImageProcessor::process(source, as(ImageFormat::png));
        ASSERT_FALSE(output);
        EXPECT_EQ(output.error().description(), QStringLiteral("Não foi possível ler a imagem “%1”.").arg(c.name));
        EXPECT_FALSE(QFileInfo::exists(dir.file(QFileInfo(c.name).completeBaseName() + ".png")));
    }
}

// A classic Windows icon keeps its transparency: the AND mask clears what it marks, unless a
// 32-bit icon carries alpha of its own.
TEST_F(ImageLayouts, IconMasksAreApplied) {
    const auto ring = [](int x, int y) { return (x - 8) * (x - 8) + (y - 8) * (y - 8) > 30; };
    const auto colour = [](int x, int y) { return qRgba(x * 15, y * 15, 128, 255); };
    const auto ownAlpha = [](int x, int y) { return qRgba(x * 15, y * 15, 128, x * 16 + 8); };
    const auto noAlpha = [](int x, int y) { return qRgba(x * 15, y * 15, 128, 0); };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::function<int(int, int)> alpha;
    };
    const auto masked = [&](int x, int y) { return ring(x, y) ? 0 : 255; };
    const Case cases[] = {
        {"classic24.ico", icoFile(16, 24, colour, ring), masked},
        {"classic8.ico", icoFile(16, 8, colour, ring), masked},
        {"classic4.ico", icoFile(16, 4, colour, ring), masked},
        {"empty-alpha32.ico", icoFile(16, 32, noAlpha, ring), masked},
        {"alpha32.ico", icoFile(16, 32, ownAlpha, ring), [](int x, int) { return x * 16 + 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto output = ImageProcessor::process(write(c.name, c.bytes), as(ImageFormat::png));
        ASSERT_TRUE(output) << output.error().description().toStdString();
        const QImage written = storedImage(output->path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(written.size(), QSize(16, 16));
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) wrong += qAlpha(written.pixel(x, y)) != c.alpha(x, y);
        EXPECT_EQ(wrong, 0);
        // The colour of a visible pixel is the icon's (the palettes hold that red exactly).
        EXPECT_EQ(qRed(written.pixel(8, 8)), 8 * 15);
    }
}

// A moving picture is converted from its first frame, and the result says so; a still one does not.
TEST_F(ImageLayouts, MovingPicturesAreConvertedFromTheirFirstFrame) {
    QImage red(6, 4, QImage::Format_RGB32), blue(6, 4, QImage::Format_RGB32);
    red.fill(qRgb(220, 20, 20));
    blue.fill(qRgb(20, 20, 220));
    const QByteArray redFrame = webpChunk(webpFile(red), "VP8 ");
    const QByteArray blueFrame = webpChunk(webpFile(blue), "VP8 ");
    const auto plainRows = [](int value) {
        return rowsOf(4, [value](int) { return QByteArray(6 * 3, char(value)); });
    };
    QByteArray redRaw;
    for (int y = 0; y < 4; ++y) redRaw += '\0' + QByteArray(6 * 3, char(200));
    const QByteArray frameControl = be32(6) + be32(4) + be32(0) + be32(0) + be16(1) + be16(10) + QByteArray(2, '\0');
    const QByteArray apng =
        pngFile(6, 4, 8, 2, plainRows(60), {{"acTL", be32(2) + be32(0)}, {"fcTL", be32(0) + frameControl}},
                {{"fcTL", be32(1) + frameControl}, {"fdAT", be32(2) + qCompress(redRaw).mid(4)}});
    struct Case {
        const char* name;
        QByteArray bytes;
        bool moving;
        int red;  // the first frame's red in the middle; -1: not looked at
    };
    const Case cases[] = {
        {"anim.gif", gifFile(4, 4, {{0, 0, 1, 1}, {1, 1, 1, 1}}), true, -1},
        {"still.gif", gifFile(4, 4, {{0, 0, 1, 1}}), false, -1},
        {"anim.png", apng, true, 60},
        {"still.png", pngFile(6, 4, 8, 2, plainRows(60)), false, 60},
        {"anim.webp", extendedWebp(QSize(6, 4), {redFrame, blueFrame}), true, 220},
        {"still.webp", extendedWebp(QSize(6, 4), {blueFrame}), false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto output = ImageProcessor::process(write(c.name, c.bytes), as(ImageFormat::jpeg));
        ASSERT_TRUE(output) << output.error().description().toStdString();
        EXPECT_EQ(output->firstFrameOnly, c.moving);
        if (c.red >= 0) EXPECT_NEAR(qRed(storedImage(output->path).pixel(3, 2)), c.red, 16);
    }

    // A batch counts its moving sources for the result line.
    ManualClock clock;
    JobProgress progress(clock, nullptr);
    auto batch = ImageProcessor::process(QStringList{dir.file("anim.gif"), dir.file("still.png")}, as(ImageFormat::png),
                                         progress);
    ASSERT_TRUE(batch) << batch.error().description().toStdString();
    EXPECT_EQ(batch->paths.size(), 2);
    EXPECT_EQ(batch->firstFrameOnly, 1);
}
