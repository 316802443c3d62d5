#pragma once

// The number forms studio.json shares between its records: a number that is not finite cannot be
// written as JSON (it would come out as null, and the file would no longer read), so it is
// written as 0; points and sizes are arrays of two numbers.

#include "core/persistence/JsonCoding.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velto::studio_coding {

inline Json number(double value) { return std::isfinite(value) ? Json(value) : Json(0.0); }

inline Json pair(double first, double second) { return Json::array({number(first), number(second)}); }

// Exactly two numbers.
inline std::pair<double, double> readPair(const Json& j) {
    if (!j.is_array()) throw json::CodingError("Expected to decode Array but found " + json::typeName(j) + ".");
    if (j.size() != 2) throw json::CodingError("Expected two numbers but found " + std::to_string(j.size()) + ".");
    return {json::decode<double>(j[0]), json::decode<double>(j[1])};
}

// An optional pair: none when the key is absent or null.
inline std::optional<std::pair<double, double>> optionalPair(const Json& object, std::string_view key) {
    if (!object.is_object()) throw json::CodingError("Expected an object but found " + json::typeName(object) + ".");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    try {
        return readPair(*it);
    } catch (const json::CodingError& e) {
        throw json::CodingError(std::string(e.what()) + " (key \"" + std::string(key) + "\")");
    }
}

}  // namespace velto::studio_coding
