#include "core/geometry/DisplayMode.h"

namespace velto {

Json toJson(const DisplayMode& mode) {
    switch (mode.kind) {
    case DisplayMode::Kind::automatic: return json::oneKey("automatic", Json::object());
    case DisplayMode::Kind::primary: return json::oneKey("primary", Json::object());
    case DisplayMode::Kind::all: return json::oneKey("all", Json::object());
    case DisplayMode::Kind::specific:
        return json::oneKey("specific", Json{{"displayID", mode.displayID}, {"name", mode.name.toStdString()}});
    }
    return Json::object();
}

void fromJson(const Json& j, DisplayMode& mode) {
    // Keys other than the four case names are ignored.
    const auto [name, payload] = json::singleCase(j, {"automatic", "primary", "all", "specific"});
    if (!payload->is_object()) throw json::CodingError("Expected to decode Dictionary but found " + json::typeName(*payload) + ".");
    if (name == "automatic") mode = DisplayMode::automatic();
    else if (name == "primary") mode = DisplayMode::primary();
    else if (name == "all") mode = DisplayMode::all();
    else mode = DisplayMode::specific(json::field<std::uint32_t>(*payload, "displayID"), json::field<QString>(*payload, "name"));
}

}  // namespace velto
