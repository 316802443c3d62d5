#include "ui/search/FloatingSearchListing.h"

#include "core/search/SearchScorer.h"
#include "ui/search/SearchListing.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace velto::FloatingSearchListing {

namespace {

qsizetype characters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

std::vector<Scope> offeredScopes(bool hasApp) {
    if (hasApp) return {Scope::app, Scope::velto, Scope::files};
    return {Scope::velto, Scope::files};
}

Scope nextScope(Scope scope, bool hasApp) {
    const auto scopes = offeredScopes(hasApp);
    std::size_t at = 0;
    for (std::size_t i = 0; i < scopes.size(); ++i)
        if (scopes[i] == scope) at = i;
    return scopes[(at + 1) % scopes.size()];
}

QString placeholder(Scope scope, const std::optional<QString>& appName) {
    switch (scope) {
    case Scope::app: return floating_texts::appPlaceholder.arg(appName.value_or(floating_texts::someApp));
    case Scope::velto: return floating_texts::veltoPlaceholder;
    case Scope::files: return floating_texts::filesPlaceholder;
    }
    return {};
}

QString scopeTitle(Scope scope, const std::optional<QString>& appName) {
    switch (scope) {
    case Scope::app: return appName.value_or(floating_texts::appTitle);
    case Scope::velto: return floating_texts::veltoTitle;
    case Scope::files: return floating_texts::filesTitle;
    }
    return {};
}

QString scopeSymbol(Scope scope) {
    switch (scope) {
    case Scope::app: return QStringLiteral("folder.fill");
    case Scope::velto: return QStringLiteral("bolt.fill");
    case Scope::files: return QStringLiteral("folder.fill");
    }
    return {};
}

QString fileTerm(const QString& query) { return SearchListing::trimmed(query); }

bool searchesFiles(const QString& term) { return characters(term) >= kMinimumTerm; }

QString emptyLine(Scope scope, const QString& query, bool searchingFiles) {
    if (scope == Scope::files && searchingFiles) return floating_texts::searching;
    if (scope == Scope::files && !searchesFiles(fileTerm(query))) return floating_texts::twoLetters;
    return QStringLiteral("Nada encontrado para “") + query + QStringLiteral("”");
}

QString homeRelative(const QString& path, const QString& home) {
    if (home.isEmpty() || !path.startsWith(home)) return path;
    if (path.size() == home.size()) return QStringLiteral("~");
    if (path.at(home.size()) != u'/') return path;
    return QStringLiteral("~") + path.mid(home.size());
}

std::vector<SearchResult> fileResults(const QStringList& files, const QString& home,
                                      const std::function<void(const QString& path)>& open) {
    std::vector<SearchResult> rows;
    for (int i = 0; i < files.size() && i < kFileRows; ++i) {
        const QString& path = files.at(i);
        const QFileInfo info(path);
        rows.push_back({QStringLiteral("file.") + path, SearchGroup::shelf, QStringLiteral("doc"), info.fileName(),
                        homeRelative(info.path(), home), double(100 - i), [open, path] { if (open) open(path); },
                        path});
    }
    return rows;
}

QString rowTag(const SearchResult& row) {
    if (row.id.startsWith(QLatin1String("file."))) return floating_texts::filesTitle;
    return searchgroup::title(row.group);
}

QPoint windowOrigin(const QRect& area) {
    const double centreX = area.x() + area.width() / 2.0;
    return QPoint(int(std::lround(centreX - kWidth / 2.0)), int(std::lround(area.y() + 0.24 * area.height())));
}

std::vector<std::pair<QString, QString>> keyHints(Scope scope) {
    std::vector<std::pair<QString, QString>> hints;
    hints.emplace_back(QStringLiteral("Enter"), scope == Scope::files ? floating_texts::open : floating_texts::run);
    if (scope == Scope::files) hints.emplace_back(QStringLiteral("Ctrl+Enter"), floating_texts::reveal);
    hints.emplace_back(QStringLiteral("Tab"), floating_texts::switchScope);
    hints.emplace_back(QStringLiteral("Esc"), floating_texts::close);
    return hints;
}

}  // namespace velto::FloatingSearchListing
