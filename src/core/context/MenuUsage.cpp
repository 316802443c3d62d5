#include "core/context/MenuUsage.h"

#include <algorithm>
#include <limits>

namespace velto {

namespace {
bool ranksBefore(const MenuUsage::Entry& a, const MenuUsage::Entry& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.lastUsed > b.lastUsed;
}
}  // namespace

void MenuUsage::record(const QStringList& path, const QString& bundleID, const QDateTime& at) {
    if (path.isEmpty()) return;
    std::vector<Entry>& list = apps[bundleID];
    if (auto it = std::ranges::find(list, path, &Entry::path); it != list.end()) {
        // A count read from a file may already stand at the top of its range.
        if (it->count < std::numeric_limits<qint64>::max()) ++it->count;
        it->lastUsed = at;
    } else {
        list.push_back(Entry{path, 1, at});
    }
    std::ranges::stable_sort(list, ranksBefore);
    if (list.size() > kLimit) list.resize(kLimit);
}

std::vector<MenuUsage::Entry> MenuUsage::top(const QString& bundleID, std::size_t limit) const {
    auto it = apps.find(bundleID);
    if (it == apps.end()) return {};
    std::vector<Entry> ranked = it->second;
    std::ranges::stable_sort(ranked, ranksBefore);
    if (ranked.size() > limit) ranked.resize(limit);
    return ranked;
}

Json toJson(const MenuUsage::Entry& entry) {
    return Json{{"count", entry.count}, {"lastUsed", json::formatDate(entry.lastUsed)}, {"path", json::encode(entry.path)}};
}

void fromJson(const Json& j, MenuUsage::Entry& entry) {
    entry.count = json::field<qint64>(j, "count");
    entry.lastUsed = json::field<QDateTime>(j, "lastUsed");
    const auto path = json::field<std::vector<QString>>(j, "path");
    entry.path = QStringList(path.begin(), path.end());
}

Json toJson(const MenuUsage& usage) { return Json{{"apps", json::encode(usage.apps)}}; }

void fromJson(const Json& j, MenuUsage& usage) {
    usage.apps = json::field<std::map<QString, std::vector<MenuUsage::Entry>>>(j, "apps");
}

}  // namespace velto
