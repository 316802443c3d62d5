// The forms' runs over small real files: each press starts one job under "smartdrop" and closes
// the notch at once; the job's result names what it wrote, beside the source or in the chosen
// folder, and nothing that existed is replaced.

#include "core/files/JobProgress.h"
#include "platform/linux/LinuxWorkspace.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "system/storage/StorageUsage.h"
#include "system/tools/ToolJobs.h"
#include "ui/modules/shelf/forms/BatchRenameForm.h"
#include "ui/modules/shelf/forms/CompressPDFForm.h"
#include "ui/modules/shelf/forms/ExtractForm.h"
#include "ui/modules/shelf/forms/ExtractPagesForm.h"
#include "ui/modules/shelf/forms/ImageToolForm.h"
#include "ui/modules/shelf/forms/MergePDFForm.h"
#include "ui/modules/shelf/forms/PDFConvertForm.h"
#include "ui/modules/shelf/forms/RenameForm.h"
#include "ui/modules/shelf/forms/SimpleToolForm.h"
#include "ui/modules/shelf/forms/SplitPDFForm.h"
#include "ui/modules/shelf/forms/VideoForm.h"
#include "ui/modules/shelf/forms/ZipForm.h"

#include "FormsHarness.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

QStringList names(const QList<QUrl>& urls) {
    QStringList out;
    for (const QUrl& u : urls) out.append(QFileInfo(u.toLocalFile()).fileName());
    return out;
}

int pageCount(const QString& pdf) {
    const auto info = PDFProcessor::info(pdf);
    return info ? info->pageCount : -1;
}

// The text of a PDF's pages in order, as poppler reads it.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A progress whose cancel request comes with the job's report that it starts on `file`; the work
// already under way then stops wherever its engine looks at the request.
struct CancellingProgress {
    ManualClock clock;
    QString file;
    JobProgress* self = nullptr;
    JobProgress progress{clock, [this](std::optional<double>, std::optional<QString> detail) {
                             clock.advance(1);  // so that the next report is not dropped as too close
                             if (self && detail == file) self->requestCancel();
                         }};
    explicit CancellingProgress(QString atFile) : file(std::move(atFile)) { self = &progress; }
};

}  // namespace

TEST(ToolJobs, ImagesAreConvertedBesideTheirSourcesWithoutReplacingAnything) {
    FormsHarness h;
    const QString a = h.dir.file("a.png"), b = h.dir.file("b.png");
    writeImage(a, 400, 300);
    writeImage(b, 200, 100);
    writeAll(h.dir.file("a.jpg"), "já estava aqui");
    ImageToolForm form(h.context({a, b}), ImageFormMode::convert);
    form.setFormat(ImageFormat::jpeg);
    form.run();
    EXPECT_EQ(h.dismissed, 1);  // at once, before the job has done anything
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "2 imagens prontas");
    EXPECT_EQ(h.last().source, "smartdrop");
    EXPECT_EQ(h.last().style, FeedbackStyle::success);
    EXPECT_EQ(names(*h.last().fileURLs), (QStringList{"a 2.jpg", "b.jpg"}));
    EXPECT_EQ(readAll(h.dir.file("a.jpg")), "já estava aqui");
    const std::int64_t before = QFileInfo(a).size() + QFileInfo(b).size();
    const std::int64_t after = QFileInfo(h.dir.file("a 2.jpg")).size() + QFileInfo(h.dir.file("b.jpg")).size();
    EXPECT_EQ(h.last().detail, StorageInspector::format(before) + " → " + StorageInspector::format(after));
}

TEST(ToolJobs, ResizedImagesGoToTheChosenFolder) {
    FormsHarness h;
    const QString a = h.dir.file("foto.png");
    writeImage(a, 400, 300);
    const QString out = h.dir.file("saída");
    QDir().mkpath(out);
    ImageToolForm form(h.context({a}), ImageFormMode::resize);
    EXPECT_EQ(form.resize(), ResizeChoice::half);  // the resize tool opens on 50%
    form.setDestination(out);
    form.run();
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "Imagem pronta");
    ASSERT_EQ(h.last().fileURLs->size(), 1);
    const QString written = h.last().fileURLs->first().toLocalFile();
    EXPECT_EQ(QFileInfo(written).absolutePath(), out);
    EXPECT_EQ(QImage(written).size(), QSize(200, 150));
}

TEST(ToolJobs, CompressingPDFsReportsTheSavingAndTheSkippedOnes) {
    FormsHarness h;
    const QString photos1 = h.dir.file("fotos1.pdf"), photos2 = h.dir.file("fotos2.pdf"), text = h.dir.file("texto.pdf");
    writePdf(photos1, 2, true);
    writePdf(photos2, 1, true);
    writeCompactPdf(text);
    CompressPDFForm form(h.context({photos1, text, photos2}));
    EXPECT_EQ(form.level(), PDFCompression::balanced);
    form.run();
    EXPECT_EQ(h.dismissed, 1);
    ASSERT_TRUE(h.waitForResults(1));
    const ActivityEvent& e = h.last();
    EXPECT_EQ(e.style, FeedbackStyle::success) << e.title.toStdString() << " " << e.detail.value_or("").toStdString();
    EXPECT_TRUE(e.title.startsWith("2 PDFs ") && e.title.endsWith("% menores")) << e.title.toStdString();
    EXPECT_TRUE(e.detail->endsWith(" · 1 já estava no menor tamanho")) << e.detail->toStdString();
    EXPECT_EQ(names(*e.fileURLs), (QStringList{"fotos1 (comprimido).pdf", "fotos2 (comprimido).pdf"}));
    EXPECT_EQ(pageCount(h.dir.file("fotos1 (comprimido).pdf")), 2);
    EXPECT_FALSE(QFile::exists(h.dir.file("texto (comprimido).pdf")));
}

TEST(ToolJobs, SeveralPDFsNoneSmallerFailWithTheEnginesWords) {
    FormsHarness h;
    const QString a = h.dir.file("a.pdf"), b = h.dir.file("b.pdf");
    writeCompactPdf(a);
    writeCompactPdf(b);
    CompressPDFForm form(h.context({a, b}));
    form.run();
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "Comprimindo 2 PDFs: falhou");
    EXPECT_EQ(h.last().style, FeedbackStyle::error);
    EXPECT_TRUE(h.last().detail->startsWith("Este PDF já está no menor tamanho")) << h.last().detail->toStdString();
    // One PDF alone fails the same way.
    CompressPDFForm single(h.context({a}));
    single.run();
    ASSERT_TRUE(h.waitForResults(2));
    EXPECT_EQ(h.last().title, "Comprimindo PDF: falhou");
}

TEST(ToolJobs, ACancelledCompressionStopsBeforeTheNextFileAndKeepsWhatItWrote) {
    FormsHarness h;
    const QString a = h.dir.file("a.pdf"), b = h.dir.file("b.pdf");
    writePdf(a, 1, true);
    writePdf(b, 1, true);
    CancellingProgress cancel("b.pdf");
    const JobResult result = ToolJobs::compressPDFs({a, b}, PDFCompression::balanced, std::nullopt, cancel.progress);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, JobError::Kind::cancelled);
    EXPECT_TRUE(QFile::exists(h.dir.file("a (comprimido).pdf")));
    EXPECT_FALSE(QFile::exists(h.dir.file("b (comprimido).pdf")));

    // Through the job system the result reads "<título>: cancelado".
    QString id;
    h.jobs.run("Comprimindo 2 PDFs", "doc.zipper", "smartdrop", [&](JobProgress& progress) {
        progress.requestCancel();
        return ToolJobs::compressPDFs({a, b}, PDFCompression::balanced, std::nullopt, progress);
    });
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "Comprimindo 2 PDFs: cancelado");
}

TEST(ToolJobs, ACancelledDocumentsToPDFStopsBeforeTheNextFile) {
    FormsHarness h;
    const QString a = h.dir.file("carta.txt"), b = h.dir.file("nota.md");
    writeAll(a, "Prezada Ana,\nsegue o relatório.");
    writeAll(b, "# Nota\ntexto");
    CancellingProgress cancel("carta.txt");  // carta is converted whole, nota never starts
    const JobResult result = ToolJobs::documentsToPDF({a, b}, std::nullopt, cancel.progress);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, JobError::Kind::cancelled);
    EXPECT_TRUE(QFile::exists(h.dir.file("carta.pdf")));
    EXPECT_FALSE(QFile::exists(h.dir.file("nota.pdf")));

    auto* form = SimpleToolForm::documentToPDF(h.context({a, b}));
    form->run();
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "2 PDFs criados");
    EXPECT_EQ(h.last().detail, "carta 2.pdf");
    EXPECT_EQ(names(*h.last().fileURLs), (QStringList{"carta 2.pdf", "nota.pdf"}));
    delete form;
}

TEST(ToolJobs, ConvertingTwoOnePagePDFsToPNG) {
    FormsHarness h;
    const QString capa = h.dir.file("capa.pdf"), verso = h.dir.file("verso.pdf");
    writePdf(capa, 1);
    writePdf(verso, 1);
    PDFConvertForm form(h.context({capa, verso}), h.text);
    form.setFormat(PDFExportFormat::png);
    form.run();
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "PDF convertido para PNG");
    EXPECT_EQ(h.last().detail, "capa.png");
    EXPECT_EQ(names(*h.last().fileURLs), (QStringList{"capa.png", "verso.png"}));
    EXPECT_NEAR(QImage(h.dir.file("capa.png")).width(), 595.0 * 150 / 72, 1.0);  // 150 dpi by default
}

TEST(ToolJobs, MergeSplitAndPages) {
    FormsHarness h;
    const QString a = h.dir.file("a.pdf"), b = h.dir.file("b.pdf"), ten = h.dir.file("dez.pdf"), five = h.dir.file("cinco.pdf");
    writePdf(a, 2);
    writePdf(b, 3);
    writePdf(ten, 10);
    writePdf(five, 5);

    MergePDFForm merge(h.context({a, b}));
    merge.move(0, +1);  // b first: the merged file is named after b
    merge.run();
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "PDFs combinados");
    EXPECT_EQ(h.last().detail, "b (combinado).pdf");
    EXPECT_EQ(pageCount(h.dir.file("b (combinado).pdf")), 5);

    SplitPDFForm split(h.context({five}));
    split.setPerPart(2);
    split.run();
    ASSERT_TRUE(h.waitForResults(2));
    EXPECT_EQ(h.last().title, "PDF dividido em 3 partes");
    EXPECT_EQ(h.last().fileURLs->size(), 3);
    EXPECT_TRUE(QFileInfo(h.dir.file("cinco (dividido)")).isDir());

    ExtractPagesForm pages(h.context({ten}));
    pages.setRanges("3, 1, 2");
    pages.run();
    ASSERT_TRUE(h.waitForResults(3));
    EXPECT_EQ(h.last().title, "3 páginas extraídas");
    EXPECT_EQ(h.last().detail, "dez (páginas).pdf");
    const QString text = pdfText(h.dir.file("dez (páginas).pdf")).simplified();
    EXPECT_LT(text.indexOf("Página 3"), text.indexOf("Página 1")) << text.toStdString();
    EXPECT_LT(text.indexOf("Página 1"), text.indexOf("Página 2")) << text.toStdString();
    EXPECT_EQ(h.dismissed, 3);
}

TEST(ToolJobs, AProtectedArchiveAsksAgainAfterAWrongPasswordAndThenExtracts) {
    FormsHarness h;
    writeAll(h.dir.file("dentro.txt"), "conteúdo secreto");
    ASSERT_EQ(tool("zip", {"-q", "-P", "certa", "-j", h.dir.file("Fotos.zip"), h.dir.file("dentro.txt")}), 0);
    QFile::remove(h.dir.file("dentro.txt"));
    h.passwords = {QStringLiteral("errada"), QStringLiteral("certa")};

    ExtractForm form(h.context({h.dir.file("Fotos.zip")}), *h.trash, noAppCommands());
    form.run();
    EXPECT_EQ(h.dismissed, 1);
    ASSERT_TRUE(h.waitForResults(3));
    // Newest first: the extraction, the refused password, the first ask.
    const auto& history = h.activity.history();
    EXPECT_EQ(history[2].title, "Senha necessária");
    EXPECT_EQ(history[2].style, FeedbackStyle::info);
    EXPECT_EQ(history[1].title, "Senha incorreta");
    EXPECT_EQ(history[0].title, "Extraído");
    EXPECT_EQ(history[0].detail, "dentro.txt · compactado no Lixo");
    EXPECT_EQ(h.passwordAsks, (std::vector<bool>{false, true}));
    EXPECT_EQ(readAll(h.dir.file("dentro.txt")), "conteúdo secreto");
    EXPECT_EQ(h.workspace.trashed, (std::vector<QString>{h.dir.file("Fotos.zip")}));
    EXPECT_EQ(h.dismissed, 3);  // each job that starts closes the notch
}

TEST(ToolJobs, ACancelledPasswordPromptStartsNothing) {
    FormsHarness h;
    writeAll(h.dir.file("x.txt"), "x");
    ASSERT_EQ(tool("zip", {"-q", "-P", "certa", "-j", h.dir.file("a.zip"), h.dir.file("x.txt")}), 0);
    QFile::remove(h.dir.file("x.txt"));
    ExtractForm form(h.context({h.dir.file("a.zip")}), *h.trash, noAppCommands());
    form.run();
    ASSERT_TRUE(h.waitForResults(1));
    QTest::qWait(200);
    h.pool.waitForDone();
    EXPECT_EQ(h.activity.history().size(), 1);
    EXPECT_EQ(h.last().title, "Senha necessária");
    EXPECT_EQ(h.passwordAsks, std::vector<bool>{false});
    EXPECT_TRUE(h.workspace.trashed.empty());
    EXPECT_FALSE(QFile::exists(h.dir.file("x.txt")));
}

TEST(ToolJobs, AnExtractedArchiveGoesToTheDesktopsTrash) {
    FormsHarness h;
    LinuxWorkspace trash;
    h.trash = &trash;
    const QString folder = h.dir.file("origem");
    QDir().mkpath(folder + "/Fotos");
    writeAll(folder + "/Fotos/a.txt", "a");
    writeAll(folder + "/Fotos/b.txt", "b");
    ASSERT_EQ(tool("zip", {"-q", "-r", h.dir.file("Fotos.zip"), "Fotos"}, folder), 0);
    const QString out = h.dir.file("destino");
    QDir().mkpath(out);
    ExtractForm form(h.context({h.dir.file("Fotos.zip")}), *h.trash, noAppCommands());
    form.setDestination(out);
    form.run();
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "Extraído");
    EXPECT_EQ(h.last().detail, "Fotos · compactado no Lixo");
    EXPECT_EQ(readAll(out + "/Fotos/b.txt"), "b");
    EXPECT_FALSE(QFile::exists(h.dir.file("Fotos.zip")));
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    bool found = false;
    for (QDirIterator it(trashed + "/files"); it.hasNext();)
        if (QFileInfo(it.next()).fileName().startsWith("Fotos")) found = true;
    EXPECT_TRUE(found) << "not in " << trashed.toStdString();
}

TEST(ToolJobs, ArchivesInTheNotchExtractToDownloads) {
    FormsHarness h;
    const QString inNotch = h.notchFolder + "/a.zip";
    writeAll(h.dir.file("x.txt"), "x");
    ASSERT_EQ(tool("zip", {"-q", "-j", inNotch, h.dir.file("x.txt")}), 0);
    ExtractForm notch(h.context({inNotch}), *h.trash, noAppCommands());
    EXPECT_TRUE(notch.inNotch());
    EXPECT_EQ(notch.destination(), h.dir.file("Downloads"));
    ExtractForm elsewhere(h.context({h.dir.file("x.txt")}), *h.trash, noAppCommands());
    EXPECT_FALSE(elsewhere.inNotch());
    EXPECT_EQ(elsewhere.destination(), std::nullopt);
}

TEST(ToolJobs, ZipBatchRenameOrganiseAndImagesToPDF) {
    FormsHarness h;
    const QString a = h.dir.file("a.jpg"), b = h.dir.file("b.jpg"), c = h.dir.file("c.txt");
    writeImage(a, 60, 40);
    writeImage(b, 50, 50);
    writeAll(c, "texto");

    ZipForm zip(h.context({a, c}));
    EXPECT_EQ(zip.name(), "Arquivos");
    zip.run();
    ASSERT_TRUE(h.waitForResults(1));
    EXPECT_EQ(h.last().title, "ZIP criado");
    EXPECT_EQ(h.last().detail, "Arquivos.zip · " + StorageInspector::format(QFileInfo(h.dir.file("Arquivos.zip")).size()));

    auto* images = SimpleToolForm::imagesToPDF(h.context({a, b}));
    images->run();
    ASSERT_TRUE(h.waitForResults(2));
    EXPECT_EQ(h.last().title, "PDF criado");
    EXPECT_EQ(pageCount(h.last().fileURLs->first().toLocalFile()), 2);
    delete images;

    BatchRenameForm batch(h.context({a, b, c}), h.clock);
    batch.run();
    ASSERT_TRUE(h.waitForResults(3));
    EXPECT_EQ(h.last().title, "3 itens renomeados");
    EXPECT_EQ(names(*h.last().fileURLs), (QStringList{"a 1.jpg", "b 2.jpg", "c 3.txt"}));

    auto* organize = SimpleToolForm::organize(h.context({h.dir.file("a 1.jpg"), h.dir.file("c 3.txt")}));
    organize->run();
    ASSERT_TRUE(h.waitForResults(4));
    EXPECT_EQ(h.last().title, "Arquivos organizados");
    EXPECT_EQ(h.last().detail, "JPG, TXT");
    EXPECT_TRUE(QFile::exists(h.dir.file("JPG/a 1.jpg")));
    delete organize;
}

TEST(ToolJobs, AShortVideoIsConverted) {
    FormsHarness h;
    const QString clip = h.dir.file("clip.mp4");
    ASSERT_EQ(tool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "1", "-pix_fmt",
                              "yuv420p", clip}),
              0);
    VideoForm form(h.context({clip}));
    EXPECT_EQ(form.preset(), VideoPreset::hevc1080);
    form.setPreset(VideoPreset::h264_720);
    form.run();
    ASSERT_TRUE(h.waitForResults(1, 120000));
    EXPECT_EQ(h.last().title, "Vídeo pronto");
    EXPECT_EQ(names(*h.last().fileURLs), QStringList{"clip (convertido).mp4"});
    EXPECT_TRUE(h.last().detail->contains(" → "));
}

// What the converted videos lack of their sources follows the sizes.
TEST(ToolJobs, TheVideoResultSaysWhatTheOutputsLeftOut) {
    FormsHarness h;
    const QString dubbed = h.dir.file("dublado.mkv");
    const QString plain = h.dir.file("simples.mp4");
    ASSERT_EQ(tool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=0.5", "-f",
                              "lavfi", "-i", "sine=duration=0.5", "-f", "lavfi", "-i", "sine=frequency=880:duration=0.5",
                              "-map", "0", "-map", "1", "-map", "2", "-pix_fmt", "yuv420p", dubbed}),
              0);
    ASSERT_EQ(tool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=0.5", "-pix_fmt",
                              "yuv420p", plain}),
              0);
    VideoForm form(h.context({plain, dubbed}));
    form.setPreset(VideoPreset::small);
    form.run();
    ASSERT_TRUE(h.waitForResults(1, 120000));
    EXPECT_EQ(h.last().title, "2 vídeos prontos");
    ASSERT_TRUE(h.last().detail);
    EXPECT_TRUE(h.last().detail->contains(" → "));
    EXPECT_TRUE(h.last().detail->endsWith(" · só a primeira faixa de áudio")) << h.last().detail->toStdString();
}

TEST(ToolJobs, RenameHappensAtOnceOrShowsWhyNot) {
    FormsHarness h;
    const QString foto = h.dir.file("Foto.jpg");
    writeAll(foto, "f");
    writeAll(h.dir.file("Outra.jpg"), "o");
    RenameForm form(h.context({foto}), h.activity, h.clock);
    EXPECT_EQ(form.name(), "Foto.jpg");
    form.setName("Outra.jpg");
    form.rename();
    EXPECT_EQ(form.error(), "Já existe um item chamado “Outra.jpg” nesta pasta.");
    EXPECT_EQ(h.dismissed, 0);
    EXPECT_TRUE(h.activity.history().isEmpty());
    form.setName("a/b");
    form.rename();  // Return still calls it with an invalid name: the engine's words in red
    EXPECT_TRUE(form.error()->contains("não é um nome válido"));
    form.setName("Praia.jpg");
    form.rename();
    EXPECT_EQ(h.dismissed, 1);
    ASSERT_EQ(h.activity.history().size(), 1);
    EXPECT_EQ(h.last().title, "Renomeado");
    EXPECT_EQ(h.last().detail, "Praia.jpg");
    EXPECT_EQ(h.last().symbol, "character.cursor.ibeam");
    EXPECT_TRUE(QFile::exists(h.dir.file("Praia.jpg")));
}
