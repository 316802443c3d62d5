#pragma once

#include "core/persistence/JsonCoding.h"

namespace velto {

// What hovering over the collapsed notch does.
enum class HoverBehavior { none, preview, expand };

template <>
struct json::EnumTable<HoverBehavior> {
    static constexpr std::array<std::pair<HoverBehavior, std::string_view>, 3> entries{
        {{HoverBehavior::none, "none"}, {HoverBehavior::preview, "preview"}, {HoverBehavior::expand, "expand"}}};
};

// The switches the notch state machine takes with every event, built fresh from the settings.
struct NotchBehavior {
    HoverBehavior hover;
    bool openOnClick;
    bool closeOnMouseLeave;
    bool closeOnClickOutside;
    bool operator==(const NotchBehavior&) const = default;
};

}  // namespace velto
