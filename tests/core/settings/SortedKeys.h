#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace velto::test {

// Walks JSON text in its own key order and names the first key that does not come after the one
// before it in its object (empty when every object's keys ascend).
inline std::string unsortedKey(const nlohmann::ordered_json& j, const std::string& path = "$") {
    if (j.is_object()) {
        const std::string* previous = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (previous && !(*previous < it.key())) return path + "." + it.key();
            previous = &it.key();
            if (auto bad = unsortedKey(it.value(), path + "." + it.key()); !bad.empty()) return bad;
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (auto bad = unsortedKey(j[i], path + "[" + std::to_string(i) + "]"); !bad.empty()) return bad;
    }
    return {};
}

}  // namespace velto::test
