#pragma once

// One row of both search surfaces: what the row shows, the relevance that orders it, what
// choosing it does and what a copy puts on the clipboard. A row holds copies of what it shows
// and its action captures its item, so it stays valid when the store changes.
//
//   SearchResult r{"note." + id, SearchGroup::notes, "note.text", title, subtitle, 4.2, open, text};

#include <QHashFunctions>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace velto {

// The sections of a result list; the raw values are the declaration order, not the display order
// (the engine orders groups by their best score).
enum class SearchGroup { currentApp = 0, commands, notes, tasks, clipboard, shelf, captures };

inline size_t qHash(SearchGroup group, size_t seed = 0) noexcept { return ::qHash(int(group), seed); }

inline constexpr std::array<SearchGroup, 7> allSearchGroups{
    SearchGroup::currentApp, SearchGroup::commands, SearchGroup::notes,   SearchGroup::tasks,
    SearchGroup::clipboard,  SearchGroup::shelf,    SearchGroup::captures};

namespace searchgroup {
std::optional<SearchGroup> fromRaw(int raw);
inline int rawValue(SearchGroup group) { return int(group); }
// "No app atual", "Comandos", "Notas", "Tarefas", "Clipboard", "Prateleira", "Capturas".
QString title(SearchGroup group);
}  // namespace searchgroup

struct SearchResult {
    QString id;  // the source's prefix ("module.", "note.", ...) and the item's key
    SearchGroup group = SearchGroup::commands;
    QString symbol;
    QString title;
    std::optional<QString> subtitle;
    double score = 0;
    std::function<void()> open;  // main thread
    std::optional<QString> copyText;
};

}  // namespace velto
