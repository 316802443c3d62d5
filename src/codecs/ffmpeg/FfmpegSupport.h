#pragma once

// What the FFmpeg modules (video, camera, recorder) share: an FFmpeg error code as text or as the
// system's errno, and owners that free FFmpeg's contexts, frames and packets. Header only: each
// module is a shared object of its own and links no code of the others.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include <QString>

#include <memory>

namespace velto::ffmpeg {

// FFmpeg's own wording of `code` (an AVERROR).
inline QString errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The errno behind `code` (an AVERROR) when the system refused something (a full disk, a missing
// file), else 0: FFmpeg passes a system error on as its negative, and its own codes are far below.
inline int systemErrno(int code) { return code < 0 && code > -4096 ? -code : 0; }

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// An opened input (demuxer), a codec context, a frame and a packet, each freed with its own call.
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

}  // namespace velto::ffmpeg
