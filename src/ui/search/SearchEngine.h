#pragma once

// One query over everything the program holds: visible modules, the toolbar's tools, the
// settings window, the front application's keys and menu commands, notes, tasks, clips, shelf
// items and captures. Each candidate is scored by SearchScorer (plus its source's bonus), the
// list is sorted, at most `limitPerGroup` kept per asked group, and groups come ordered by their
// best row. Main thread; keeps nothing but the folded copies between calls.
//
//   auto rows = SearchEngine::search("nota", sources, &model, 5, SearchEngine::everyGroup());

#include "core/notes/Note.h"
#include "core/search/SearchResult.h"
#include "ui/search/SearchSources.h"

#include <QSet>
#include <QString>

#include <vector>

namespace velto {

class NotchViewModel;

namespace SearchEngine {

inline const QString kSource = QStringLiteral("search");

QSet<SearchGroup> everyGroup();

// `model`: the panel the search runs in (its module is selected, its notch dismissed); none for
// the floating window, which opens modules and settings through the commands.
std::vector<SearchResult> search(const QString& query, const SearchSources& in, NotchViewModel* model,
                                 int limitPerGroup, const QSet<SearchGroup>& groups);

// A note's second line: an excerpt of what follows its first non-empty line; none when nothing does.
std::optional<QString> noteSubtitle(const Note& note, const QString& query);

// Spaces and tabs off both ends (line breaks stay).
QString trimmed(const QString& query);

}  // namespace SearchEngine

}  // namespace velto
