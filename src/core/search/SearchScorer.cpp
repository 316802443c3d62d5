#include "core/search/SearchScorer.h"

#include <QRegularExpression>

#include <algorithm>

namespace velto::SearchScorer {

QString fold(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

QStringList terms(const QString& query) { return fold(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts); }

std::optional<double> scoreTerms(const QStringList& foldedTerms, const QString& text) {
    if (foldedTerms.isEmpty()) return std::nullopt;
    const QString folded = fold(text);
    if (folded.isEmpty()) return std::nullopt;
    double sum = 0;
    for (const QString& term : foldedTerms) {
        const qsizetype at = folded.indexOf(term);
        if (at < 0) return std::nullopt;
        double termScore = 1.0;
        if (at == 0) termScore = 4.0;
        else if (!folded.at(at - 1).isLetterOrNumber()) termScore = 2.5;
        termScore += std::max(0.0, 1.0 - double(at) / 200.0);
        if (folded.size() == term.size()) termScore += 2.0;
        sum += termScore;
    }
    return sum / double(foldedTerms.size()) + std::max(0.0, 1.0 - double(folded.size()) / 500.0);
}

std::optional<double> score(const QString& query, const QString& text) { return scoreTerms(terms(query), text); }

}  // namespace velto::SearchScorer
