#pragma once

// The small enumerations the settings record declares with it; each is stored by its raw value.

#include "core/persistence/JsonCoding.h"

#include <QString>

namespace velto {

enum class ThemePreference { system, light, dark };
enum class AnimationSpeed { relaxed, normal, fast };
enum class AccentChoice { silver, yellow, orange, pink, purple, blue, green };
enum class ScreenshotFileFormat { png, jpg, heic };
enum class FullscreenBehavior { hide, keepVisible };
enum class DazezAdezuSides { right, both };
enum class VolumeHUDStyle { bars, wheel };

// The factor by which animation durations are multiplied.
inline constexpr double durationScale(AnimationSpeed s) {
    switch (s) {
    case AnimationSpeed::relaxed: return 1.3;
    case AnimationSpeed::normal: return 1.0;
    case AnimationSpeed::fast: return 0.75;
    }
    return 1.0;
}

struct Rgb {
    double red, green, blue;
    bool operator==(const Rgb&) const = default;
};

QString title(AccentChoice accent);
Rgb rgb(AccentChoice accent);

inline constexpr std::array<AccentChoice, 7> allAccentChoices{AccentChoice::silver, AccentChoice::yellow,
                                                              AccentChoice::orange, AccentChoice::pink,
                                                              AccentChoice::purple, AccentChoice::blue,
                                                              AccentChoice::green};

template <>
struct json::EnumTable<ThemePreference> {
    static constexpr std::array<std::pair<ThemePreference, std::string_view>, 3> entries{
        {{ThemePreference::system, "system"}, {ThemePreference::light, "light"}, {ThemePreference::dark, "dark"}}};
};
template <>
struct json::EnumTable<AnimationSpeed> {
    static constexpr std::array<std::pair<AnimationSpeed, std::string_view>, 3> entries{
        {{AnimationSpeed::relaxed, "relaxed"}, {AnimationSpeed::normal, "normal"}, {AnimationSpeed::fast, "fast"}}};
};
template <>
struct json::EnumTable<AccentChoice> {
    static constexpr std::array<std::pair<AccentChoice, std::string_view>, 7> entries{
        {{AccentChoice::silver, "silver"},
         {AccentChoice::yellow, "yellow"},
         {AccentChoice::orange, "orange"},
         {AccentChoice::pink, "pink"},
         {AccentChoice::purple, "purple"},
         {AccentChoice::blue, "blue"},
         {AccentChoice::green, "green"}}};
};
template <>
struct json::EnumTable<ScreenshotFileFormat> {
    static constexpr std::array<std::pair<ScreenshotFileFormat, std::string_view>, 3> entries{
        {{ScreenshotFileFormat::png, "png"}, {ScreenshotFileFormat::jpg, "jpg"}, {ScreenshotFileFormat::heic, "heic"}}};
};
template <>
struct json::EnumTable<FullscreenBehavior> {
    static constexpr std::array<std::pair<FullscreenBehavior, std::string_view>, 2> entries{
        {{FullscreenBehavior::hide, "hide"}, {FullscreenBehavior::keepVisible, "keepVisible"}}};
};
template <>
struct json::EnumTable<DazezAdezuSides> {
    static constexpr std::array<std::pair<DazezAdezuSides, std::string_view>, 2> entries{
        {{DazezAdezuSides::right, "right"}, {DazezAdezuSides::both, "both"}}};
};
template <>
struct json::EnumTable<VolumeHUDStyle> {
    static constexpr std::array<std::pair<VolumeHUDStyle, std::string_view>, 2> entries{
        {{VolumeHUDStyle::bars, "bars"}, {VolumeHUDStyle::wheel, "wheel"}}};
};

}  // namespace velto
