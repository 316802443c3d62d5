#pragma once

// The menu commands used in each application, counted and ranked: more uses first, then the more
// recent, then the order they already had. At most 60 per application.
//
//   usage.record({"Arquivo", "Exportar", "PNG"}, "org.inkscape.Inkscape", clock.now());
//   for (const auto& entry : usage.top("org.inkscape.Inkscape", 6)) ...

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace velto {

struct MenuUsage {
    struct Entry {
        QStringList path;  // from the menu-bar title down to the item
        qint64 count = 1;
        QDateTime lastUsed;
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::size_t kLimit = 60;

    // Per application id (exact), in rank order.
    std::map<QString, std::vector<Entry>> apps;

    // One use of the path at `at`; an empty path counts nothing. A new path that ranks below the
    // 60 kept is dropped at once.
    void record(const QStringList& path, const QString& bundleID, const QDateTime& at);
    // The application's first `limit` entries in rank order (all when fewer; none when unknown).
    std::vector<Entry> top(const QString& bundleID, std::size_t limit) const;

    bool operator==(const MenuUsage&) const = default;
};

// {"apps": {id: [{"count", "lastUsed", "path"}]}}; every key required.
Json toJson(const MenuUsage::Entry& entry);
void fromJson(const Json& j, MenuUsage::Entry& entry);
Json toJson(const MenuUsage& usage);
void fromJson(const Json& j, MenuUsage& usage);

}  // namespace velto
