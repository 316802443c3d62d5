#include "core/search/SearchResult.h"

namespace velto::searchgroup {

std::optional<SearchGroup> fromRaw(int raw) {
    if (raw < 0 || raw >= int(allSearchGroups.size())) return std::nullopt;
    return allSearchGroups[std::size_t(raw)];
}

QString title(SearchGroup group) {
    switch (group) {
    case SearchGroup::currentApp: return QStringLiteral("No app atual");
    case SearchGroup::commands: return QStringLiteral("Comandos");
    case SearchGroup::notes: return QStringLiteral("Notas");
    case SearchGroup::tasks: return QStringLiteral("Tarefas");
    case SearchGroup::clipboard: return QStringLiteral("Clipboard");
    case SearchGroup::shelf: return QStringLiteral("Prateleira");
    case SearchGroup::captures: return QStringLiteral("Capturas");
    }
    return {};
}

}  // namespace velto::searchgroup
