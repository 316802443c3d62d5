#include "system/fileprocessing/VideoTranscoder.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

std::expected<VideoTranscoder*, ModuleUnavailable> VideoTranscoder::loaded() {
    return CodecModule::loaded<VideoTranscoder>(QStringLiteral("video-codecs"), "velto_video_transcoder");
}

VideoTranscoder* VideoTranscoder::instance() { return loaded().value_or(nullptr); }

}  // namespace velto
