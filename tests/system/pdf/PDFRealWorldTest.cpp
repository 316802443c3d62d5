// PDFs as they come from elsewhere: filled forms, encryption with permissions, damaged
// cross-reference tables and page trees, content QtPdf does not draw, runs that take too long.

#include "PdfTestFiles.h"

#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "system/tools/ToolOutcomes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace velto;
using namespace velto::test;

namespace {

const QByteArray kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// One page of 24 pt Helvetica text, written by hand; `catalog` is object 1.
QList<QByteArray> textPage(const QByteArray& catalog, const QByteArray& text) {
    return {catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>",
            rawStream("", "BT /F1 24 Tf 40 700 Td (" + text + ") Tj ET"), kHelvetica};
}

// A filled form: the text fields "nome" and "cidade" with their values drawn by their appearances.
void writeFilledForm(const QString& path) {
    const auto appearance = [](const QByteArray& text) {
        return rawStream("/Type /XObject /Subtype /Form /BBox [0 0 200 30] /Resources << /Font << /Helv 9 0 R >> >>",
                         "/Tx BMC BT /Helv 12 Tf 2 10 Td (" + text + ") Tj ET EMC");
    };
    writeRawPdf(path, {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] /DA (/Helv 0 Tf 0 g) "
                       "/DR << /Font << /Helv 9 0 R >> >> >> >>",
                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << >> "
                       "/Annots [5 0 R 6 0 R] >>",
                       rawStream("", ""),
                       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (nome) /V (Maria Silva) /Rect [50 700 250 730] "
                       "/P 3 0 R /F 4 /AP << /N 7 0 R >> >>",
                       "<< /Type /Annot /Subtype /Widget /FT /Tx /T (cidade) /V (Recife) /Rect [50 650 250 680] "
                       "/P 3 0 R /F 4 /AP << /N 8 0 R >> >>",
                       appearance("Maria Silva"), appearance("Recife"), kHelvetica});
}

class PDFRealWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldTmp = qgetenv("TMPDIR");
        QDir(dir.path()).mkdir(".tmp");
        qputenv("TMPDIR", QFile::encodeName(file(".tmp")));
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }

    QString file(const QString& name) const { return dir.file(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }
    QStringList workFolders() const { return QDir(file(".tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    ScratchDir dir;
    ManualClock clock;
    JobProgress progress{clock, {}};
    QByteArray m_oldTmp;
};

TEST_F(PDFRealWorldTest, AFilledFormKeepsItsFieldsThroughMergeSplitAndExtraction) {
    const QString form = file("ficha.pdf");
    writeFilledForm(form);
    const QList<std::pair<QString, QString>> own{{"nome", "u:Maria Silva"}, {"cidade", "u:Recife"}};
    ASSERT_EQ(formFields(form), own);

    // Merged with itself, as qpdf's own page selection does it: the second copy's fields renamed.
    auto merged = PDFProcessor::merge({form, form}, std::nullopt, progress);
    ASSERT_TRUE(merged) << merged.error().description().toStdString();
    qpdf({"--empty", "--pages", form, form, "--", file("referência.pdf")});
    const auto fields = formFields(*merged);
    EXPECT_EQ(fields, formFields(file("referência.pdf")));
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields.mid(0, 2), own);
    EXPECT_NE(fields[2].first, QStringLiteral("nome"));
    EXPECT_EQ(fields[2].second, QStringLiteral("u:Maria Silva"));
    EXPECT_EQ(fields[3].second, QStringLiteral("u:Recife"));
    // Each copy of the page has widgets of its own, each with its default appearance, and the
    // form keeps the resources those appearances name.
    const QJsonObject objects = pdfObjects(*merged);
    int widgets = 0, withAppearance = 0;
    bool resources = false;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject value = it.value().toObject().value("value").toObject();
        if (value.value("/Subtype").toString() == "/Widget") {
            ++widgets;
            if (value.contains("/DA")) ++withAppearance;
        }
        if (value.contains("/Fields")) {
            // The resources may be an object of their own.
            const QJsonValue dr = value.value("/DR");
            const QJsonObject fonts = dr.isString() ? objects.value("obj:" + dr.toString()).toObject().value("value").toObject()
                                                    : dr.toObject();
            resources = fonts.contains("/Font");
        }
    }
    EXPECT_EQ(widgets, 4);
    EXPECT_EQ(withAppearance, 4);
    EXPECT_TRUE(resources);

    // A part and an extraction keep the fields of the page they take.
    auto parts = PDFProcessor::split(*merged, 1, std::nullopt, progress);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2);
    EXPECT_EQ(formFields(parts->at(0)), own);
    EXPECT_EQ(formFields(parts->at(1)).size(), 2);
    auto extracted = PDFProcessor::pages({0}, form, QStringLiteral("(páginas)"), std::nullopt, {});
    ASSERT_TRUE(extracted);
    EXPECT_EQ(formFields(*extracted), own);
    for (const QString& out : QStringList{*merged, parts->at(0), *extracted}) qpdf({"--check", out});
}

TEST_F(PDFRealWorldTest, OutputsOfOneEncryptedSourceKeepItsEncryptionAndPermissions) {
    const QString plain = file("fotos.pdf");
    writePicturePdf(plain, 2, photo(QSize(1600, 1200), 3), QSizeF(400, 300));
    const QString restricted = file("restrito.pdf");
    // Opens without a password; its owner forbade printing.
    qpdf({"--encrypt", "", "dono", "256", "--print=none", "--", plain, restricted});
    const auto permissions = [](const QString& path) {
        return QString::fromUtf8(runTool("qpdf", {"--show-encryption", path}));
    };
    const QString original = permissions(restricted);
    ASSERT_TRUE(original.contains("print low resolution: not allowed"));

    auto parts = PDFProcessor::split(restricted, 1, std::nullopt, progress);
    ASSERT_TRUE(parts);
    auto extracted = PDFProcessor::pages({1, 0}, restricted, QStringLiteral("(páginas)"), std::nullopt, {});
    ASSERT_TRUE(extracted);
    bool dropped = true;
    auto twice = PDFProcessor::merge({restricted, restricted}, std::nullopt, progress, &dropped);
    ASSERT_TRUE(twice);
    EXPECT_FALSE(dropped);
    QStringList outputs{parts->at(0), parts->at(1), *extracted, *twice};
    for (PDFCompression level : {PDFCompression::light, PDFCompression::maximum}) {
        auto compressed = PDFProcessor::compress(restricted, level, std::nullopt, progress);
        ASSERT_TRUE(compressed) << compressed.error().description().toStdString();
        outputs << compressed->url;
    }
    for (const QString& out : outputs) {
        SCOPED_TRACE(out.toStdString());
        EXPECT_TRUE(PDFProcessor::info(out)->isEncrypted);
        EXPECT_EQ(permissions(out), original);
    }

    // Sources encrypted differently (here: one not at all) give an output without encryption, and
    // the result line says so.
    auto mixed = PDFProcessor::merge({restricted, plain}, std::nullopt, progress, &dropped);
    ASSERT_TRUE(mixed);
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(PDFProcessor::info(*mixed)->isEncrypted);
    EXPECT_EQ(ToolOutcomes::merged(*mixed, dropped).detail,
              QFileInfo(*mixed).fileName() + " · sem criptografia: os PDFs tinham proteções diferentes");
    auto plainTwice = PDFProcessor::merge({plain, plain}, std::nullopt, progress, &dropped);
    ASSERT_TRUE(plainTwice);
    EXPECT_FALSE(dropped);
}

TEST_F(PDFRealWorldTest, ACrossReferenceTableQpdfMustRebuildStillGivesCheckedOutputs) {
    const QString broken = file("xref.pdf");
    writeRawPdf(broken, textPage("<< /Type /Catalog /Pages 2 0 R >>", "Ola mundo"), true);
    const QByteArray brokenBytes = readAll(broken);
    const QString small = file("capa.pdf");
    writeTextPdf(small, {"capa"});

    auto merged = PDFProcessor::merge({broken, small}, std::nullopt, progress);
    ASSERT_TRUE(merged) << merged.error().description().toStdString();
    EXPECT_EQ(pageTexts(*merged), (QStringList{"Ola mundo", "capa"}));
    auto parts = PDFProcessor::split(broken, 1, std::nullopt, progress);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1);
    auto extracted = PDFProcessor::pages({0, 0}, broken, QStringLiteral("(páginas)"), std::nullopt, {});
    ASSERT_TRUE(extracted);
    EXPECT_EQ(pageTexts(*extracted), (QStringList{"Ola mundo", "Ola mundo"}));
    // qpdf's own check passes on each (a warning would fail it).
    for (const QString& out : QStringList{*merged, parts->at(0), *extracted}) qpdf({"--check", out});
    EXPECT_EQ(readAll(broken), brokenBytes);
}

TEST_F(PDFRealWorldTest, ALostPageTreeIsRebuiltFromThePagesAndNoPagesAtAllIsAnError) {
    // The catalog lost its /Pages; the page object is still there.
    const QString lost = file("sem árvore.pdf");
    writeRawPdf(lost, textPage("<< /Type /Catalog >>", "Ola mundo"));
    const QString small = file("capa.pdf");
    writeTextPdf(small, {"capa"});

    EXPECT_EQ(PDFProcessor::info(lost)->pageCount, 1);
    auto merged = PDFProcessor::merge({lost, small}, std::nullopt, progress);
    ASSERT_TRUE(merged) << merged.error().description().toStdString();
    EXPECT_EQ(pageTexts(*merged), (QStringList{"Ola mundo", "capa"}));
    auto parts = PDFProcessor::split(lost, 1, std::nullopt, progress);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1);
    EXPECT_EQ(pageTexts(parts->at(0)), QStringList{"Ola mundo"});
    qpdf({"--check", parts->at(0)});

    // Nothing to rebuild from: every operation refuses it by name and writes nothing.
    const QString pageless = file("vazio danificado.pdf");
    writeRawPdf(pageless, {"<< /Type /Catalog >>", kHelvetica});
    const QStringList before = entries();
    const QString message = QStringLiteral("Não foi possível ler as páginas de “vazio danificado.pdf”.");
    EXPECT_EQ(PDFProcessor::merge({small, pageless}, std::nullopt, progress).error().description(), message);
    EXPECT_EQ(PDFProcessor::split(pageless, 1, std::nullopt, progress).error().description(), message);
    EXPECT_EQ(PDFProcessor::pages({0}, pageless, "x", std::nullopt, {}).error().description(), message);
    EXPECT_EQ(PDFProcessor::open(pageless).error().description(), message);
    for (PDFCompression level : {PDFCompression::light, PDFCompression::maximum})
        EXPECT_EQ(PDFProcessor::compress(pageless, level, std::nullopt, progress).error().description(), message);
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_EQ(PDFProcessor::info(pageless)->pageCount, 0);
}

TEST_F(PDFRealWorldTest, MaximaKeepsThePagesItsPicturesWouldLoseAndSaysWhich) {
    // Page 1 shows only a filled field without an appearance; page 2 only text in invisible render
    // mode (drawn blank, though its content shows text); page 3 a dense drawing whose picture is
    // far smaller than its content, so that the pages-as-pictures candidate wins.
    QByteArray scribble = "0.2 w ";
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i)
        scribble += QByteArray::number(100 + random.bounded(100000) / 1000.0, 'f', 3) + ' ' +
                    QByteArray::number(600 + random.bounded(100000) / 1000.0, 'f', 3) + (i % 2 ? " l\n" : " m\n");
    scribble += "S";
    const QString source = file("formulário.pdf");
    writeRawPdf(source, {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /DA (/Helv 12 Tf 0 g) "
                         "/DR << /Font << /Helv 9 0 R >> >> >> >>",
                         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 7 0 R /Resources << >> "
                         "/Annots [6 0 R] >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 8 0 R "
                         "/Resources << /Font << /F1 9 0 R >> >> >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 10 0 R /Resources << >> >>",
                         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (nome) /V (Maria Silva) "
                         "/Rect [50 700 250 730] /P 3 0 R /F 4 >>",
                         rawStream("", ""), rawStream("", "BT 3 Tr /F1 24 Tf 40 700 Td (texto oculto) Tj ET"),
                         kHelvetica, rawStream("", scribble)});

    auto result = PDFProcessor::compress(source, PDFCompression::maximum, std::nullopt, progress);
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_EQ(result->keptPages, (std::vector<int>{1, 2}));
    // Page 3 became a picture; the field survives on page 1.
    const auto images = pdfImages(result->url);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].filter, QStringLiteral("/DCTDecode"));
    EXPECT_EQ(formFields(result->url), (QList<std::pair<QString, QString>>{{"nome", "u:Maria Silva"}}));
    EXPECT_EQ(pageTexts(result->url).value(1), QStringLiteral("texto oculto"));
    qpdf({"--check", result->url});

    ToolOutcomes::CompressionTotals totals{result->original, result->result, {result->url}, 0, result->keptPages};
    EXPECT_TRUE(ToolOutcomes::compression(totals).detail->endsWith(" · páginas 1, 2 mantidas como no original"));
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(PDFRealWorldTest, MessagesForTheStrongestLevelAndTheMediaBoxFallback) {
    const QString loose = file(".carta.pdf");
    writeTextPdf(loose, {"Prezado senhor"});
    const QString letter = file("carta.pdf");
    qpdf({"--object-streams=generate", "--recompress-flate", "--compression-level=9", loose, letter});
    auto refused = PDFProcessor::compress(letter, PDFCompression::maximum, std::nullopt, progress);
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.error().is(PDFProcessorError::Kind::notSmaller));
    const QString text = refused.error().description();
    EXPECT_TRUE(text.startsWith("Este PDF já está no menor tamanho que esta ferramenta consegue (")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("); o original foi mantido."));
    EXPECT_FALSE(text.contains("Máxima"));

    // An unusable media box: the crop box, else US Letter.
    const struct {
        QByteArray boxes;
        QSizeF size;
    } cases[] = {{"/MediaBox [0 0 0 0] /CropBox [0 0 300 400]", QSizeF(300, 400)},
                 {"/MediaBox [0 0 0 0]", QSizeF(612, 792)},
                 {"/MediaBox (nada)", QSizeF(612, 792)},
                 {"/MediaBox [0 0 420 595]", QSizeF(420, 595)}};
    for (const auto& c : cases) {
        const QString path = file("caixa.pdf");
        QFile::remove(path);
        writeRawPdf(path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R " + c.boxes + " /Contents 4 0 R /Resources << >> >>",
                           rawStream("", "")});
        EXPECT_EQ(PDFProcessor::info(path)->pageSize, c.size) << c.boxes.toStdString();
    }

    const struct {
        PDFProcessorError error;
        const char* text;
    } messages[] = {{PDFProcessorError::damaged(), "O PDF está danificado e não pôde ser regravado."},
                    {PDFProcessorError::contentLost(), "Não foi possível comprimir sem perder o conteúdo."},
                    {PDFProcessorError::tooSlow(), "O PDF demorou demais para ser processado."},
                    {PDFProcessorError::pageless("x.pdf"), "Não foi possível ler as páginas de “x.pdf”."}};
    for (const auto& m : messages) EXPECT_EQ(m.error.description(), QString::fromUtf8(m.text));
}

TEST_F(PDFRealWorldTest, EveryRunEndsAtItsTimeOrAtCancelAndLeavesNothingBehind) {
    const QString source = file("fotos.pdf");
    writePicturePdf(source, 3, photo(QSize(1200, 900), 4), QSizeF(400, 300));
    const QStringList before = entries();
    const PDFProcessor::TimeAllowance none{0, 0, 0};
    const QString tooSlow = QStringLiteral("O PDF demorou demais para ser processado.");
    for (PDFCompression level : allPDFCompressions)
        EXPECT_EQ(PDFProcessor::compress(source, level, std::nullopt, progress, none).error().description(), tooSlow);
    EXPECT_EQ(PDFProcessor::merge({source, source}, std::nullopt, progress, nullptr, none).error().description(), tooSlow);
    EXPECT_EQ(PDFProcessor::split(source, 1, std::nullopt, progress, none).error().description(), tooSlow);
    EXPECT_EQ(PDFProcessor::pages({0}, source, "x", std::nullopt, {}, none).error().description(), tooSlow);
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(workFolders().isEmpty());
    // The default allowance leaves ordinary work alone.
    EXPECT_TRUE(PDFProcessor::split(source, 1, std::nullopt, progress));
    QDir(file("fotos (dividido)")).removeRecursively();

    progress.requestCancel();
    EXPECT_TRUE(PDFProcessor::compress(source, PDFCompression::maximum, std::nullopt, progress).error().isCancelled());
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(workFolders().isEmpty());
}

}  // namespace
