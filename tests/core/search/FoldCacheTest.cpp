// The kept folded copies: the same scores as folding afresh, refolded when the text or the
// locale's case rule changes.

#include "core/notes/NotesStore.h"
#include "core/search/FoldCache.h"
#include "core/support/Clock.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(FoldCache, KeptCopiesScoreAsFreshFolding) {
    ManualClock clock;
    NotesStore notes(std::nullopt, std::nullopt, clock);
    const QStringList texts = {QStringLiteral("Reunião de AÇÃO\nrever ａｃａｏ"), QStringLiteral("a\r\nnota 🇧🇷"),
                               QStringLiteral("Estação İzmir"), QString()};
    for (const QString& text : texts) notes.createNote(text);
    FoldCache<int> cache;
    const QStringList queries = {QStringLiteral("acao"), QStringLiteral("NOTA"), QStringLiteral("estacao izmir"),
                                 QStringLiteral("rev")};
    for (const QString& query : queries) {
        const SearchScorer::Query prepared = SearchScorer::prepare(query);
        for (int i = 0; i < notes.notes().size(); ++i) {
            const Note& note = notes.notes().at(i);
            const auto fresh = SearchScorer::score(query, note.text);
            EXPECT_EQ(SearchScorer::score(prepared, notes.searchFolded(note, prepared.turkic)), fresh) << qPrintable(query);
            EXPECT_EQ(SearchScorer::score(prepared, cache.get(i, note.text, prepared.turkic)), fresh) << qPrintable(query);
        }
    }
}

TEST(FoldCache, RefoldsWhenTheTextOrTheCaseRuleChanges) {
    ManualClock clock;
    NotesStore notes(std::nullopt, std::nullopt, clock);
    Note note = notes.createNote(QStringLiteral("Ilha"));
    EXPECT_EQ(notes.searchFolded(note, false).text, QStringLiteral("ilha"));
    EXPECT_EQ(notes.searchFolded(note, true).text, QStringLiteral("ılha"));
    notes.updateNote(note.id, QStringLiteral("Ação"));
    EXPECT_EQ(notes.searchFolded(*notes.note(note.id), true).text, QStringLiteral("acao"));

    FoldCache<int> cache;
    EXPECT_EQ(cache.get(1, QStringLiteral("Ilha"), false).text, QStringLiteral("ilha"));
    EXPECT_EQ(cache.get(1, QStringLiteral("Ilha"), true).text, QStringLiteral("ılha"));
    EXPECT_EQ(cache.get(1, QStringLiteral("Ótimo"), true).text, QStringLiteral("otimo"));
}
