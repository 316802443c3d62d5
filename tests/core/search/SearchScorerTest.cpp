// The query scorer: folding of case, accents and width, every term required, and the order its
// bonuses give.

#include "core/search/SearchScorer.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(SearchScorer, EveryTermMustOccurAfterFolding) {
    struct Case {
        const char* query;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"export png", "Arquivo Exportar PNG", true},
        {"exportar jpeg", "Arquivo Exportar PNG", false},
        {"EXPORTAÇÃO", "Arquivo exportacao", true},
        {"ｐｎｇ", "Arquivo Exportar PNG", true},  // full-width letters
        {"   ", "Arquivo", false},                // no term
        {"", "Arquivo", false},
        {"a", "", false},
        {"salvar   como", "Arquivo Salvar como…", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchScorer::score(QString::fromUtf8(c.query), QString::fromUtf8(c.text)).has_value(), c.matches)
            << c.query << " in " << c.text;
}

TEST(SearchScorer, StartsAndWordStartsRankAboveMiddles) {
    const auto start = SearchScorer::score("sal", "Salvar");
    const auto word = SearchScorer::score("sal", "Arquivo Salvar");
    const auto middle = SearchScorer::score("alv", "Arquivo Salvar");
    const auto exact = SearchScorer::score("salvar", "Salvar");
    ASSERT_TRUE(start && word && middle && exact);
    EXPECT_GT(*exact, *start);
    EXPECT_GT(*start, *word);
    EXPECT_GT(*word, *middle);
    // One term at the start of a 6-letter text: 4 + 1 + (1 − 6/500).
    EXPECT_DOUBLE_EQ(*start, 4.0 + 1.0 + (1.0 - 6.0 / 500.0));
    // Both terms count: the mean of 4 + 1 and 2.5 + (1 − 8/200), plus the length's share.
    EXPECT_DOUBLE_EQ(*SearchScorer::score("arq sal", "Arquivo Salvar"),
                     (5.0 + 2.5 + (1.0 - 8.0 / 200.0)) / 2 + (1.0 - 14.0 / 500.0));
}
