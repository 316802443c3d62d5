#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <cstdint>

namespace velto {

// Which screens get a notch. Stored as a one-key object: {"automatic":{}}, {"primary":{}},
// {"all":{}} or {"specific":{"displayID":N,"name":"…"}}.
struct DisplayMode {
    enum class Kind { automatic, primary, all, specific };
    Kind kind = Kind::automatic;
    std::uint32_t displayID = 0;  // only for specific
    QString name;                 // only for specific; never compared by the selection

    static DisplayMode automatic() { return {Kind::automatic, 0, {}}; }
    static DisplayMode primary() { return {Kind::primary, 0, {}}; }
    static DisplayMode all() { return {Kind::all, 0, {}}; }
    static DisplayMode specific(std::uint32_t id, QString screenName) { return {Kind::specific, id, std::move(screenName)}; }

    bool operator==(const DisplayMode& other) const {
        if (kind != other.kind) return false;
        return kind != Kind::specific || (displayID == other.displayID && name == other.name);
    }
};

Json toJson(const DisplayMode& mode);
void fromJson(const Json& j, DisplayMode& mode);

}  // namespace velto
