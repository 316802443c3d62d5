#pragma once

#include "core/persistence/JsonCoding.h"

namespace velto {

// The size of the expanded panel the user picks.
enum class PanelSize { compact, regular, large };

inline constexpr double expandedWidth(PanelSize s) {
    switch (s) {
    case PanelSize::compact: return 1040;
    case PanelSize::regular: return 1160;
    case PanelSize::large: return 1280;
    }
    return 1160;
}

inline constexpr double contentHeight(PanelSize s) {
    switch (s) {
    case PanelSize::compact: return 156;
    case PanelSize::regular: return 172;
    case PanelSize::large: return 192;
    }
    return 172;
}

inline constexpr double dropResultWidth(PanelSize s) {
    switch (s) {
    case PanelSize::compact: return 1000;
    case PanelSize::regular: return 1120;
    case PanelSize::large: return 1240;
    }
    return 1120;
}

// How the collapsed notch looks on a screen without a hardware notch.
enum class NonNotchStyle { pill, hidden };

template <>
struct json::EnumTable<PanelSize> {
    static constexpr std::array<std::pair<PanelSize, std::string_view>, 3> entries{
        {{PanelSize::compact, "compact"}, {PanelSize::regular, "regular"}, {PanelSize::large, "large"}}};
};

template <>
struct json::EnumTable<NonNotchStyle> {
    static constexpr std::array<std::pair<NonNotchStyle, std::string_view>, 2> entries{
        {{NonNotchStyle::pill, "pill"}, {NonNotchStyle::hidden, "hidden"}}};
};

}  // namespace velto
