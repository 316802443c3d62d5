#pragma once

// The look of a studio project's output and the enumerations it is made of. Each enumeration is
// stored by the text of its case name (json::toRaw / json::fromRaw); its cases are listed in the
// order the editor offers them.

#include "core/geometry/Rect.h"
#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace velto {

// The automatic-zoom preset.
enum class ZoomMotion { roomy, balanced, tight };
inline constexpr std::array<ZoomMotion, 3> allZoomMotions{ZoomMotion::roomy, ZoomMotion::balanced, ZoomMotion::tight};

template <>
struct json::EnumTable<ZoomMotion> {
    static constexpr std::array<std::pair<ZoomMotion, std::string_view>, 3> entries{
        {{ZoomMotion::roomy, "roomy"}, {ZoomMotion::balanced, "balanced"}, {ZoomMotion::tight, "tight"}}};
};

namespace zoomMotion {
// "Folgado", "Equilibrado", "Próximo".
QString title(ZoomMotion motion);
QString detail(ZoomMotion motion);
// The magnification of the planner's zooms and of a zoom the editor adds: 1.5, 1.8, 2.2.
double scale(ZoomMotion motion);
}  // namespace zoomMotion

// The shadow under the video.
enum class StudioShadow { none, soft, medium, strong };
inline constexpr std::array<StudioShadow, 4> allStudioShadows{StudioShadow::none, StudioShadow::soft,
                                                              StudioShadow::medium, StudioShadow::strong};

template <>
struct json::EnumTable<StudioShadow> {
    static constexpr std::array<std::pair<StudioShadow, std::string_view>, 4> entries{
        {{StudioShadow::none, "none"},
         {StudioShadow::soft, "soft"},
         {StudioShadow::medium, "medium"},
         {StudioShadow::strong, "strong"}}};
};

namespace studioShadow {
QString title(StudioShadow shadow);
// Blurred with a standard deviation of half the radius, drawn at the opacity.
double radius(StudioShadow shadow);
double opacity(StudioShadow shadow);
}  // namespace studioShadow

// How the pointer is drawn. `macOS` is the classic arrow, stored by that name.
enum class StudioCursorStyle { macOS, rounded, touch, hidden };
inline constexpr std::array<StudioCursorStyle, 4> allStudioCursorStyles{
    StudioCursorStyle::macOS, StudioCursorStyle::rounded, StudioCursorStyle::touch, StudioCursorStyle::hidden};

template <>
struct json::EnumTable<StudioCursorStyle> {
    static constexpr std::array<std::pair<StudioCursorStyle, std::string_view>, 4> entries{
        {{StudioCursorStyle::macOS, "macOS"},
         {StudioCursorStyle::rounded, "rounded"},
         {StudioCursorStyle::touch, "touch"},
         {StudioCursorStyle::hidden, "hidden"}}};
};

namespace studioCursorStyle {
// The arrow is the desktop's own pointer here: "Sistema".
QString title(StudioCursorStyle style);
}  // namespace studioCursorStyle

// The shape of the output.
enum class StudioAspect { horizontal, vertical, square };
inline constexpr std::array<StudioAspect, 3> allStudioAspects{StudioAspect::horizontal, StudioAspect::vertical,
                                                              StudioAspect::square};

template <>
struct json::EnumTable<StudioAspect> {
    static constexpr std::array<std::pair<StudioAspect, std::string_view>, 3> entries{
        {{StudioAspect::horizontal, "horizontal"}, {StudioAspect::vertical, "vertical"}, {StudioAspect::square, "square"}}};
};

namespace studioAspect {
QString title(StudioAspect aspect);
// The nominal canvas at factor 1: 1920 × 1080, 1080 × 1920, 1440 × 1440.
Size size(StudioAspect aspect);
// The output canvas in pixels. Vertical and square are their size times `factor`. Horizontal is
// 1920·factor wide; its height is 1080·factor, unless a source with a positive width and height
// is given: then the source, fitted inside the canvas less `padding` times its shorter side on
// every side, fills it exactly, the height rounded to an even number of pixels.
Size canvas(StudioAspect aspect, std::optional<Size> source, double padding, double factor);
}  // namespace studioAspect

// The output resolution.
enum class StudioResolution { fullHD, uhd };
inline constexpr std::array<StudioResolution, 2> allStudioResolutions{StudioResolution::fullHD, StudioResolution::uhd};

template <>
struct json::EnumTable<StudioResolution> {
    static constexpr std::array<std::pair<StudioResolution, std::string_view>, 2> entries{
        {{StudioResolution::fullHD, "fullHD"}, {StudioResolution::uhd, "uhd"}}};
};

namespace studioResolution {
// "1080p", "4K" (titles, not stored forms).
QString title(StudioResolution resolution);
// 1 and 2.
double factor(StudioResolution resolution);
}  // namespace studioResolution

// What fills the canvas around the video: a preset gradient by index, a colour "#rrggbb", or a
// desktop picture by its path. Stored as {"gradient": {"_0": 3}}.
struct StudioBackground {
    // No member initialiser: it would keep the variant from being default-made inside this class.
    struct Gradient {
        std::int64_t index;
        bool operator==(const Gradient&) const = default;
    };
    struct Color {
        QString hex;
        bool operator==(const Color&) const = default;
    };
    struct Wallpaper {
        QString path;
        bool operator==(const Wallpaper&) const = default;
    };
    std::variant<Gradient, Color, Wallpaper> value;

    static StudioBackground gradient(std::int64_t index) { return {Gradient{index}}; }
    static StudioBackground color(QString hex) { return {Color{std::move(hex)}}; }
    static StudioBackground wallpaper(QString path) { return {Wallpaper{std::move(path)}}; }

    bool operator==(const StudioBackground&) const = default;
};

// The look of the output; a default-made style is the default look.
struct StudioStyle {
    StudioBackground background = StudioBackground::gradient(0);
    // Margin on every side of the video, a fraction of the canvas's shorter side.
    double padding = 0.06;
    // A fraction of the shorter side of the video's rectangle.
    double cornerRadius = 0.02;
    StudioShadow shadow = StudioShadow::medium;
    StudioCursorStyle cursor = StudioCursorStyle::macOS;
    double cursorScale = 1.4;
    bool clickRipple = true;
    bool cursorPress = true;
    bool showKeys = false;
    StudioAspect aspect = StudioAspect::horizontal;
    ZoomMotion zoomMotion = ZoomMotion::balanced;
    // The larger, the slower the camera follows the pointer.
    double follow = 0.45;
    double systemVolume = 1;
    double micVolume = 1;
    // Seconds of easing into and out of a zoom without a transition of its own.
    double transition = 1;
    StudioResolution resolution = StudioResolution::uhd;
    std::int64_t fps = 60;

    bool operator==(const StudioStyle&) const = default;
};

// A background that does not read (no case key or more than one among "gradient", "color",
// "wallpaper"; a missing or mistyped "_0") fails with the coding error.
Json toJson(const StudioBackground& background);
void fromJson(const Json& j, StudioBackground& background);
// All seventeen keys are written. Read key by key: an absent, null, mistyped or unknown value
// takes the default style's and the other keys are still read; only a value that is not an
// object fails.
Json toJson(const StudioStyle& style);
void fromJson(const Json& j, StudioStyle& style);

}  // namespace velto
