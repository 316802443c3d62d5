#include "system/fileprocessing/VideoPreset.h"

namespace velto {

QString title(VideoPreset preset) {
    switch (preset) {
    case VideoPreset::hevc1080: return QStringLiteral("HEVC 1080p (menor, alta qualidade)");
    case VideoPreset::h264_1080: return QStringLiteral("H.264 1080p (mais compatível)");
    case VideoPreset::h264_720: return QStringLiteral("H.264 720p");
    case VideoPreset::small: return QStringLiteral("Compacto (qualidade média)");
    }
    return {};
}

}  // namespace velto
