#include "system/fileprocessing/VideoTranscoder.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

VideoTranscoder* VideoTranscoder::instance() {
    return CodecModule::load<VideoTranscoder>(QStringLiteral("video-codecs"), "velto_video_transcoder");
}

}  // namespace velto
