#pragma once

// How well a typed query matches a text, for both search surfaces and the Tools module's menu
// filter: both are folded (case, accents and full-width forms ignored), the query is split at
// white space, and every term must occur in the text as a plain substring.
//
//   SearchScorer::score("export png", "Arquivo Exportar PNG");   // a score
//   SearchScorer::score("exportar jpeg", "Arquivo Exportar PNG"); // none: "jpeg" is missing
//
// Positions and lengths count user-perceived characters (grapheme clusters), never code units.
// Callers that score the same texts on every keystroke keep each text's `Folded` form (see
// FoldCache) and prepare the query once per search.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace velto {

namespace SearchScorer {

// A text folded for comparison, with its length in characters. `turkic` records the locale rule
// it was folded under, so a cached copy is dropped when the locale changes.
struct Folded {
    QString text;
    qsizetype length = 0;
    bool ascii = true;
    bool turkic = false;
    // An ASCII text's bytes, searched a byte at a time (half the memory of its UTF-16 form), and
    // whether it holds a CR, the only ASCII character that can join the next into one character.
    QByteArray bytes;
    bool hasCR = false;
};

// A query folded and split into terms once, for scoring many texts.
struct Query {
    QList<Folded> terms;
    bool turkic = false;
    bool isEmpty() const { return terms.isEmpty(); }
};

// Whether the current locale folds case the Turkic way (dotted and dotless i).
bool turkicLocale();

// Canonical decomposition, non-spacing marks dropped, case folded (Turkic under tr/az), the
// Halfwidth and Fullwidth Forms block taken to its ordinary forms: Ação, ACAO and ａｃａｏ all give
// "acao". Reads the current locale at each call.
QString normalize(const QString& text);
Folded fold(const QString& text);
Folded fold(const QString& text, bool turkic);
Query prepare(const QString& query);

// Per term, at its first occurrence p: 4.0 at the very start, 1.0 after a letter or number, 2.5
// after anything else; plus max(0, 1 − p/200); plus 2.0 when the term is the whole text. The mean
// over the terms, plus max(0, 1 − length/500). None without a term, for an empty text, or when a
// term is missing.
std::optional<double> score(const QString& query, const QString& text);
std::optional<double> score(const Query& query, const Folded& text);

// The parts of that score, shared with FoldedBlock's scan: one term's share, found at character p
// (after a letter or number or not), as the whole text or not; and the text's total.
inline bool isWordCharacter(char32_t cp) { return QChar::isLetterOrNumber(cp); }
inline double termScore(qsizetype p, bool afterWordCharacter, bool whole) {
    double bonus = p == 0 ? 4.0 : afterWordCharacter ? 1.0 : 2.5;
    if (whole) bonus += 2.0;
    return std::max(0.0, 1.0 - double(p) / 200.0) + bonus;
}
inline double total(double sum, qsizetype terms, qsizetype length) {
    return sum / double(terms) + std::max(0.0, 1.0 - double(length) / 500.0);
}

// About 2 × radius characters of `text` around the first term's first occurrence, line feeds as
// spaces, "…" where text was cut before or after; the plain prefix when the first term is
// missing or the query has none.
QString snippet(const QString& query, const QString& text, int radius);

}  // namespace SearchScorer

}  // namespace velto
