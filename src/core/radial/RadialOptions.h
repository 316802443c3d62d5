#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>

namespace velto {

// The radial menu's options kept in the settings record, each stored by its raw value.

// The key held to open the menu; `off` watches no key (the notch's button still opens it).
enum class RadialTrigger { fn, rightOption, rightCommand, off };
enum class RadialSize { small, regular, large };
enum class RadialStyle { classic, glass };
enum class RadialRingKind { context, general, apps, music, captures, favorites };

inline constexpr std::array<RadialTrigger, 4> allRadialTriggers{RadialTrigger::fn, RadialTrigger::rightOption,
                                                                RadialTrigger::rightCommand, RadialTrigger::off};
inline constexpr std::array<RadialSize, 3> allRadialSizes{RadialSize::small, RadialSize::regular, RadialSize::large};
inline constexpr std::array<RadialStyle, 2> allRadialStyles{RadialStyle::classic, RadialStyle::glass};
inline constexpr std::array<RadialRingKind, 6> allRadialRingKinds{RadialRingKind::context, RadialRingKind::general,
                                                                  RadialRingKind::apps,    RadialRingKind::music,
                                                                  RadialRingKind::captures, RadialRingKind::favorites};

QString title(RadialTrigger trigger);
QString title(RadialSize size);
QString title(RadialStyle style);
QString title(RadialRingKind ring);
QString symbol(RadialRingKind ring);

// The factor applied to every radius and drawing size of the menu.
inline constexpr double scale(RadialSize size) {
    switch (size) {
    case RadialSize::small: return 0.86;
    case RadialSize::regular: return 1.0;
    case RadialSize::large: return 1.14;
    }
    return 1.0;
}

template <>
struct json::EnumTable<RadialTrigger> {
    static constexpr std::array<std::pair<RadialTrigger, std::string_view>, 4> entries{
        {{RadialTrigger::fn, "fn"},
         {RadialTrigger::rightOption, "rightOption"},
         {RadialTrigger::rightCommand, "rightCommand"},
         {RadialTrigger::off, "off"}}};
};
template <>
struct json::EnumTable<RadialSize> {
    static constexpr std::array<std::pair<RadialSize, std::string_view>, 3> entries{
        {{RadialSize::small, "small"}, {RadialSize::regular, "regular"}, {RadialSize::large, "large"}}};
};
template <>
struct json::EnumTable<RadialStyle> {
    static constexpr std::array<std::pair<RadialStyle, std::string_view>, 2> entries{
        {{RadialStyle::classic, "classic"}, {RadialStyle::glass, "glass"}}};
};
template <>
struct json::EnumTable<RadialRingKind> {
    static constexpr std::array<std::pair<RadialRingKind, std::string_view>, 6> entries{
        {{RadialRingKind::context, "context"},
         {RadialRingKind::general, "general"},
         {RadialRingKind::apps, "apps"},
         {RadialRingKind::music, "music"},
         {RadialRingKind::captures, "captures"},
         {RadialRingKind::favorites, "favorites"}}};
};

}  // namespace velto
