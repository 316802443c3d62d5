// A store's texts scanned as one block of bytes score exactly as each text scored on its own,
// for plain ASCII, texts beyond ASCII, texts holding a CR, and under both case rules.

#include "core/search/FoldedBlock.h"

#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Restores the default locale the test changed.
struct DefaultLocale {
    QLocale saved;
    ~DefaultLocale() { QLocale::setDefault(saved); }
};

}  // namespace

TEST(FoldedBlock, ScansToTheScoresOfEachTextOnItsOwn) {
    const QString loneSurrogate(QChar(0xD800));
    const QStringList texts = {
        QStringLiteral("Reunião de projeto"),
        QStringLiteral("projeto"),
        QStringLiteral("Abrir Notas"),
        QStringLiteral("relatório, ação 1234"),
        QStringLiteral("a\r\nnota com CR LF"),
        QStringLiteral("linha\rsolta nota"),
        QStringLiteral("ＡＣＡＯ largo"),
        QStringLiteral("Ilha İzmir"),
        QStringLiteral("日本語 テキスト nota"),
        QStringLiteral("Smørrebrød nota"),
        QStringLiteral("🇧🇷 bandeira nota"),
        QString(),
        QStringLiteral("notanota nota-nota"),
        QString(300, u'x') + QStringLiteral("nota"),
        loneSurrogate + QStringLiteral("nota"),
        QStringLiteral("Straße"),
        QStringLiteral("ﾃｽﾄ"),
        QStringLiteral("e\u0301cole\n\nlinhas"),
        QStringLiteral("anotações"),
    };
    const QStringList queries = {
        QStringLiteral("nota"),        QStringLiteral("NOTA"),          QStringLiteral("projeto"),
        QStringLiteral("projeto reuniao"), QStringLiteral("relatorio acao 1234"), QStringLiteral("largo acao"),
        QStringLiteral("ilha"),        QStringLiteral("ılha izmir"),    QStringLiteral("日本 nota"),
        QStringLiteral("テキスト"),     QStringLiteral("smørrebrød"),    QStringLiteral("smorrebrod"),
        QStringLiteral("strasse"),     QStringLiteral("ecole linhas"),  QStringLiteral("🇧🇷"),
        QStringLiteral("xx nota"),     QStringLiteral("nota-nota"),     QStringLiteral("cr lf"),
        QStringLiteral("solta"),       QStringLiteral("ﾃｽﾄ"),           QStringLiteral("zzz"),
        loneSurrogate,                 loneSurrogate + QStringLiteral("nota"),
    };
    DefaultLocale restore;
    qsizetype matched = 0, missed = 0;
    for (const QLocale& locale : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::Turkish)}) {
        QLocale::setDefault(locale);
        const bool turkic = SearchScorer::turkicLocale();
        EXPECT_EQ(turkic, locale.language() == QLocale::Turkish);
        std::vector<SearchScorer::Folded> folded;
        FoldedBlock block;
        for (const QString& text : texts) {
            folded.push_back(SearchScorer::fold(text, turkic));
            block.append(folded.back());
        }
        ASSERT_EQ(block.size(), texts.size());
        for (const QString& query : queries) {
            const SearchScorer::Query prepared = SearchScorer::prepare(query);
            std::vector<FoldedBlock::Match> expected;
            for (qsizetype i = 0; i < texts.size(); ++i)
                if (const auto s = SearchScorer::score(prepared, folded[std::size_t(i)])) expected.push_back({i, *s});
            matched += qsizetype(expected.size());
            missed += texts.size() - qsizetype(expected.size());
            std::vector<FoldedBlock::Match> found;
            block.scan(prepared, found);
            ASSERT_EQ(found.size(), expected.size()) << qPrintable(query) << (turkic ? " (Turkic)" : "");
            for (std::size_t k = 0; k < found.size(); ++k) {
                EXPECT_EQ(found[k].index, expected[k].index) << qPrintable(query);
                EXPECT_EQ(found[k].score, expected[k].score) << qPrintable(query) << " in " << qPrintable(texts[found[k].index]);
            }
        }
    }
    // The table exercises both outcomes.
    EXPECT_GT(matched, 0);
    EXPECT_GT(missed, 0);
}

TEST(FoldedBlock, ClearedBlockFindsOnlyWhatIsAppendedAgain) {
    FoldedBlock block;
    block.append(SearchScorer::fold(QStringLiteral("Ação antiga"), false));
    block.clear();
    block.append(SearchScorer::fold(QStringLiteral("outra coisa"), false));
    block.append(SearchScorer::fold(QStringLiteral("Ação nova"), false));
    std::vector<FoldedBlock::Match> found;
    block.scan(SearchScorer::prepare(QStringLiteral("acao")), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().index, 1);
    EXPECT_EQ(found.front().score, SearchScorer::score(QStringLiteral("acao"), QStringLiteral("Ação nova")));
}
