#include "system/fileprocessing/VideoTranscoder.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

VideoTranscoder* VideoTranscoder::instance() {
    using Entry = VideoTranscoder* (*)();
    static VideoTranscoder* transcoder = [] {
        auto entry =
            reinterpret_cast<Entry>(CodecModule::entry(QStringLiteral("video-codecs"), "velto_video_transcoder"));
        return entry ? entry() : nullptr;
    }();
    return transcoder;
}

}  // namespace velto
