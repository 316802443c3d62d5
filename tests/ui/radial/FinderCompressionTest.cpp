#include "system/storage/StorageUsage.h"
#include "ui/radial/FinderCompression.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(FinderCompression, SavingIsRoundedDownInWholePerCent) {
    struct Case {
        std::int64_t before, after;
        int saving;
    };
    const Case cases[] = {
        {1'000'000, 700'000, 30},
        {1'000'000, 995'000, 0},  // half a per cent reads 0, not 1
        {1'000'000, 989'999, 1},
        {1000, 0, 100},
        {0, 0, 0},
        {1000, 1200, 0},  // larger: no saving rather than a negative one
        {INT64_MAX, INT64_MAX / 2, 50},  // no overflow on huge totals
        {8'000'000'000'000, 1, 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compressionSaving(c.before, c.after), c.saving) << c.before << " → " << c.after;
}

TEST(FinderCompression, OutcomeNamesTheSavingTheSizesAndTheUnchangedFiles) {
    const JobOutcome one = finderCompressionOutcome({{"/t/A (comprimido).pdf"}, 1'000'000, 700'000, 1}, "Forte");
    EXPECT_EQ(one.message, "PDF 30% menor");
    EXPECT_EQ(one.detail, StorageInspector::format(1'000'000) + " → " + StorageInspector::format(700'000) +
                              " · 1 sem mudança");
    ASSERT_EQ(one.outputURLs.size(), 1);
    EXPECT_EQ(one.outputURLs[0].toLocalFile(), "/t/A (comprimido).pdf");

    const JobOutcome two = finderCompressionOutcome({{"/t/a.pdf", "/t/b.pdf"}, 1'000'000, 995'000, 0}, "Média");
    EXPECT_EQ(two.message, "2 PDFs 0% menores");
    EXPECT_FALSE(two.detail->contains("sem mudança"));

    const JobOutcome none = finderCompressionOutcome({{}, 0, 0, 2}, "Forte");
    EXPECT_EQ(none.message, "O PDF já está no menor tamanho");
    EXPECT_EQ(none.detail, "Nada a reduzir com a compressão forte");
    EXPECT_TRUE(none.outputURLs.isEmpty());
}
