#pragma once

// Windows time-zone names, as Exchange and Outlook write them into TZID, and the zone
// identifiers of the tz database that stand for them.

#include <QString>

#include <optional>
#include <span>

namespace velto {

struct WindowsZone {
    const char* name;  // "W. Europe Standard Time"
    const char* zone;  // "Europe/Berlin"
};

namespace WindowsZones {

// The whole table; its names are unique also when letter case is ignored.
std::span<const WindowsZone> table();
// The identifier for a Windows name: an exact match first, else one that differs in case only.
std::optional<QString> zoneFor(QStringView name);

}  // namespace WindowsZones

}  // namespace velto
