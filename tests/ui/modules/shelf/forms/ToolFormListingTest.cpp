// The tool forms' texts and rules, computed without drawing: the files a form works on, the
// destination menu's words, validity and run titles.

#include "system/storage/StorageUsage.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace velto;
namespace L = ToolFormListing;

namespace {

QUrl file(const QString& path) { return QUrl::fromLocalFile(path); }

}  // namespace

TEST(ToolFormListing, EveryToolOpensItsForm) {
    using K = ToolFormKind;
    const std::vector<std::pair<SmartTool, std::optional<K>>> table{
        {SmartTool::convertImage, K::convertImage}, {SmartTool::resizeImage, K::resizeImage},
        {SmartTool::compressImage, K::compressImage}, {SmartTool::imagesToPDF, K::imagesToPDF},
        {SmartTool::ocr, K::ocr}, {SmartTool::editImage, std::nullopt},
        {SmartTool::compressPDF, K::compressPDF}, {SmartTool::mergePDF, K::mergePDF},
        {SmartTool::splitPDF, K::splitPDF}, {SmartTool::extractPages, K::extractPages},
        {SmartTool::organizePDF, std::nullopt}, {SmartTool::pdfInfo, K::pdfInfo},
        {SmartTool::convertPDF, K::convertPDF}, {SmartTool::documentToPDF, K::documentToPDF},
        {SmartTool::extract, K::extract}, {SmartTool::listArchive, K::listArchive},
        {SmartTool::convertVideo, K::convertVideo}, {SmartTool::zip, K::zip},
        {SmartTool::rename, K::rename}, {SmartTool::batchRename, K::batchRename},
        {SmartTool::organize, K::organize}, {SmartTool::duplicate, std::nullopt},
        {SmartTool::move, std::nullopt}, {SmartTool::saveNote, std::nullopt},
    };
    ASSERT_EQ(table.size(), smartTool::allCases().size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(smartTool::rawValue(table[i].first).toStdString());
        EXPECT_EQ(table[i].first, smartTool::allCases()[i]);
        EXPECT_EQ(L::formKind(table[i].first), table[i].second);
    }
}

TEST(ToolFormListing, GathersTheFilesThatStillExist) {
    const auto exists = [](const QString& p) { return !p.contains("apagado"); };
    const QList<DroppedItem> drop{DroppedItem::file(file("/a/um.pdf")), DroppedItem::link(QUrl("https://x.org")),
                                  DroppedItem::text("nota"), DroppedItem::file(file("/a/apagado.pdf")),
                                  DroppedItem::file(file("/a/dois.pdf"))};
    // Without targets: the drop's files, links and texts skipped, a deleted file dropped out.
    EXPECT_EQ(L::gather(std::nullopt, drop, exists), (QList<QUrl>{file("/a/um.pdf"), file("/a/dois.pdf")}));
    // Targets win over the drop; two targets of which one was deleted leave one.
    EXPECT_EQ(L::gather(QList<QUrl>{file("/b/apagado.png"), file("/b/x.png")}, drop, exists), QList<QUrl>{file("/b/x.png")});
    // Targets given but empty, or only links and texts: nothing, and the notice shows (not for saveNote).
    EXPECT_TRUE(L::gather(QList<QUrl>{}, drop, exists).isEmpty());
    EXPECT_TRUE(L::gather(std::nullopt, {DroppedItem::link(QUrl("https://x.org")), DroppedItem::text("t")}, exists).isEmpty());
    EXPECT_TRUE(L::showsMissingNotice(false, {}));
    EXPECT_FALSE(L::showsMissingNotice(true, {}));
    EXPECT_FALSE(L::showsMissingNotice(false, {file("/a/um.pdf")}));
}

TEST(ToolFormListing, TheDestinationMenuSaysWhereResultsGo) {
    struct Case {
        std::optional<QString> destination;
        bool inNotch;
        QString title, help, second;
    };
    const QString beside = QStringLiteral("Os resultados são salvos ao lado do original, sem sobrescrever nada.");
    const std::vector<Case> cases{
        {std::nullopt, false, "Mesma pasta", beside, "Mesma pasta do original"},
        {std::nullopt, true, "Pasta No Notch", beside, "Pasta No Notch"},
        {QStringLiteral("/home/ana/Downloads"), false, "Downloads", "/home/ana/Downloads", "Mesma pasta do original"},
        {QStringLiteral("/home/ana/Relatórios de um ano inteiro de trabalho/"), true, "Relatórios de um ano inteiro de trabalho",
         "/home/ana/Relatórios de um ano inteiro de trabalho/", "Pasta No Notch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(L::destinationTitle(c.destination, c.inNotch), c.title);
        EXPECT_EQ(L::destinationHelp(c.destination), c.help);
        EXPECT_EQ(L::sameFolderItem(c.inNotch), c.second);
    }
}

TEST(ToolFormListing, CustomImageSizesAreWholeNumbersFrom1To20000) {
    const std::vector<std::pair<QString, bool>> sides{
        {"1", true},     {"20000", true}, {"+640", true}, {"0", false},  {"20001", false}, {"-5", false},
        {"", false},     {"1 0", false},  {"12px", false}, {" 12", false}, {"1.5", false}, {"99999999999999999999", false},
    };
    for (const auto& [text, valid] : sides) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(L::isValidSide(text), valid);
        EXPECT_EQ(L::imageFormIsValid(ResizeChoice::custom, text, "100"), valid);
        // Only the custom size is judged.
        EXPECT_TRUE(L::imageFormIsValid(ResizeChoice::half, text, text));
    }
    EXPECT_EQ(L::resizeOption(ResizeChoice::custom, "800", "x", false), ImageJobOptions::Resize(ImageJobOptions::Fit{800, 1, false}));
    EXPECT_EQ(L::resizeOption(ResizeChoice::half, "", "", true), ImageJobOptions::Resize(ImageJobOptions::Percent{50}));
    EXPECT_EQ(L::resizeOption(ResizeChoice::quarter, "", "", true), ImageJobOptions::Resize(ImageJobOptions::Percent{25}));
}

TEST(ToolFormListing, ImageOptionsFollowTheMode) {
    const auto convert = L::imageOptions(ImageFormMode::convert, ImageFormat::webp, 0.55, ResizeChoice::custom, "800",
                                         "600", true, true, QStringLiteral("/tmp/saida"));
    EXPECT_EQ(convert.format, ImageFormat::webp);
    EXPECT_EQ(convert.resize, ImageJobOptions::Resize(ImageJobOptions::Fit{800, 600, true}));
    EXPECT_TRUE(convert.stripMetadata);
    EXPECT_FALSE(convert.compress);
    EXPECT_EQ(convert.destination, QStringLiteral("/tmp/saida"));
    // Compression never resizes, whatever the size choice in the state; the engine picks the format.
    const auto compress = L::imageOptions(ImageFormMode::compress, ImageFormat::png, 0.7, ResizeChoice::half, "", "",
                                          true, false, std::nullopt);
    EXPECT_EQ(compress.format, std::nullopt);
    EXPECT_EQ(compress.resize, ImageJobOptions::Resize(ImageJobOptions::NoResize{}));
    EXPECT_TRUE(compress.compress);
    const auto resize = L::imageOptions(ImageFormMode::resize, ImageFormat::png, 0.8, ResizeChoice::quarter, "", "",
                                        true, false, std::nullopt);
    EXPECT_EQ(resize.format, std::nullopt);
    EXPECT_EQ(resize.resize, ImageJobOptions::Resize(ImageJobOptions::Percent{25}));
    EXPECT_FALSE(resize.keepName);

    EXPECT_TRUE(L::showsQualityRow(ImageFormMode::compress, ImageFormat::png));
    EXPECT_FALSE(L::showsQualityRow(ImageFormMode::convert, ImageFormat::png));
    EXPECT_TRUE(L::showsQualityRow(ImageFormMode::convert, ImageFormat::heic));
    EXPECT_FALSE(L::showsQualityRow(ImageFormMode::resize, ImageFormat::jpeg));
    EXPECT_EQ(L::shownFormat(ImageFormat::webp, {ImageFormat::png, ImageFormat::jpeg}), ImageFormat::png);
    EXPECT_EQ(L::shownFormat(ImageFormat::jpeg, {ImageFormat::png, ImageFormat::jpeg}), ImageFormat::jpeg);
    EXPECT_EQ(L::shownFormat(ImageFormat::jpeg, {}), ImageFormat::png);
    for (const auto& [q, text] : std::vector<std::pair<double, QString>>{{0.8, "80%"}, {0.55, "55%"}, {0.29, "29%"}, {0.1, "10%"}, {1.0, "100%"}})
        EXPECT_EQ(L::qualityText(q), text);
}

// The converter's formats that cannot be written are named after its picker, with why: the image
// module's two when the module cannot be had (its own words as the help), else WebP alone.
TEST(ToolFormListing, TheFormatNoteSaysWhyFormatsAreMissing) {
    const ModuleUnavailable refused{"velto-image-codecs.so", ModuleUnavailable::Reason::refused,
                                    "outros usuários podem alterar a pasta /opt/velto"};
    const QList<ImageFormat> all{ImageFormat::png, ImageFormat::jpeg, ImageFormat::heic, ImageFormat::tiff, ImageFormat::webp};
    const QList<ImageFormat> qtOnly{ImageFormat::png, ImageFormat::jpeg, ImageFormat::tiff};
    const QList<ImageFormat> noWebp{ImageFormat::png, ImageFormat::jpeg, ImageFormat::heic, ImageFormat::tiff};
    const struct {
        const char* what;
        QList<ImageFormat> writable;
        std::optional<ModuleUnavailable> module;
        std::optional<L::FormatNote> note;
    } cases[] = {
        {"everything writable", all, std::nullopt, std::nullopt},
        {"the module refused",
         qtOnly,
         refused,
         L::FormatNote{"HEIC e WebP: módulo de imagens indisponível",
                       "O módulo de imagens do Velto Deck (velto-image-codecs.so) foi recusado: outros usuários podem "
                       "alterar a pasta /opt/velto."}},
        {"the module missing",
         qtOnly,
         ModuleUnavailable{"velto-image-codecs.so", ModuleUnavailable::Reason::missing, {}},
         L::FormatNote{"HEIC e WebP: módulo de imagens indisponível",
                       "O módulo de imagens do Velto Deck (velto-image-codecs.so) não está instalado junto ao programa."}},
        {"the module without a WebP encoder", noWebp, std::nullopt,
         L::FormatNote{"WebP: só leitura", "O Linux não grava WebP sem um codificador adicional."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(L::formatNote(c.writable, c.module), c.note);
    }
}

TEST(ToolFormListing, RunAndJobTitlesCountTheFiles) {
    EXPECT_EQ(L::imageRunTitle(ImageFormMode::convert, 1), "Converter imagem");
    EXPECT_EQ(L::imageRunTitle(ImageFormMode::convert, 2), "Converter 2 imagens");
    EXPECT_EQ(L::imageRunTitle(ImageFormMode::resize, 5), "Redimensionar 5 imagens");
    EXPECT_EQ(L::imageRunTitle(ImageFormMode::compress, 1), "Comprimir imagem");
    EXPECT_EQ(L::compressRunTitle(1), "Comprimir PDF");
    EXPECT_EQ(L::compressRunTitle(3), "Comprimir 3 PDFs");
    EXPECT_EQ(L::compressJobTitle(1), "Comprimindo PDF");
    EXPECT_EQ(L::compressJobTitle(3), "Comprimindo 3 PDFs");
    EXPECT_EQ(L::convertRunTitle(PDFExportFormat::docx), "Converter para Word");
    EXPECT_EQ(L::convertJobTitle(PDFExportFormat::png), "Convertendo PDF para PNG");
    EXPECT_EQ(L::mergeRunTitle(2), "Combinar 2 PDFs");
    EXPECT_EQ(L::extractRunTitle(1), "Extrair");
    EXPECT_EQ(L::extractRunTitle(3), "Extrair 3 arquivos");
    EXPECT_EQ(L::extractJobTitle("/a/Fotos.zip"), "Extraindo Fotos.zip");
    EXPECT_EQ(L::batchRunTitle(3), "Renomear 3 itens");
    EXPECT_EQ(L::batchRunTitle(1), "Renomear 1 itens");
    EXPECT_EQ(L::videoRunTitle(1), "Converter");
    EXPECT_EQ(L::videoRunTitle(3), "Converter 3 vídeos");
    EXPECT_EQ(L::videoJobTitle(1), "Convertendo vídeo");
    EXPECT_EQ(L::videoJobTitle(3), "Convertendo 3 vídeos");
    EXPECT_EQ(L::documentToPDFRunTitle(1), "Converter para PDF");
    EXPECT_EQ(L::documentToPDFRunTitle(3), "Converter 3 para PDF");
    EXPECT_EQ(L::imagesToPDFMessage(1), "1 imagem(ns) em um PDF, uma por página, na ordem em que foram soltas.");
}

TEST(ToolFormListing, PageListsAndTheirStatus) {
    using S = L::PageStatus;
    struct Case {
        QString text;
        std::optional<std::vector<int>> selection;
        S status;
    };
    const std::vector<Case> cases{
        {"", std::nullopt, {"10 páginas no total", false}},
        {"3, 1, 2", std::vector<int>{2, 0, 1}, {"3 de 10 páginas", false}},
        {"1-3, 2", std::vector<int>{0, 1, 2}, {"3 de 10 páginas", false}},
        {"8-", std::vector<int>{7, 8, 9}, {"3 de 10 páginas", false}},
        {"12", std::nullopt, {"Intervalo inválido", true}},
        {"5-3", std::nullopt, {"Intervalo inválido", true}},
        {"abc", std::nullopt, {"Intervalo inválido", true}},
        {" ", std::nullopt, {"Intervalo inválido", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(L::pageSelection(c.text, 10), c.selection);
        EXPECT_EQ(L::pageStatus(c.text, 10), c.status);
    }
    EXPECT_EQ(L::splitCountLine(10, 1), "→ 10 arquivos de 10 páginas");
    EXPECT_EQ(L::splitCountLine(10, 3), "→ 4 arquivos de 10 páginas");
    EXPECT_EQ(L::splitCountLine(0, 1), "→ 0 arquivos de 0 páginas");
    EXPECT_EQ(L::splitMaximum(0), 1);
    EXPECT_EQ(L::splitMaximum(10), 10);
}

TEST(ToolFormListing, MergeOrderMovesOneStepInsideTheList) {
    QList<QUrl> order{file("/a.pdf"), file("/b.pdf"), file("/c.pdf")};
    L::move(order, 0, +1);
    EXPECT_EQ(order, (QList<QUrl>{file("/b.pdf"), file("/a.pdf"), file("/c.pdf")}));
    L::move(order, 0, -1);
    L::move(order, 2, +1);
    L::move(order, 7, -1);
    EXPECT_EQ(order, (QList<QUrl>{file("/b.pdf"), file("/a.pdf"), file("/c.pdf")}));
}

TEST(ToolFormListing, NamesForZipAndRename) {
    EXPECT_EQ(L::zipDefaultName({file("/d/Relatório.pdf")}), "Relatório");
    EXPECT_EQ(L::zipDefaultName({file("/d/Fotos")}), "Fotos");
    EXPECT_EQ(L::zipDefaultName({file("/d/a.pdf"), file("/d/b.pdf")}), "Arquivos");
    EXPECT_EQ(L::renameDefaultName({file("/d/Foto.jpg"), file("/d/b.jpg")}), "Foto.jpg");
    EXPECT_EQ(L::renameDefaultName({}), "");

    const QDateTime day(QDate(2026, 3, 9), QTime(10, 0));
    const QList<QUrl> three{file("/d/a.jpg"), file("/d/b.jpg"), file("/d/c.jpg")};
    auto p = L::batchPreview(three, "{nome} {n}", 1, day);
    EXPECT_EQ(p.line, "Prévia: a 1.jpg, b 2.jpg…");
    EXPECT_TRUE(p.isValid);
    EXPECT_EQ(L::batchPreview({file("/d/a.jpg"), file("/d/b.jpg")}, "{nome} {n}", 1, day).line, "Prévia: a 1.jpg, b 2.jpg");
    EXPECT_EQ(L::batchPreview(three, "{n:3}", 7, day).names, (QStringList{"007.jpg", "008.jpg"}));
    EXPECT_EQ(L::batchPreview(three, "{nome} {n}", 0, day).names.first(), "a 0.jpg");
    EXPECT_EQ(L::batchPreview(three, "foto {data}", 1, day).names.first(), "foto 2026-03-09.jpg");
    EXPECT_FALSE(L::batchPreview(three, "", 1, day).isValid);
    EXPECT_FALSE(L::batchPreview(three, "a/{n}", 1, day).isValid);
    EXPECT_FALSE(L::batchPreview(three, "a:{n}", 1, day).isValid);
    // With no file at all, a pattern alone is enough.
    EXPECT_TRUE(L::batchPreview({}, "{n}", 1, day).isValid);
    EXPECT_EQ(L::batchStartTitle(1), "a partir de 1");
}

TEST(ToolFormListing, ArchiveListingHeaderCountsFilesAndEverySize) {
    QList<ArchiveEntry> entries{{"Fotos/", 0, true}, {"Fotos/a.jpg", 1'000, false}, {"Fotos/b.jpg", 2'500, false}};
    EXPECT_EQ(L::listingHeader(entries), "2 arquivos · " + StorageInspector::format(3'500) + " descompactados");
    EXPECT_EQ(L::listingHeader({{"um.txt", 12, false}}), "1 arquivos · " + StorageInspector::format(12) + " descompactados");
    // Declared sizes that would overflow are held at the largest count rather than wrapping.
    QList<ArchiveEntry> huge{{"a", std::numeric_limits<std::int64_t>::max(), false}, {"b", 10, false}};
    EXPECT_EQ(L::listingHeader(huge),
              "2 arquivos · " + StorageInspector::format(std::numeric_limits<std::int64_t>::max()) + " descompactados");
}

TEST(ToolFormListing, PdfInformationRows) {
    PDFInfo info;
    info.pageCount = 12;
    info.fileSize = 245'000;
    info.pageSize = QSizeF(595.3, 841.9);
    info.version = "1.7";
    info.title = QString();
    info.author = QStringLiteral("Ana");
    info.isEncrypted = true;
    const auto rows = L::pdfInfoRows(info);
    const std::vector<std::pair<QString, QString>> expected{
        {"Páginas", "12"}, {"Tamanho", StorageInspector::format(245'000)}, {"Página", "595 × 841 pt"},
        {"Versão", "PDF 1.7"}, {"Autor", "Ana"}, {"Proteção", "Criptografado (aberto)"}};
    EXPECT_EQ(rows, expected);
    info.isLocked = true;
    info.pageSize.reset();
    EXPECT_EQ(L::pdfInfoRows(info).back().second, "Bloqueado por senha");
    EXPECT_EQ(L::pdfInfoRows(info)[2].first, "Versão");
}

TEST(ToolFormListing, RecognisedTextsJoinWithABlankLine) {
    EXPECT_EQ(L::joinedText({"primeira", "", "terceira"}), "primeira\n\nterceira");
    EXPECT_EQ(L::joinedText({"", ""}), "");
    EXPECT_EQ(L::compressionDescription(PDFCompression::maximum),
              "Cada página vira uma imagem (150 dpi): o texto deixa de ser selecionável. Bom para PDFs de design, "
              "apresentações e escaneados. O original é mantido.");
    EXPECT_EQ(L::compressionDescription(PDFCompression::balanced),
              "Imagens até 1600 px, qualidade média. O texto continua selecionável. PDFs só de texto e vetores mudam "
              "pouco — para eles, use Máxima.");
}
