#pragma once

// The floating search window's rules apart from its widgets: the scopes it offers and their
// order, the field's placeholder, the line shown when a scope has no rows, the rows of found
// files and the window's place on a screen.
//
//   FloatingSearchListing::nextScope(Scope::files, true);        // Scope::app
//   FloatingSearchListing::emptyLine(Scope::files, " a", false); // "Digite pelo menos 2 letras"

#include "core/search/SearchResult.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace velto {

namespace floating_texts {
inline const QString appPlaceholder = QStringLiteral("O que o %1 deve fazer?");
inline const QString someApp = QStringLiteral("app");
inline const QString veltoPlaceholder = QStringLiteral("Buscar notas, clipboard, capturas e comandos");
inline const QString filesPlaceholder = QStringLiteral("Buscar arquivos no computador");
inline const QString searching = QStringLiteral("Buscando…");
inline const QString twoLetters = QStringLiteral("Digite pelo menos 2 letras");
inline const QString appTitle = QStringLiteral("App");
inline const QString veltoTitle = QStringLiteral("Velto Deck");
inline const QString filesTitle = QStringLiteral("Arquivos");
inline const QString run = QStringLiteral("Executar");
inline const QString open = QStringLiteral("Abrir");
inline const QString reveal = QStringLiteral("Mostrar no gerenciador de arquivos");
inline const QString switchScope = QStringLiteral("Trocar escopo");
inline const QString close = QStringLiteral("Fechar");
}  // namespace floating_texts

namespace FloatingSearchListing {

enum class Scope { app, velto, files };

inline constexpr int kWidth = 760;
inline constexpr int kHeight = 460;
inline constexpr int kMinimumTerm = 2;
inline constexpr int kFileRows = 8;

// app, velto, files with an application in front that qualifies; velto, files without one.
std::vector<Scope> offeredScopes(bool hasApp);
// The next offered scope after `scope`, wrapping; from a scope not offered, the second one.
Scope nextScope(Scope scope, bool hasApp);
QString placeholder(Scope scope, const std::optional<QString>& appName);
QString scopeTitle(Scope scope, const std::optional<QString>& appName);
QString scopeSymbol(Scope scope);

// The file search's term: the query without spaces and tabs at either end (line breaks stay).
QString fileTerm(const QString& query);
// Whether the term is long enough to search (counted in characters).
bool searchesFiles(const QString& term);

// The one line of an empty list: "Buscando…" while files are searched, the two-letter hint for a
// short file term (trimmed, as the search counts it), else "Nada encontrado para “query”".
QString emptyLine(Scope scope, const QString& query, bool searchingFiles);

// `path` with a leading `home` (followed by "/" or the end) written "~"; anything else unchanged.
QString homeRelative(const QString& path, const QString& home);
// The first eight found files as rows: name, folder (home as "~"), scores 100, 99, …; `open`
// gets the file's path.
std::vector<SearchResult> fileResults(const QStringList& files, const QString& home,
                                      const std::function<void(const QString& path)>& open);

// The tag a row shows at its right: its group's title, and "Arquivos" for a found file, which lies
// anywhere in the home folder, not on the shelf.
QString rowTag(const SearchResult& row);

// The window's top-left: centred on the visible area, its top 24 % of the area's height below
// the area's top.
QPoint windowOrigin(const QRect& visibleArea);

// The footer's hints, key and label: Enter, Ctrl+Enter only for files, Tab, Esc.
std::vector<std::pair<QString, QString>> keyHints(Scope scope);

}  // namespace FloatingSearchListing

}  // namespace velto
