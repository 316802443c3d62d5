#include "ImageTestSupport.h"

#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ImageProcessor.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velto;
using test::exifTag;
using test::storedImage;

namespace {

ImageJobOptions withFormat(std::optional<ImageFormat> format) {
    ImageJobOptions o;
    o.format = format;
    return o;
}

ImageJobOptions compressing() {
    ImageJobOptions o;
    o.compress = true;
    return o;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A photograph-like picture (smooth gradients and some detail), so that JPEG sizes behave as
// they do for photos.
QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Smooth light with a little sensor noise: PNG cannot squeeze the noise, JPEG ignores it.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 29);
            const double fx = double(x) / w, fy = double(y) / h;
            row[x] = qRgb(int(200 * fx) + noise, int(60 + 150 * fy) + noise, int(120 + 100 * fx * fy) + noise);
        }
    }
    return image;
}

QImage withTransparentLeftHalf(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, image.width() / 2, image.height(), Qt::transparent);
    return image;
}

struct Progress {
    ManualClock clock;
    std::vector<std::pair<std::optional<double>, std::optional<QString>>> reports;
    JobProgress progress{clock, [this](std::optional<double> f, std::optional<QString> d) { reports.emplace_back(f, d); }};
};

class ImageProcessorTest : public ::testing::Test {
protected:
    test::ScratchDir dir;

    QString save(const QString& name, const QImage& image, const char* format = nullptr, int quality = -1) {
        const QString path = dir.file(name);
        EXPECT_TRUE(image.save(path, format, quality)) << name.toStdString();
        return path;
    }
};

}  // namespace

TEST(ImageProcessorSize, TargetSizesFollowTheResizeRule) {
    using O = ImageJobOptions;
    struct Case {
        int w, h;
        O::Resize resize;
        QSize expected;
    };
    const Case cases[] = {
        {4000, 3000, O::NoResize{}, {4000, 3000}},
        {4000, 3000, O::Percent{50}, {2000, 1500}},
        {4000, 3000, O::Percent{0}, {40, 30}},  // below 1 % acts as 1 %
        {4000, 3000, O::Percent{200}, {8000, 6000}},
        {3, 3, O::Percent{50}, {2, 2}},  // 1.5 rounds away from zero
        {10, 10, O::Percent{1}, {1, 1}},  // never below one pixel
        {4000, 3000, O::Fit{1920, 1920, true}, {1920, 1440}},
        {100, 100, O::Fit{300, 200, true}, {200, 200}},  // a smaller picture is enlarged
        {4000, 3000, O::Fit{300, 200, false}, {300, 200}},
        {4000, 3000, O::Fit{0, 0, false}, {1, 1}},
        {0, 0, O::Fit{10, 10, true}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageProcessor::targetSize(c.w, c.h, c.resize), c.expected) << c.w << "x" << c.h;
}

TEST_F(ImageProcessorTest, APortraitPhotoIsTurnedUprightKeepingItsMetadata) {
    // Stored 4000 × 3000 with orientation 6 (shown turned a quarter clockwise); a red block marks
    // the stored top-left corner, which is the shown top-right one.
    QImage stored = photo(4000, 3000);
    QPainter(&stored).fillRect(0, 0, 800, 600, Qt::red);
    const QString source = save("foto.jpg", stored, "jpeg", 92);
    test::runTool("exiftool", {"-q", "-overwrite_original", "-n", "-Orientation=6", "-Make=Câmera", "-Model=X1",
                           "-GPSLatitude=23.55", "-GPSLatitudeRef=S", "-GPSLongitude=46.63", "-GPSLongitudeRef=W",
                           "-DateTimeOriginal=2024:05:06 07:08:09", "-IPTC:Keywords=praia",
                           "-IPTC:City=Santos", source});
    ASSERT_EQ(exifTag(source, "Orientation"), "6");
    EXPECT_EQ(ImageProcessor::pixelSize(source), QSize(3000, 4000));

    ImageJobOptions options = withFormat(ImageFormat::jpeg);
    options.resize = ImageJobOptions::Percent{50};
    auto output = ImageProcessor::process(source, options);
    ASSERT_TRUE(output) << output.error().description().toStdString();
    EXPECT_EQ(output->path, dir.file("foto (otimizada).jpg"));

    const QImage written = storedImage(output->path);
    ASSERT_EQ(written.size(), QSize(1500, 2000));
    const QRgb topRight = written.pixel(1450, 50);
    const QRgb topLeft = written.pixel(50, 50);
    EXPECT_GT(qRed(topRight), 200);
    EXPECT_LT(qGreen(topRight), 60);
    EXPECT_LT(qRed(topLeft), 200);

    EXPECT_EQ(exifTag(output->path, "Orientation"), "1");
    EXPECT_EQ(exifTag(output->path, "Make"), "Câmera");
    EXPECT_EQ(exifTag(output->path, "Model"), "X1");
    EXPECT_EQ(exifTag(output->path, "DateTimeOriginal"), "2024:05:06 07:08:09");
    EXPECT_NEAR(exifTag(output->path, "GPSLatitude").toDouble(), -23.55, 1e-4);  // with its reference, south
    EXPECT_NEAR(exifTag(output->path, "GPSLongitude").toDouble(), -46.63, 1e-4);
    EXPECT_EQ(exifTag(output->path, "IPTC:Keywords"), "praia");
    EXPECT_EQ(exifTag(output->path, "IPTC:City"), "Santos");
    EXPECT_EQ(exifTag(source, "Orientation"), "6") << "the source is never changed";

    // Stripped: only the orientation remains.
    options.stripMetadata = true;
    auto stripped = ImageProcessor::process(source, options);
    ASSERT_TRUE(stripped);
    EXPECT_EQ(stripped->path, dir.file("foto (otimizada) 2.jpg"));
    EXPECT_EQ(storedImage(stripped->path).size(), QSize(1500, 2000));
    EXPECT_EQ(exifTag(stripped->path, "Orientation"), "1");
    for (const char* tag : {"Make", "GPSLatitude", "DateTimeOriginal", "IPTC:Keywords"})
        EXPECT_EQ(exifTag(stripped->path, tag), "") << tag;
}

TEST_F(ImageProcessorTest, OrientationOneKeepsThePictureAsStored) {
    QImage stored = photo(300, 200);
    QPainter(&stored).fillRect(0, 0, 30, 20, Qt::red);
    const QString source = save("foto.png", stored);
    ImageJobOptions options = withFormat(ImageFormat::png);
    options.resize = ImageJobOptions::Fit{150, 150, true};
    auto output = ImageProcessor::process(source, options);
    ASSERT_TRUE(output);
    const QImage written = storedImage(output->path);
    ASSERT_EQ(written.size(), QSize(150, 100));
    EXPECT_EQ(written.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(exifTag(output->path, "Orientation"), "1");
}

TEST_F(ImageProcessorTest, TransparencyBecomesWhiteInJpeg) {
    const QString source = save("foto.png", withTransparentLeftHalf(photo(200, 100)));
    auto output = ImageProcessor::process(source, withFormat(ImageFormat::jpeg));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->path, dir.file("foto.jpg")) << "a conversion into another format only changes the extension";
    const QImage written = storedImage(output->path);
    const QRgb white = written.pixel(20, 50);
    EXPECT_GE(qRed(white), 250);
    EXPECT_GE(qGreen(white), 250);
    EXPECT_GE(qBlue(white), 250);
    EXPECT_FALSE(written.hasAlphaChannel());
}

TEST_F(ImageProcessorTest, CompressionChoosesALossyFormatForLosslessSources) {
    test::ScratchDir opaqueDir, clearDir;
    const QString opaque = opaqueDir.file("foto.png");
    ASSERT_TRUE(photo(400, 300).save(opaque));
    const QString clear = clearDir.file("foto.png");
    ASSERT_TRUE(withTransparentLeftHalf(photo(400, 300)).save(clear));
    EXPECT_FALSE(ImageProcessor::hasTransparency(opaque));
    EXPECT_TRUE(ImageProcessor::hasTransparency(clear));

    auto jpeg = ImageProcessor::process(opaque, compressing());
    ASSERT_TRUE(jpeg) << jpeg.error().description().toStdString();
    EXPECT_EQ(jpeg->path, opaqueDir.file("foto (otimizada).jpg"));
    EXPECT_EQ(QImageReader(jpeg->path).format(), "jpeg");

    auto heic = ImageProcessor::process(clear, compressing());
    ASSERT_TRUE(heic) << heic.error().description().toStdString();
    EXPECT_EQ(heic->path, clearDir.file("foto (otimizada).heic"));
    EXPECT_EQ(test::readAll(heic->path).mid(4, 8), "ftypheic");
    EXPECT_LT(QFileInfo(heic->path).size(), QFileInfo(clear).size());

    // The HEIC reads back with its transparency, upright and at its size.
    EXPECT_EQ(ImageProcessor::pixelSize(heic->path), QSize(400, 300));
    EXPECT_TRUE(ImageProcessor::hasTransparency(heic->path));
    auto back = ImageProcessor::process(heic->path, withFormat(ImageFormat::png));
    ASSERT_TRUE(back);
    const QImage decoded = storedImage(back->path).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(decoded.pixel(50, 150)), 0);
    EXPECT_EQ(qAlpha(decoded.pixel(350, 150)), 255);
}

TEST_F(ImageProcessorTest, AnOutputNotSmallerThanItsSourceIsDropped) {
    // A tiny, already strongly compressed JPEG: re-encoding at full quality only grows it.
    const QString tiny = save("foto.jpg", photo(64, 64), "jpeg", 10);
    ImageJobOptions options = compressing();
    options.quality = 1.0;
    auto single = ImageProcessor::process(tiny, options);
    ASSERT_FALSE(single);
    EXPECT_EQ(single.error().description(),
              "“foto.jpg” já está no menor tamanho nesta qualidade; o original foi mantido.");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"foto.jpg"}) << "nothing is left beside the source";

    // In a batch the file is skipped; only when every file was, the batch fails with the last one.
    const QString big = save("grande.png", photo(800, 600));
    const QString tiny2 = save("outra.jpg", photo(64, 64), "jpeg", 10);
    Progress p;
    auto mixed = ImageProcessor::process(QStringList{tiny, big, tiny2}, options, p.progress);
    ASSERT_TRUE(mixed) << mixed.error().description().toStdString();
    EXPECT_EQ(mixed->paths, QStringList{dir.file("grande (otimizada).jpg")});
    ASSERT_FALSE(p.reports.empty());
    EXPECT_EQ(p.reports.back().first, 1.0);

    auto none = ImageProcessor::process(QStringList{tiny, tiny2}, options, p.progress);
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().is(ImageProcessorError::Kind::notSmaller));
    EXPECT_EQ(none.error().description(),
              "“outra.jpg” já está no menor tamanho nesta qualidade; o original foi mantido.");

    // WebP is kept whatever its size: a strongly compressed WebP re-encoded at full quality grows.
    const QString webpSource = save("pequena.webp", photo(128, 128), "webp", 5);
    ImageJobOptions webp = options;
    webp.format = ImageFormat::webp;
    auto kept = ImageProcessor::process(webpSource, webp);
    ASSERT_TRUE(kept) << kept.error().description().toStdString();
    EXPECT_EQ(kept->path, dir.file("pequena (otimizada).webp"));
    EXPECT_GT(QFileInfo(kept->path).size(), QFileInfo(webpSource).size());
}

TEST_F(ImageProcessorTest, OutputNamesNeverReplaceAFile) {
    const QString jpg = save("foto.jpg", photo(40, 30), "jpeg", 90);
    test::ScratchDir other;
    struct Case {
        ImageJobOptions options;
        QString expected;
    };
    ImageJobOptions keep = withFormat(ImageFormat::jpeg);
    keep.keepName = true;
    ImageJobOptions elsewhere = withFormat(ImageFormat::webp);
    elsewhere.destination = other.path();
    ImageJobOptions percent = withFormat(ImageFormat::jpeg);
    percent.resize = ImageJobOptions::Percent{50};
    const Case cases[] = {
        {percent, dir.file("foto (otimizada).jpg")},
        {percent, dir.file("foto (otimizada) 2.jpg")},  // a second run never replaces the first
        {keep, dir.file("foto 2.jpg")},                  // the source's own name is taken
        {elsewhere, other.file("foto.webp")},
        {withFormat(ImageFormat::png), dir.file("foto.png")},
        {withFormat(std::nullopt), dir.file("foto (otimizada) 3.jpg")},
        {withFormat(ImageFormat::tiff), dir.file("foto.tiff")},
    };
    for (const Case& c : cases) {
        auto output = ImageProcessor::process(jpg, c.options);
        ASSERT_TRUE(output) << output.error().description().toStdString();
        EXPECT_EQ(output->path, c.expected);
        EXPECT_FALSE(QImageReader(output->path).read().isNull()) << c.expected.toStdString();
    }
    EXPECT_EQ(ImageProcessor::pixelSize(other.file("foto.webp")), QSize(40, 30));
}

TEST_F(ImageProcessorTest, ABatchStopsAtTheFirstFailureAndKeepsEarlierOutputs) {
    const QString first = save("a.png", photo(60, 40));
    const QString broken = dir.file("b.png");
    test::writeAll(broken, "not a picture");
    const QString third = save("c.png", photo(60, 40));
    Progress p;
    auto result = ImageProcessor::process(QStringList{first, broken, third}, withFormat(ImageFormat::jpeg), p.progress);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description(), "Não foi possível ler a imagem “b.png”.");
    EXPECT_TRUE(QFileInfo::exists(dir.file("a.jpg")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("c.jpg")));
    ASSERT_FALSE(p.reports.empty());
    EXPECT_EQ(p.reports.front().first, 0.0);
    EXPECT_EQ(p.reports.front().second, "a.png");
}

TEST_F(ImageProcessorTest, ACancelledBatchWritesNothingMore) {
    const QString first = save("a.png", photo(60, 40));
    Progress p;
    p.progress.requestCancel();
    auto result = ImageProcessor::process(QStringList{first}, withFormat(ImageFormat::jpeg), p.progress);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().isCancelled());
    EXPECT_EQ(filesIn(dir.path()), QStringList{"a.png"});

    Progress empty;
    auto none = ImageProcessor::process(QStringList{}, ImageJobOptions{}, empty.progress);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->paths.isEmpty());
    ASSERT_EQ(empty.reports.size(), 1u);
    EXPECT_EQ(empty.reports[0].first, 1.0);
}

TEST_F(ImageProcessorTest, APictureDeclaringTenGigapixelsIsRefusedNotDecoded) {
    const QString bomb = dir.file("bomba.png");
    test::writeAll(bomb, test::pngDeclaring(100000, 100000));
    ASSERT_LT(QFileInfo(bomb).size(), 2000);
    auto result = ImageProcessor::process(bomb, withFormat(ImageFormat::jpeg));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description(), "A imagem “bomba.png” é grande demais para ser convertida em JPG.");
    ImageJobOptions small = withFormat(ImageFormat::webp);
    small.resize = ImageJobOptions::Fit{100, 100, true};
    EXPECT_FALSE(ImageProcessor::process(bomb, small));
    EXPECT_FALSE(ImageProcessor::hasTransparency(bomb));
    EXPECT_EQ(ImageProcessor::pixelSize(bomb), std::nullopt);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"bomba.png"});

    // Just inside the cap, the header alone does not condemn a picture (its data then fails).
    test::writeAll(dir.file("grande.png"), test::pngDeclaring(4000, 3000));
    EXPECT_EQ(ImageProcessor::pixelSize(dir.file("grande.png")), QSize(4000, 3000));
}

TEST_F(ImageProcessorTest, TiffKeepsItsPicturesAndMetadataThroughARewrite) {
    const QString source = save("scan.tif", photo(120, 80), "tiff");
    test::runTool("exiftool", {"-q", "-overwrite_original", "-Make=Scanner", "-Artist=Ana", source});
    ImageJobOptions options = withFormat(ImageFormat::tiff);
    options.resize = ImageJobOptions::Percent{50};
    auto output = ImageProcessor::process(source, options);
    ASSERT_TRUE(output) << output.error().description().toStdString();
    EXPECT_EQ(output->path, dir.file("scan (otimizada).tiff"));
    const QImage written = storedImage(output->path);
    ASSERT_EQ(written.size(), QSize(60, 40));
    EXPECT_NEAR(qRed(written.pixel(59, 0)), 200, 10);
    EXPECT_EQ(exifTag(output->path, "Make"), "Scanner");
    EXPECT_EQ(exifTag(output->path, "Artist"), "Ana");
    EXPECT_EQ(exifTag(output->path, "ImageWidth"), "60");
}

TEST_F(ImageProcessorTest, HeicCarriesTheSourcesExifAndGps) {
    const QString source = save("foto.jpg", photo(320, 240), "jpeg", 95);
    test::runTool("exiftool", {"-q", "-overwrite_original", "-n", "-Make=Câmera", "-GPSLatitude=10.5",
                           "-GPSLatitudeRef=N", source});
    auto heic = ImageProcessor::process(source, withFormat(ImageFormat::heic));
    ASSERT_TRUE(heic);
    EXPECT_EQ(heic->path, dir.file("foto.heic"));
    EXPECT_EQ(exifTag(heic->path, "Make"), "Câmera");
    EXPECT_NEAR(exifTag(heic->path, "GPSLatitude").toDouble(), 10.5, 1e-4);
    EXPECT_EQ(ImageProcessor::pixelSize(heic->path), QSize(320, 240));
}

TEST_F(ImageProcessorTest, HeifExivAndWebPAreMappedOnlyOnceAnImageIsProcessed) {
    const auto mapped = [](const char* library) { return test::readAll("/proc/self/maps").contains(library); };
    if (mapped("libheif")) GTEST_SKIP() << "an earlier test of this process loaded the module";
    EXPECT_FALSE(mapped("libexiv2"));
    EXPECT_FALSE(mapped("libwebp"));
    ASSERT_TRUE(ImageProcessor::process(save("foto.png", photo(20, 20)), withFormat(ImageFormat::jpeg)));
    EXPECT_TRUE(mapped("libheif"));
    EXPECT_TRUE(mapped("libexiv2"));
    EXPECT_TRUE(mapped("libwebp"));
}
