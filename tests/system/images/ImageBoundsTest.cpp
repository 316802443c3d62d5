// Pictures the pixel cap admits but whose conversion would cost far more than their bitmap: refused
// before they cost, or converted in the image helper under its limit, never growing this process.

#include "ImageTestSupport.h"
#include "PictureFixtures.h"

#include "core/persistence/OpenedFile.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/ImageHelperProtocol.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/process/ToolProcess.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace velto;
using namespace velto::test;

namespace {

ImageJobOptions as(std::optional<ImageFormat> format) {
    ImageJobOptions options;
    options.format = format;
    return options;
}

// A baseline JPEG of a few hundred bytes whose frame header declares width × height.
QByteArray jpegDeclaring(int width, int height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(10);
    writer.write(small);
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    bytes.replace(frame + 5, 2, be16(height));
    bytes.replace(frame + 7, 2, be16(width));
    return bytes;
}

// A PNG of width × height transparent black pixels (or, `oneBit`, black pixels of one bit each)
// in a few megabytes: its rows compressed one by one so that the test never holds the picture.
QByteArray zeroPng(int width, int height, bool oneBit = false) {
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    QByteArray row(1 + (oneBit ? (width + 7) / 8 : 4 * width), '\0');
    QByteArray out(1 << 16, Qt::Uninitialized), data;
    for (int y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(row.data());
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header += oneBit ? QByteArray("\x01\x00\x00\x00\x00", 5) : QByteArray("\x08\x06\x00\x00\x00", 5);
    return pngFromChunks({{"IHDR", header}, {"IDAT", data}, {"IEND", {}}});
}
QByteArray zeroPng(int side) { return zeroPng(side, side); }

std::int64_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t(usage.ru_maxrss) * 1024;
}

class ImageBounds : public ::testing::Test {
protected:
    ScratchDir dir;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        writeAll(path, bytes);
        return path;
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

}  // namespace

// The cap reads what a reader will allocate: a GIF's logical screen, not its one-pixel frame.
TEST_F(ImageBounds, AGifIsAsLargeAsItsLogicalScreen) {
    const QString big = write("tela.gif", gifFile(16000, 16000, {{}}));
    ASSERT_EQ(QFileInfo(big).size(), 35);
    EXPECT_EQ(ImageProcessor::pixelSize(big), QSize(16000, 16000));

    const QString beyond = write("alem.gif", gifFile(20000, 20000, {{}}));
    EXPECT_EQ(ImageProcessor::pixelSize(beyond), std::nullopt);
}

// Pictures that read fine but declare more pixels than the cap are refused as too large, in the
// job's format when it names one, before anything is decoded; the helper refuses them alike.
TEST_F(ImageBounds, PicturesBeyondTheCapAreTooLargeNotUnreadable) {
    // 300 megapixels of one bit each: a valid PNG of a few megabytes.
    const QString png = write("panorama.png", zeroPng(20000, 15000, true));
    ASSERT_LT(QFileInfo(png).size(), 8 << 20);
    const QString gif = write("alem.gif", gifFile(20000, 20000, {{}}));
    ImageJobOptions compressing;
    compressing.compress = true;
    struct Case {
        QString source;
        ImageJobOptions options;
        QString text;
    };
    const Case cases[] = {
        {png, as(ImageFormat::heic), "A imagem “panorama.png” é grande demais para ser convertida em HEIC."},
        {png, as(ImageFormat::jpeg), "A imagem “panorama.png” é grande demais para ser convertida em JPG."},
        {png, compressing, "A imagem “panorama.png” é grande demais para ser convertida."},
        {gif, as(ImageFormat::png), "A imagem “alem.gif” é grande demais para ser convertida em PNG."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::int64_t before = peakResidentBytes();
        auto output = ImageProcessor::process(c.source, c.options);
        ASSERT_FALSE(output);
        EXPECT_EQ(output.error().description(), c.text);
        EXPECT_LT(peakResidentBytes() - before, 64 << 20) << "refused before anything was decoded";
    }

    const auto helper = CodecModule::helper(QStringLiteral("image"));
    ASSERT_TRUE(helper);
    auto ran = ToolProcess::run(*helper, QStringList{QStringLiteral("--memory=%1").arg(ImageProcessor::kConversionBytes)} +
                                             ImageHelperProtocol::arguments(png, as(ImageFormat::heic)));
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, ImageHelperProtocol::exitFailed);
    const auto report = ImageHelperProtocol::read(ran->standardOutput);
    ASSERT_TRUE(report.failed);
    EXPECT_EQ(report.failed->description(), "A imagem “panorama.png” é grande demais para ser convertida em HEIC.");
    EXPECT_EQ(files(), (QStringList{"alem.gif", "panorama.png"}));
}

// Conversions whose encoder would hold far more than the picture are refused at once, by name.
TEST_F(ImageBounds, ConversionsTooLargeForTheirEncoderAreRefusedBeforeDecoding) {
    const QString jpeg = write("bomba.jpg", jpegDeclaring(16000, 16000));
    ASSERT_LT(QFileInfo(jpeg).size(), 1000);
    const QString gif = write("tela.gif", gifFile(16000, 16000, {{}}));
    struct Case {
        QString source;
        ImageFormat format;
        QString text;
    };
    const Case cases[] = {
        {jpeg, ImageFormat::heic, "A imagem “bomba.jpg” é grande demais para ser convertida em HEIC."},
        {gif, ImageFormat::heic, "A imagem “tela.gif” é grande demais para ser convertida em HEIC."},
        {jpeg, ImageFormat::webp, "A imagem “bomba.jpg” é grande demais para ser convertida em WEBP."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::int64_t before = peakResidentBytes();
        auto output = ImageProcessor::process(c.source, as(c.format));
        ASSERT_FALSE(output);
        EXPECT_EQ(output.error().description(), c.text);
        EXPECT_LT(peakResidentBytes() - before, 64 << 20) << "refused before anything was decoded";
    }
    EXPECT_EQ(files(), (QStringList{"bomba.jpg", "tela.gif"}));
}

// A 16384² all-zero PNG of a few megabytes, the largest picture the cap admits: compressed (its
// transparency asks for HEIC) it is refused by name; converted to JPEG it is written by the image
// helper, whose peak stays under its limit, while this process never holds the picture.
TEST_F(ImageBounds, TheLargestAdmittedPictureIsConvertedOutsideThisProcess) {
    const QString source = write("zeros.png", zeroPng(16384));
    ASSERT_LT(QFileInfo(source).size(), 8 << 20);
    const std::int64_t before = peakResidentBytes();

    ImageJobOptions compressing;
    compressing.compress = true;
    auto compressed = ImageProcessor::process(source, compressing);
    ASSERT_FALSE(compressed);
    EXPECT_EQ(compressed.error().description(), "A imagem “zeros.png” é grande demais para ser convertida em HEIC.");

    auto jpeg = ImageProcessor::process(source, as(ImageFormat::jpeg));
    ASSERT_TRUE(jpeg) << jpeg.error().description().toStdString();
    EXPECT_EQ(jpeg->path, dir.file("zeros.jpg"));
    EXPECT_EQ(ImageProcessor::pixelSize(jpeg->path), QSize(16384, 16384));
    EXPECT_LT(peakResidentBytes() - before, 256 << 20) << "the picture (1 GiB) was never decoded here";

    EXPECT_EQ(files(), (QStringList{"zeros.jpg", "zeros.png"}));
}

// The helper, started as the engine starts it, reports the peak it reached, which its limit bounds.
TEST_F(ImageBounds, TheHelperReportsItsPeakUnderItsLimit) {
    const auto helper = CodecModule::helper(QStringLiteral("image"));
    ASSERT_TRUE(helper);
    const QString source = write("zeros.png", zeroPng(8192));
    auto ran = ToolProcess::run(*helper, QStringList{QStringLiteral("--memory=%1").arg(ImageProcessor::kConversionBytes)} +
                                             ImageHelperProtocol::arguments(source, as(ImageFormat::jpeg)));
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, ImageHelperProtocol::exitDone);
    const auto report = ImageHelperProtocol::read(ran->standardOutput);
    ASSERT_TRUE(report.done);
    EXPECT_EQ(report.created, dir.file("zeros.jpg"));
    EXPECT_EQ(report.done->path, dir.file("zeros.jpg"));
    ASSERT_TRUE(report.peak);
    EXPECT_GT(*report.peak, std::int64_t(8192) * 8192 * 4) << "it held the whole picture";
    EXPECT_LT(*report.peak, ImageProcessor::kConversionBytes);
}

// A picture its helper cannot hold under its limit is too large, not damaged, and leaves nothing.
TEST_F(ImageBounds, APictureBeyondTheHelpersLimitIsTooLargeNotUnreadable) {
    const auto helper = CodecModule::helper(QStringLiteral("image"));
    ASSERT_TRUE(helper);
    const QString source = write("zeros.png", zeroPng(8192));
    // 200 MiB hold the program but not an 8192² picture (256 MiB).
    auto ran = ToolProcess::run(*helper, QStringList{QStringLiteral("--memory=%1").arg(200 << 20)} +
                                             ImageHelperProtocol::arguments(source, as(ImageFormat::png)));
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, ImageHelperProtocol::exitFailed);
    const auto report = ImageHelperProtocol::read(ran->standardOutput);
    EXPECT_FALSE(report.done);
    ASSERT_TRUE(report.failed);
    EXPECT_EQ(report.failed->description(), "A imagem “zeros.png” é grande demais para ser convertida.");
    EXPECT_EQ(files(), QStringList{"zeros.png"});
}

// The helper reads the picture handed to it open; the source's name only names the output: a pipe
// that took the picture's place by the time the helper runs is never read.
TEST_F(ImageBounds, TheHelperReadsThePictureHandedToItOpen) {
    const auto helper = CodecModule::helper(QStringLiteral("image"));
    ASSERT_TRUE(helper);
    const QString source = dir.file("praia.png");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(source, "PNG"));
    auto opened = OpenedFile::open(source);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(QFile::remove(source));
    ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);

    ToolProcess::Options options;
    options.files = {&*opened};
    auto ran = ToolProcess::run(*helper, ImageHelperProtocol::arguments(source, as(ImageFormat::jpeg), ToolProcess::passedFile(0)),
                                options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, ImageHelperProtocol::exitDone) << ran->standardOutput.toStdString();
    const auto report = ImageHelperProtocol::read(ran->standardOutput);
    ASSERT_TRUE(report.done);
    EXPECT_EQ(report.done->path, dir.file("praia.jpg"));
    EXPECT_EQ(ImageProcessor::pixelSize(dir.file("praia.jpg")), QSize(64, 48));
}
