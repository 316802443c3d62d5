#pragma once

// How well a typed query matches a text, for the search surfaces and the menu card: both are
// folded (case, accents and character width ignored), the query is split at white space, and
// every term must occur in the text as a plain substring.
//
//   SearchScorer::score("export png", "Arquivo Exportar PNG");   // a score
//   SearchScorer::score("exportar jpeg", "Arquivo Exportar PNG"); // none: "jpeg" is missing

#include <QString>
#include <QStringList>

#include <optional>

namespace velto {

namespace SearchScorer {

// Lower case, compatibility forms (full-width letters) taken to their plain ones, combining marks
// dropped.
QString fold(const QString& text);
// Per term: 4.0 at the very start, 2.5 after a character that is neither a letter nor a digit, 1.0
// elsewhere; plus max(0, 1 − position / 200); plus 2.0 when the text is exactly the term. The mean
// over the terms, plus max(0, 1 − text length / 500). None without a term, for an empty text, or
// when a term is missing.
std::optional<double> score(const QString& query, const QString& text);
// The same with the query already folded and split (the caller scores many texts with it).
std::optional<double> scoreTerms(const QStringList& foldedTerms, const QString& text);
QStringList terms(const QString& query);

}  // namespace SearchScorer

}  // namespace velto
