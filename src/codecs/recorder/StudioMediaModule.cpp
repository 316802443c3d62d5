// The studio's frames over FFmpeg: exactly the picture shown at a time of a recording.

#include "system/studio/StudioMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace velto {
namespace {

QString errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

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
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Picture = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// The matrix the pixels were made with: the stream's tag, else BT.709 for HD and BT.601 below.
int matrixOf(const AVFrame* frame) {
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

std::expected<StudioMedia::Frame, QString> convert(const AVFrame* frame, double time) {
    StudioMedia::Frame out;
    out.width = frame->width;
    out.height = frame->height;
    out.time = time;
    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws) return std::unexpected(QStringLiteral("Unsupported pixel format"));
    const bool full = frame->color_range == AVCOL_RANGE_JPEG;
    const int* coefficients = sws_getCoefficients(matrixOf(frame));
    sws_setColorspaceDetails(sws, coefficients, full ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                             1 << 16);
    out.pixels.resize(qsizetype(frame->width) * frame->height * 4);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return out;
}

class FfmpegStudioMedia final : public StudioMedia {
public:
    std::expected<Frame, QString> frameAt(const QString& path, double seconds) override {
        AVFormatContext* opened = nullptr;
        int rc = avformat_open_input(&opened, path.toUtf8().constData(), nullptr, nullptr);
        if (rc < 0) return std::unexpected(errorText(rc));
        Format format(opened);
        if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0) return std::unexpected(errorText(rc));
        const AVCodec* decoder = nullptr;
        const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (index < 0) return std::unexpected(errorText(index));
        AVStream* stream = format->streams[index];
        Codec codec(avcodec_alloc_context3(decoder));
        if (!codec) return std::unexpected(errorText(AVERROR(ENOMEM)));
        avcodec_parameters_to_context(codec.get(), stream->codecpar);
        codec->thread_count = 0;
        if ((rc = avcodec_open2(codec.get(), decoder, nullptr)) < 0) return std::unexpected(errorText(rc));

        const double base = av_q2d(stream->time_base);
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const double wanted = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
        const int64_t target = start + int64_t(std::floor(wanted / base + 1e-6));
        // From the key frame at or before the time; decoding forward finds the picture itself.
        if (wanted > 0) av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD);

        Packet packet(av_packet_alloc());
        Picture picture(av_frame_alloc()), kept(av_frame_alloc());
        bool have = false;
        double keptTime = 0;
        const auto take = [&]() -> int {
            // Returns 1 once a picture past the time arrived, 0 to go on, <0 on errors.
            for (;;) {
                const int got = avcodec_receive_frame(codec.get(), picture.get());
                if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return 0;
                if (got < 0) return got;
                const int64_t pts = picture->best_effort_timestamp == AV_NOPTS_VALUE ? picture->pts
                                                                                     : picture->best_effort_timestamp;
                if (have && pts != AV_NOPTS_VALUE && pts > target) return 1;
                av_frame_unref(kept.get());
                av_frame_move_ref(kept.get(), picture.get());
                have = true;
                keptTime = pts == AV_NOPTS_VALUE ? 0 : (pts - start) * base;
                if (pts != AV_NOPTS_VALUE && pts >= target) return 1;
            }
        };
        bool done = false;
        while (!done && av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == index) {
                if (avcodec_send_packet(codec.get(), packet.get()) >= 0) {
                    const int r = take();
                    if (r < 0) return std::unexpected(errorText(r));
                    done = r > 0;
                }
            }
            av_packet_unref(packet.get());
        }
        if (!done) {
            avcodec_send_packet(codec.get(), nullptr);
            if (const int r = take(); r < 0 && !have) return std::unexpected(errorText(r));
        }
        if (!have) return std::unexpected(QStringLiteral("No picture could be decoded"));
        return convert(kept.get(), keptTime);
    }
};

}  // namespace
}  // namespace velto

extern "C" __attribute__((visibility("default"))) velto::StudioMedia* velto_studio_media() {
    static velto::FfmpegStudioMedia media;
    return &media;
}
