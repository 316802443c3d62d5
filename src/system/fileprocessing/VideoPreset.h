#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <optional>

namespace velto {

// The export presets of the video engine, listed by the video form and the radial menu in this
// order. hevc1080: H.265 (tagged hvc1) within 1920 × 1080; h264_1080 and h264_720: H.264 within
// 1920 × 1080 and 1280 × 720; small: H.264 at lower quality within 960 × 540. All with AAC audio
// in MPEG-4 with the index first; a video is never enlarged.
enum class VideoPreset { hevc1080, h264_1080, h264_720, small };

inline constexpr std::array<VideoPreset, 4> allVideoPresets{VideoPreset::hevc1080, VideoPreset::h264_1080,
                                                           VideoPreset::h264_720, VideoPreset::small};

template <>
struct json::EnumTable<VideoPreset> {
    static constexpr std::array<std::pair<VideoPreset, std::string_view>, 4> entries{
        {{VideoPreset::hevc1080, "hevc1080"},
         {VideoPreset::h264_1080, "h264_1080"},
         {VideoPreset::h264_720, "h264_720"},
         {VideoPreset::small, "small"}}};
};

inline QString rawValue(VideoPreset preset) { return json::toRawQString(preset); }
inline std::optional<VideoPreset> videoPreset(const QString& raw) {
    return json::fromRaw<VideoPreset>(raw.toStdString());
}

// "HEVC 1080p (menor, alta qualidade)", "H.264 1080p (mais compatível)", "H.264 720p",
// "Compacto (qualidade média)".
QString title(VideoPreset preset);

}  // namespace velto
