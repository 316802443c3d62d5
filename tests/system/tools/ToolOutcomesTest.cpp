// The results the tool forms' jobs end with: their titles, the files they name and the sizes.

#include "system/storage/StorageUsage.h"
#include "system/tools/ToolOutcomes.h"

#include <gtest/gtest.h>

using namespace velto;
namespace O = ToolOutcomes;

TEST(ToolOutcomes, CompressionOutcomesTruncateTheSaving) {
    const QString mb = StorageInspector::format(1'000'000);
    struct Case {
        const char* what;
        O::CompressionTotals totals;
        QString message, detail;
    };
    const std::vector<Case> cases{
        {"33.33% left reads 67% smaller", {1'000'000, 333'333, {"/a/x (comprimido).pdf"}, 0}, "PDF 67% menor",
         mb + " → " + StorageInspector::format(333'333)},
        {"two of three made smaller, one already smallest",
         {2'000'000, 800'000, {"/a/a (comprimido).pdf", "/a/b (comprimido).pdf"}, 1}, "2 PDFs 60% menores",
         StorageInspector::format(2'000'000) + " → " + StorageInspector::format(800'000) + " · 1 já estava no menor tamanho"},
        {"two skipped take the plural", {1'000'000, 400'000, {"/a/a (comprimido).pdf"}, 2}, "PDF 60% menor",
         mb + " → " + StorageInspector::format(400'000) + " · 2 já estavam no menor tamanho"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JobOutcome o = O::compression(c.totals);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.detail, c.detail);
        EXPECT_EQ(o.outputURLs.size(), c.totals.outputs.size());
        EXPECT_EQ(o.style, FeedbackStyle::success);
    }
}

TEST(ToolOutcomes, ImageResultsSayWhenOnlyAFirstFrameWasConverted) {
    const QString sizes = StorageInspector::format(1'500'000) + " → " + StorageInspector::format(2'000'000);
    EXPECT_EQ(O::images({"/a/x.png"}, 1'500'000, 2'000'000, 1).detail, sizes + " · só o primeiro quadro");
    EXPECT_EQ(O::images({"/a/x.png", "/a/y.png"}, 1'500'000, 2'000'000, 0).detail, sizes);
    // Results without a detail carry it on their message.
    JobOutcome radial;
    radial.message = "2 convertidas para PNG";
    O::noteFirstFrames(radial, 2);
    EXPECT_EQ(radial.message, "2 convertidas para PNG · só o primeiro quadro");
    EXPECT_EQ(radial.detail, std::nullopt);
}

TEST(ToolOutcomes, JobResultsNameTheirFilesAndSizes) {
    const QString sizes = StorageInspector::format(1'500'000) + " → " + StorageInspector::format(2'000'000);
    EXPECT_EQ(O::sizeChange(1'500'000, 2'000'000), sizes);  // the input first, also when the output is larger
    EXPECT_EQ(O::images({"/a/x.jpg"}, 1'500'000, 2'000'000).message, "Imagem pronta");
    EXPECT_EQ(O::images({"/a/x.jpg", "/a/y.jpg", "/a/z.jpg"}, 1, 1).message, "3 imagens prontas");
    EXPECT_EQ(O::images({"/a/x.jpg"}, 1'500'000, 2'000'000).detail, sizes);
    EXPECT_EQ(O::videos({"/v/a.mp4"}, 1'500'000, 2'000'000).message, "Vídeo pronto");
    EXPECT_EQ(O::videos({"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"}, 1, 1).message, "3 vídeos prontos");
    EXPECT_EQ(O::videos({"/v/a.mp4"}, 1'500'000, 2'000'000).detail, sizes);
    EXPECT_EQ(O::videos({"/v/a.mp4"}, 1'500'000, 2'000'000, " · legendas não incluídas").detail,
              sizes + " · legendas não incluídas");

    const JobOutcome converted = O::conversion(PDFExportFormat::png, {"/p/capa.png", "/p/verso.png"});
    EXPECT_EQ(converted.message, "PDF convertido para PNG");
    EXPECT_EQ(converted.detail, "capa.png");
    EXPECT_EQ(O::conversion(PDFExportFormat::txt, {}).detail, std::nullopt);
    EXPECT_EQ(O::merged("/p/a (combinado).pdf").message, "PDFs combinados");
    EXPECT_EQ(O::merged("/p/a (combinado).pdf").detail, "a (combinado).pdf");
    EXPECT_EQ(O::split({"1", "2", "3"}).message, "PDF dividido em 3 partes");
    EXPECT_EQ(O::split({"1", "2", "3"}).detail, std::nullopt);
    EXPECT_EQ(O::pages(3, "/p/a (páginas).pdf").message, "3 páginas extraídas");

    EXPECT_EQ(O::extracted("/d/Fotos", true).detail, "Fotos · compactado no Lixo");
    EXPECT_EQ(O::extracted("/d/Fotos", false).detail, "Fotos");
    EXPECT_EQ(O::password(false).message, "Senha necessária");
    EXPECT_EQ(O::password(true).message, "Senha incorreta");
    EXPECT_EQ(O::password(true).style, FeedbackStyle::info);
    EXPECT_TRUE(O::password(true).outputURLs.isEmpty());
    EXPECT_EQ(O::zip("/d/Relatório.zip", 12'000).detail, "Relatório.zip · " + StorageInspector::format(12'000));
    EXPECT_EQ(O::zip("/d/Relatório.zip", std::nullopt).detail, "Relatório.zip");
    EXPECT_EQ(O::batchRenamed({"/d/a 1.jpg"}).message, "1 itens renomeados");
}
