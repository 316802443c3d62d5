#include "PdfTestFiles.h"

#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "support/ProcessLimits.h"
#include "support/SwappedPath.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "system/process/HelperLimits.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImageWriter>

using namespace velto;
using namespace velto::test;

namespace {

class PDFProcessorTest : public ::testing::Test {
protected:
    ScratchDir dir;
    ManualClock clock;
    std::vector<std::pair<std::optional<double>, std::optional<QString>>> reports;
    JobProgress progress{clock, [this](std::optional<double> f, std::optional<QString> d) {
                             reports.push_back({f, d});
                             clock.advance(1);  // every report passes the throttle
                         }};

    QString file(const QString& name) const { return dir.file(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }

    // A PDF whose pages are told apart by their widths: 500 + the page number.
    QString numbered(const QString& name, int pages, int firstWidth = 501) {
        const QString path = file(name);
        QStringList texts;
        for (int i = 0; i < pages; ++i) texts << QStringLiteral("página %1").arg(i + 1);
        // QPdfWriter keeps one page size per document: join single-page files with qpdf.
        QStringList parts;
        for (int i = 0; i < pages; ++i) {
            const QString part = file(QStringLiteral(".part-%1-%2.pdf").arg(name).arg(i));
            writeTextPdf(part, {texts[i]}, QSizeF(firstWidth + i, 700));
            parts << part;
        }
        qpdf(QStringList{QStringLiteral("--empty"), QStringLiteral("--pages")} + parts +
                          QStringList{QStringLiteral("--"), path});
        for (const QString& part : parts) QFile::remove(part);
        return path;
    }
    static QList<int> widths(const QString& path) {
        QList<int> w;
        for (QSizeF box : mediaBoxes(path)) w << int(box.width());
        return w;
    }
};

TEST_F(PDFProcessorTest, OpenRefusesLockedAndUnreadableFilesWhileInfoReportsTheLockedOne) {
    const QString plain = file("aberto.pdf");
    writeTextPdf(plain, {"um"}, QSizeF(595, 842), "Relatório anual");
    const QString locked = file("contrato.pdf");
    qpdf({"--encrypt", "segredo", "dono", "256", "--", plain, locked});
    const QString ownerOnly = file("restrito.pdf");
    qpdf({"--encrypt", "", "dono", "256", "--", plain, ownerOnly});
    const QString text = file("notas.pdf");
    writeAll(text, "isto não é um PDF\n");

    auto refused = PDFProcessor::open(locked);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), QStringLiteral("“contrato.pdf” está protegido por senha."));
    EXPECT_EQ(PDFProcessor::open(text).error().description(), QStringLiteral("Não foi possível abrir “notas.pdf” como PDF."));
    // Encrypted without a user password: it opens.
    auto restricted = PDFProcessor::open(ownerOnly);
    ASSERT_TRUE(restricted);
    EXPECT_EQ(restricted->pageCount(), 1);

    const auto lockedInfo = PDFProcessor::info(locked);
    ASSERT_TRUE(lockedInfo);
    EXPECT_TRUE(lockedInfo->isLocked);
    EXPECT_TRUE(lockedInfo->isEncrypted);
    EXPECT_EQ(lockedInfo->fileSize, QFileInfo(locked).size());
    EXPECT_FALSE(PDFProcessor::info(text));

    const auto facts = PDFProcessor::info(plain);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->pageCount, 1);
    EXPECT_EQ(facts->title, QStringLiteral("Relatório anual"));
    EXPECT_EQ(facts->author, std::nullopt);
    EXPECT_EQ(facts->version, QStringLiteral("1.4"));
    EXPECT_FALSE(facts->isEncrypted);
    EXPECT_FALSE(facts->isLocked);
    ASSERT_TRUE(facts->pageSize);
    EXPECT_NEAR(facts->pageSize->width(), 595, 1);
    EXPECT_NEAR(facts->pageSize->height(), 842, 1);
}

// The tray's forms ask for a PDF's pages on the main thread: a pipe put at its name between the
// look and the read must not hold them, and what is read is the document that was judged.
TEST_F(PDFProcessorTest, OpenAndInfoNeverWaitOnAPipeSwappedInForThePdf) {
    writeTextPdf(file("modelo.pdf"), {"um", "dois"});
    SwappedPath swapped(file("relatório.pdf"), readAll(file("modelo.pdf")));
    int opened = 0, told = 0;
    EXPECT_TRUE(swapped.finishes(
        [&] {
            if (const auto document = PDFProcessor::open(swapped.path())) opened += document->pageCount() == 2;
            if (const auto facts = PDFProcessor::info(swapped.path())) told += facts->pageCount == 2;
        },
        150));
    EXPECT_GT(opened, 0);
    EXPECT_GT(told, 0);
}

TEST_F(PDFProcessorTest, MergeKeepsEachSourcesPagesInOrderAndNeverReplacesAnOutput) {
    const QString a = numbered("a.pdf", 2, 501);
    const QString b = numbered("b.pdf", 3, 601);
    auto merged = PDFProcessor::merge({a, b}, std::nullopt, progress);
    ASSERT_TRUE(merged) << merged.error().description().toStdString();
    EXPECT_EQ(*merged, file("a (combinado).pdf"));
    EXPECT_EQ(widths(*merged), (QList<int>{501, 502, 601, 602, 603}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].first, 0.5);
    EXPECT_EQ(reports[1].second, QStringLiteral("b.pdf"));

    auto again = PDFProcessor::merge({a, b}, std::nullopt, progress);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, file("a (combinado) 2.pdf"));
    EXPECT_EQ(widths(*merged).size(), 5);

    // Into another folder.
    QDir(dir.path()).mkdir("saída");
    auto elsewhere = PDFProcessor::merge({b, a}, file("saída"), progress);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(*elsewhere, file("saída/b (combinado).pdf"));
}

TEST_F(PDFProcessorTest, MergeRefusesWhatWouldGiveNoPagesAndWritesNothing) {
    const QString empty = file("vazio.pdf");
    qpdf({"--empty", empty});
    const QString a = numbered("a.pdf", 1);
    const QString locked = file("fechado.pdf");
    qpdf({"--encrypt", "x", "y", "256", "--", a, locked});
    const QStringList before = entries();

    EXPECT_TRUE(PDFProcessor::merge({}, std::nullopt, progress).error().is(PDFProcessorError::Kind::writeFailed));
    EXPECT_TRUE(PDFProcessor::merge({empty}, std::nullopt, progress).error().is(PDFProcessorError::Kind::writeFailed));
    auto lockedSecond = PDFProcessor::merge({a, locked}, std::nullopt, progress);
    EXPECT_EQ(lockedSecond.error().description(), QStringLiteral("“fechado.pdf” está protegido por senha."));
    progress.requestCancel();
    EXPECT_TRUE(PDFProcessor::merge({a, a}, std::nullopt, progress).error().isCancelled());
    EXPECT_EQ(entries(), before);
}

TEST_F(PDFProcessorTest, PagesWritesTheChosenOrderWithRotationsAndSkipsMissingPages) {
    const QString source = numbered("contrato.pdf", 3, 501);
    auto out = PDFProcessor::pages({2, 0, 2, 7, -1}, source, QStringLiteral("(páginas)"), std::nullopt, {{2, 90}});
    ASSERT_TRUE(out) << out.error().description().toStdString();
    EXPECT_EQ(*out, file("contrato (páginas).pdf"));
    EXPECT_EQ(widths(*out), (QList<int>{503, 501, 503}));
    EXPECT_EQ(pageRotations(*out), (QList<int>{90, 0, 90}));
    // The source is untouched.
    EXPECT_EQ(pageRotations(source), (QList<int>{0, 0, 0}));

    // Rotations add to the page's own: 270 + 180 gives 90, 0 − 90 gives −90.
    auto turned = PDFProcessor::pages({0}, *out, QStringLiteral("(reorganizado)"), std::nullopt, {{0, 180}});
    ASSERT_TRUE(turned);
    EXPECT_EQ(pageRotations(*turned), QList<int>{270});
    auto back = PDFProcessor::pages({0}, *turned, QStringLiteral("x"), std::nullopt, {{0, 180}});
    EXPECT_EQ(pageRotations(*back), QList<int>{90});
    auto negative = PDFProcessor::pages({1}, source, QStringLiteral("y"), std::nullopt, {{1, -90}});
    EXPECT_EQ(pageRotations(*negative), QList<int>{-90});
}

TEST_F(PDFProcessorTest, PagesRefusesAnEmptyOrWhollySkippedListAndWritesNothing) {
    const QString source = numbered("contrato.pdf", 2);
    const QStringList before = entries();
    for (const std::vector<int>& indices : {std::vector<int>{}, std::vector<int>{2, 5, -3}}) {
        auto out = PDFProcessor::pages(indices, source, QStringLiteral("(páginas)"), std::nullopt, {});
        ASSERT_FALSE(out);
        EXPECT_EQ(out.error().description(), QStringLiteral("Não foi possível gravar o PDF."));
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(PDFProcessorTest, SplitNamesPartsByTheRequestedSizeInAFreeFolder) {
    const QString source = numbered("relatório.pdf", 7, 501);
    auto threes = PDFProcessor::split(source, 3, std::nullopt, progress);
    ASSERT_TRUE(threes) << threes.error().description().toStdString();
    const QString folder = file("relatório (dividido)");
    EXPECT_EQ(*threes, (QStringList{folder + "/relatório - páginas 1-3.pdf", folder + "/relatório - páginas 4-6.pdf",
                                    folder + "/relatório - páginas 7-7.pdf"}));
    EXPECT_EQ(widths(threes->at(1)), (QList<int>{504, 505, 506}));
    EXPECT_EQ(reports.back().first, 6.0 / 7);

    for (int per : {0, 1}) {
        auto singles = PDFProcessor::split(source, per, std::nullopt, progress);
        ASSERT_TRUE(singles);
        ASSERT_EQ(singles->size(), 7);
        const QString again = file(per == 0 ? "relatório (dividido) 2" : "relatório (dividido) 3");
        EXPECT_EQ(singles->first(), again + "/relatório - página 1.pdf");
        EXPECT_EQ(singles->last(), again + "/relatório - página 7.pdf");
        EXPECT_EQ(widths(singles->last()), QList<int>{507});
    }
}

TEST_F(PDFProcessorTest, SplitStopsAtACancelAndLeavesNothingForAnUnreadableSource) {
    const QString source = numbered("livro.pdf", 4);
    writeAll(file("quebrado.pdf"), "%PDF-1.4\nlixo");
    const QStringList before = entries();
    EXPECT_TRUE(PDFProcessor::split(file("quebrado.pdf"), 2, std::nullopt, progress).error().is(PDFProcessorError::Kind::unreadable));
    EXPECT_EQ(entries(), before);
    progress.requestCancel();
    EXPECT_TRUE(PDFProcessor::split(source, 2, std::nullopt, progress).error().isCancelled());
}

// A JPEG whose APP1 segment carries an EXIF orientation, and optionally a JFIF density.
QByteArray jpegWith(const QImage& image, int orientation, std::optional<int> dpi) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    QImage copy = image;
    // Qt writes a JFIF density from the image's own resolution; 72 dpi means none to the reader.
    if (dpi) {
        copy.setDotsPerMeterX(int(std::lround(*dpi / 0.0254)));
        copy.setDotsPerMeterY(int(std::lround(*dpi / 0.0254)));
    }
    EXPECT_TRUE(writer.write(copy));
    if (!dpi) {
        // Without a density the JFIF header says "aspect ratio only".
        const qsizetype app0 = jpeg.indexOf(QByteArray("JFIF\0", 5));
        if (app0 > 0) {
            jpeg[app0 + 7] = 0;
        }
    }
    if (orientation > 1) {
        // Big-endian TIFF with one IFD0 entry: Orientation (0x0112), SHORT, 1.
        QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
        tiff += QByteArray("\0\x01", 2);
        tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);
        tiff += char(0);
        tiff += char(orientation);
        tiff += QByteArray(2, '\0');
        tiff += QByteArray(4, '\0');
        QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
        QByteArray segment("\xff\xe1", 2);
        const int length = int(app1.size()) + 2;
        segment += char(length >> 8);
        segment += char(length & 0xff);
        segment += app1;
        jpeg.insert(2, segment);
    }
    return jpeg;
}

TEST_F(PDFProcessorTest, ImagesToPdfEmbedsJpegsUnchangedAndSizesPagesByTheirResolution) {
    const QImage picture = photo(QSize(600, 300));
    const QByteArray scanBytes = jpegWith(picture, 1, 300);
    writeAll(file("scan.jpg"), scanBytes);
    auto one = PDFProcessor::imagesToPDF({file("scan.jpg")}, std::nullopt, progress);
    ASSERT_TRUE(one) << one.error().description().toStdString();
    EXPECT_EQ(*one, file("scan.pdf"));
    EXPECT_TRUE(readAll(*one).contains(scanBytes)) << "the JPEG stream is the file itself";
    EXPECT_EQ(mediaBoxes(*one), QList<QSizeF>{QSizeF(144, 72)});

    // No resolution: 72 dpi. Orientation 6: the page stands upright, the bytes still unchanged.
    const QByteArray turned = jpegWith(picture, 6, std::nullopt);
    writeAll(file("retrato.jpg"), turned);
    QImage png = photo(QSize(100, 50), 3).convertToFormat(QImage::Format_ARGB32);
    png.setPixel(0, 0, qRgba(0, 0, 0, 0));
    png.setDotsPerMeterX(int(std::lround(144 / 0.0254)));
    png.setDotsPerMeterY(int(std::lround(144 / 0.0254)));
    ASSERT_TRUE(png.save(file("tela.png")));
    auto three = PDFProcessor::imagesToPDF({file("retrato.jpg"), file("tela.png"), file("scan.jpg")}, std::nullopt, progress);
    ASSERT_TRUE(three) << three.error().description().toStdString();
    EXPECT_EQ(*three, file("Imagens.pdf"));
    EXPECT_TRUE(readAll(*three).contains(turned));
    EXPECT_EQ(mediaBoxes(*three), (QList<QSizeF>{QSizeF(300, 600), QSizeF(50, 25), QSizeF(144, 72)}));
    EXPECT_EQ(PDFProcessor::imagesToPDF({file("scan.jpg"), file("tela.png")}, std::nullopt, progress).value(),
              file("Imagens 2.pdf"));

    // The upright page shows the picture turned: its top row ends up on the right.
    auto document = PDFProcessor::open(*three);
    ASSERT_TRUE(document);
    const QImage shown = PDFProcessor::thumbnail(*document, 0, QSize(300, 600));
    ASSERT_EQ(shown.size(), QSize(300, 600));
    const QColor topLeftOfSource = picture.pixelColor(2, 2);
    const QColor shownTopRight = shown.pixelColor(297, 2);
    EXPECT_NEAR(shownTopRight.red(), topLeftOfSource.red(), 40);
    EXPECT_NEAR(shownTopRight.green(), topLeftOfSource.green(), 40);
}

TEST_F(PDFProcessorTest, ImagesToPdfRefusesUnreadableImagesAndEmptyListsWritingNothing) {
    writeAll(file("foto.png"), "não é uma imagem");
    writeAll(file("scan.jpg"), jpegWith(photo(QSize(40, 40)), 1, 72));
    const QStringList before = entries();
    auto bad = PDFProcessor::imagesToPDF({file("scan.jpg"), file("foto.png")}, std::nullopt, progress);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().as<ImageProcessorError>());
    EXPECT_EQ(bad.error().as<ImageProcessorError>()->name, QStringLiteral("foto.png"));
    EXPECT_TRUE(PDFProcessor::imagesToPDF({}, std::nullopt, progress).error().is(PDFProcessorError::Kind::writeFailed));
    EXPECT_EQ(entries(), before);
}

TEST_F(PDFProcessorTest, RasterizeDrawsEachPageAtTheResolutionOnAPageOfTheSameSize) {
    const QString a4 = file("a4.pdf");
    writeTextPdf(a4, {"um", "dois"}, QSizeF(595, 842));
    const QString turned = file("deitada.pdf");
    qpdf({a4, "--rotate=+90:2", turned});
    auto document = PDFProcessor::open(turned);
    ASSERT_TRUE(document);
    const QString out = file("imagem.pdf");
    ASSERT_TRUE(PDFProcessor::rasterize(*document, out, 150, 0.6));
    const auto images = pdfImages(out);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(QSize(images[0].width, images[0].height), QSize(1239, 1754));
    EXPECT_EQ(QSize(images[1].width, images[1].height), QSize(1754, 1239));
    EXPECT_EQ(images[0].filter, QStringLiteral("/DCTDecode"));
    EXPECT_EQ(mediaBoxes(out), (QList<QSizeF>{QSizeF(595, 842), QSizeF(842, 595)}));
    // An existing file is never replaced.
    EXPECT_FALSE(PDFProcessor::rasterize(*document, out, 150, 0.6));
}

TEST_F(PDFProcessorTest, APageTooLargeToDrawIsRefusedInsteadOfExhaustingMemory) {
    const QString huge = file("enorme.pdf");
    writeTextPdf(huge, {"grande"}, QSizeF(14400, 14400));
    auto document = PDFProcessor::open(huge);
    ASSERT_TRUE(document);
    EXPECT_FALSE(PDFProcessor::rasterize(*document, file("r.pdf"), 150, 0.6));
    // A thumbnail is drawn at its own small size.
    EXPECT_EQ(PDFProcessor::thumbnail(*document, 0, QSize(700, 700)).size(), QSize(700, 700));
    EXPECT_TRUE(PDFProcessor::thumbnail(*document, 1, QSize(700, 700)).isNull());
}

TEST_F(PDFProcessorTest, PagesAreDrawnByAHelperUnderTheHelpersLimitsEvenAtTheLargestSize) {
    // 1900 points at 300 dpi: 7917 pixels a side, just under the largest picture drawn.
    const QString large = file("grande.pdf");
    writeTextPdf(large, {"grande"}, QSizeF(1900, 1900));
    auto document = PDFProcessor::open(large);
    ASSERT_TRUE(document);
    QFuture<bool> drawing = QtConcurrent::run([&] { return PDFProcessor::rasterize(*document, file("r.pdf"), 300, 0.8); });
    QByteArray limits;
    while (limits.isEmpty() && !drawing.isFinished())
        for (qint64 pid : childrenRunning(QStringLiteral("velto-pdf-pictures"))) limits = limitsOf(pid);
    EXPECT_TRUE(drawing.result());
    ASSERT_FALSE(limits.isEmpty()) << "the helper was not seen running";
    const ToolProcess::Limits expected = HelperLimits::forInput(QFileInfo(large).size());
    const QByteArray memory = QByteArray::number(expected.memoryBytes);
    EXPECT_EQ(limitOf(limits, "Max address space"), std::pair(memory, memory));
    EXPECT_EQ(limitOf(limits, "Max cpu time"),
              std::pair(QByteArray::number(expected.cpuSeconds), QByteArray::number(expected.cpuSeconds + 1)));
    EXPECT_EQ(limitOf(limits, "Max core file size"), std::pair(QByteArray("0"), QByteArray("0")));
}

class PDFCompressionTest : public PDFProcessorTest {
protected:
    void SetUp() override {
        m_oldTmp = qgetenv("TMPDIR");
        QDir(dir.path()).mkdir(".tmp");
        qputenv("TMPDIR", QFile::encodeName(file(".tmp")));
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }
    QStringList workFolders() const { return QDir(file(".tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QByteArray m_oldTmp;
};

TEST_F(PDFCompressionTest, AnImageHeavyPdfShrinksAtEveryLevelKeepingItsPages) {
    const QString source = file("fotos.pdf");
    writePicturePdf(source, 3, photo(QSize(2400, 1600), 7), QSizeF(400, 267));
    const QByteArray original = readAll(source);
    std::int64_t previous = original.size();
    for (PDFCompression level : allPDFCompressions) {
        auto result = PDFProcessor::compress(source, level, std::nullopt);
        ASSERT_TRUE(result) << pdfCompression::title(level).toStdString() << ": " << result.error().description().toStdString();
        EXPECT_EQ(result->original, original.size());
        EXPECT_LT(result->result, result->original);
        EXPECT_EQ(result->result, QFileInfo(result->url).size());
        EXPECT_EQ(PDFProcessor::info(result->url)->pageCount, 3);
        // Stronger levels are never larger on this file.
        EXPECT_LE(result->result, previous) << pdfCompression::title(level).toStdString();
        previous = result->result;
    }
    EXPECT_TRUE(QFileInfo::exists(file("fotos (comprimido).pdf")));
    EXPECT_TRUE(QFileInfo::exists(file("fotos (comprimido) 4.pdf")));
    EXPECT_EQ(readAll(source), original);
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(PDFCompressionTest, ImagesAreDownsampledToTheResolutionOfTheSizeTheyAreDrawnAt) {
    // 2400 × 1600 pixels drawn at 400 × 267 points: 110 dpi needs 611 × 408 (Equilibrada), 72 dpi
    // 400 × 267 (Forte); Leve's 150 dpi needs 833 × 556.
    const QString source = file("foto.pdf");
    writePicturePdf(source, 1, photo(QSize(2400, 1600), 2), QSizeF(400, 266.67));
    const std::map<PDFCompression, QSize> expected{{PDFCompression::light, QSize(833, 556)},
                                                   {PDFCompression::balanced, QSize(611, 407)},
                                                   {PDFCompression::strong, QSize(400, 267)}};
    for (const auto& [level, size] : expected) {
        auto result = PDFProcessor::compress(source, level, std::nullopt);
        ASSERT_TRUE(result);
        const auto images = pdfImages(result->url);
        ASSERT_EQ(images.size(), 1);
        EXPECT_NEAR(images[0].width, size.width(), 1) << pdfCompression::title(level).toStdString();
        EXPECT_NEAR(images[0].height, size.height(), 1) << pdfCompression::title(level).toStdString();
        EXPECT_EQ(images[0].filter, QStringLiteral("/DCTDecode"));
        QFile::remove(result->url);
    }
}

TEST_F(PDFCompressionTest, ASmallTextPdfThatNothingShrinksIsRefusedAndLeavesNothingBehind) {
    // A text-only page already stored as compactly as a re-write can store it.
    const QString loose = file(".carta.pdf");
    writeTextPdf(loose, {"Prezado senhor"});
    const QString source = file("carta.pdf");
    qpdf({"--object-streams=generate", "--recompress-flate", "--compression-level=9", loose, source});
    QFile::remove(loose);
    const QStringList before = entries();
    auto result = PDFProcessor::compress(source, PDFCompression::light, std::nullopt);
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().is(PDFProcessorError::Kind::notSmaller));
    const auto* error = result.error().as<PDFProcessorError>();
    EXPECT_EQ(error->original, QFileInfo(source).size());
    EXPECT_GE(error->result, error->original);
    EXPECT_TRUE(error->description().startsWith("Este PDF já está no menor tamanho com texto selecionável ("));
    EXPECT_TRUE(error->description().contains(" → "));
    EXPECT_TRUE(error->description().endsWith("). Tente “Máxima”; o original foi mantido."));
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(workFolders().isEmpty());

    // Unreadable and locked sources end before any work folder exists.
    writeAll(file("lixo.pdf"), "nada");
    EXPECT_TRUE(PDFProcessor::compress(file("lixo.pdf"), PDFCompression::maximum, std::nullopt)
                    .error()
                    .is(PDFProcessorError::Kind::unreadable));
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST(PDFCompressionLevels, TitlesDetailsAndRawValues) {
    const QStringList titles{"Leve", "Equilibrada", "Forte", "Máxima"};
    const QStringList raws{"light", "balanced", "strong", "maximum"};
    for (std::size_t i = 0; i < allPDFCompressions.size(); ++i) {
        EXPECT_EQ(pdfCompression::title(allPDFCompressions[i]), titles[int(i)]);
        EXPECT_EQ(pdfCompression::fromRaw(raws[int(i)]), allPDFCompressions[i]);
        EXPECT_EQ(pdfCompression::keepsText(allPDFCompressions[i]), i < 3);
    }
    EXPECT_EQ(pdfCompression::fromRaw("Light"), std::nullopt);
    EXPECT_EQ(pdfCompression::detail(PDFCompression::maximum),
              QStringLiteral("Cada página vira uma imagem (150 dpi): o texto deixa de ser selecionável"));
}

}  // namespace

namespace {

TEST_F(PDFProcessorTest, ImagesToPdfReadsHeicPhotosThroughTheImageModule) {
    ASSERT_TRUE(photo(QSize(160, 120), 5).save(file("foto.png")));
    ImageJobOptions options;
    options.format = ImageFormat::heic;
    options.destination = file("");
    auto heic = ImageProcessor::process(file("foto.png"), options);
    ASSERT_TRUE(heic) << heic.error().description().toStdString();
    auto pdf = PDFProcessor::imagesToPDF({heic->path}, std::nullopt, progress);
    ASSERT_TRUE(pdf) << pdf.error().description().toStdString();
    EXPECT_EQ(mediaBoxes(*pdf), QList<QSizeF>{QSizeF(160, 120)});
    EXPECT_EQ(pdfImages(*pdf).size(), 1);
}

}  // namespace
