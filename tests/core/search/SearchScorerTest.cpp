// The query scorer: folding of case, accents and width, every term required, and the order its
// bonuses give.

#include "core/search/SearchScorer.h"

#include "support/QtPrinters.h"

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

TEST(SearchScorer, ScoresCountCharactersNotCodeUnits) {
    struct Case {
        const char* query;
        const char* text;
        std::optional<double> expected;
    };
    // A 600-character text holding the term at character 250 after a letter: 1.0 exactly.
    const std::string far = std::string(249, 'x') + "y" + std::string(350, 'z');
    const Case cases[] = {
        {"nota", "Nota", 7.992},
        {"notas", "Abrir Notas", 4.448},
        {"ta", "nota", 2.982},
        {"acao", "Nova AÇÃO", 4.457},
        {"AÇÃO", "nova acao", 4.457},
        {"ab no", "Abrir Notas", 5.213},
        {"abrir xyz", "Abrir Notas", std::nullopt},
        {"notas", "abrir notas", 4.448},
        {"yzz", far.c_str(), 1.0},
        // A flag is one character of four code units; CR LF is one character of two.
        {"nota", "🇧🇷 nota", 3.49 + 0.988},
        {"nota", "a\r\nnota", 3.49 + 0.988},
        // After a digit counts as inside a word; after a symbol as a word start.
        {"ab", "1ab", 1.0 + 0.995 + 0.994},
        {"ab", "#ab", 2.5 + 0.995 + 0.994},
        // A term beyond ASCII is never in an ASCII text; an ASCII term is found in a text beyond it.
        {"日本", "nota japonesa", std::nullopt},
        {"nota", "nota 日本", 5.0 + 0.986},
        // A lone CR is a character of its own.
        {"nota", "a\rnota", 3.49 + 0.988},
        // A decomposed ã matches the composed one, both ways.
        {"ação", "Nova acao", 4.457},
        {"acao", "Nova ac\xCC\xA7" "a\xCC\x83o", 4.457},
    };
    for (const Case& c : cases) {
        const auto got = SearchScorer::score(QString::fromUtf8(c.query), QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.query << " in " << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.query << " in " << c.text;
        }
    }
}

TEST(SearchScorer, FoldsCaseAccentsAndFullWidthOnly) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"Ação", "acao"},
        {"ACAO", "acao"},
        {"ａｃａｏ", "acao"},                  // full-width letters
        {"ac\xCC\xA7" "a\xCC\x83o", "acao"},  // decomposed ç and ã
        {"ﾃｽﾄ", "テスト"},                    // half-width katakana to the ordinary form
        {"ﬁm", "ﬁm"},                         // a ligature is no width form: kept
        {"x²", "x²"},                         // nor a superscript
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchScorer::normalize(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

TEST(SearchScorer, TurkishLocaleFoldsTheDottedAndDotlessI) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString turkishUpper = SearchScorer::normalize(QStringLiteral("ISPARTA"));
    const QString turkishDotted = SearchScorer::normalize(QStringLiteral("İzmir"));
    const bool matchesDotless = SearchScorer::score(QStringLiteral("ısparta"), QStringLiteral("ISPARTA")).has_value();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString plainUpper = SearchScorer::normalize(QStringLiteral("ISPARTA"));
    QLocale::setDefault(before);
    EXPECT_EQ(turkishUpper, QStringLiteral("ısparta"));
    EXPECT_EQ(turkishDotted, QStringLiteral("izmir"));
    EXPECT_TRUE(matchesDotless);
    EXPECT_EQ(plainUpper, QStringLiteral("isparta"));
}

TEST(SearchScorer, SnippetCutsAroundTheFirstTerm) {
    const QString filler = QString(100, u'x');
    const QString text = filler + QStringLiteral("alvos") + QString(200, u'y');
    const QString cut = SearchScorer::snippet(QStringLiteral("ALVOS"), text, 40);
    EXPECT_EQ(cut, QChar(0x2026) + text.mid(60, 85) + QChar(0x2026));

    struct Case {
        const char* query;
        QString text;
        QString expected;
    };
    const QString near = QString(39, u'a') + QStringLiteral(" termo ") + QString(100, u'b');
    const QString lines = QStringLiteral("linha um\nlinha dois\nfim");
    const Case cases[] = {
        // The term starts exactly at the radius: nothing is cut before it.
        {"termo", QString(39, u'a') + QStringLiteral(" termo fim"),
         QString(39, u'a') + QStringLiteral(" termo fim")},
        {"termo", near, near.left(85) + QChar(0x2026)},
        // Only the second term occurs: the plain prefix, no ellipsis.
        {"zzz termo", near, near.left(80)},
        {"   ", near, near.left(80)},
        {"", QStringLiteral("curto"), QStringLiteral("curto")},
        // Line feeds become spaces before the window is cut.
        {"dois", lines, QStringLiteral("linha um linha dois fim")},
        // Characters, not code units: four flags before the term.
        {"fim", QStringLiteral("🇧🇷🇧🇷🇧🇷🇧🇷 fim"), QStringLiteral("🇧🇷🇧🇷🇧🇷🇧🇷 fim")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchScorer::snippet(QString::fromUtf8(c.query), c.text, 40), c.expected) << c.query;
    // With radius 2 the flags count one each: three flags cut before the window.
    EXPECT_EQ(SearchScorer::snippet(QStringLiteral("fim"), QStringLiteral("🇧🇷🇧🇷🇧🇷🇧🇷 fim"), 2),
              QChar(0x2026) + QStringLiteral("🇧🇷 fim"));
}
