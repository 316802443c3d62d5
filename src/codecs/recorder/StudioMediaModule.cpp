// The studio's frames over FFmpeg: exactly the picture shown at a time of a recording.

#include "system/studio/StudioMedia.h"

#include "codecs/recorder/StreamRotation.h"
#include "codecs/recorder/StudioMediaDecoding.h"
#include "codecs/recorder/StudioMediaExport.h"
#include "codecs/recorder/StudioMediaPlayback.h"

#include <algorithm>
#include <cmath>

namespace velto::studiomedia {
namespace {

class FfmpegStudioMedia final : public StudioMedia {
public:
    // FFmpeg's own chatter (the encoder's statistics) stays out of the log; failures come back as texts.
    FfmpegStudioMedia() { av_log_set_level(AV_LOG_ERROR); }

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
        return convert(kept.get(), keptTime, nullptr, clockwiseTurnOf(stream));
    }

    std::expected<void, ExportFailure> exportMovie(const ExportPlan& plan, const ExportCallbacks& callbacks) override {
        return studiomedia::exportMovie(plan, callbacks);
    }

    std::expected<std::unique_ptr<Reader>, QString> open(const QString& path) override {
        return openPlayback(path);
    }
};

}  // namespace
}  // namespace velto::studiomedia

extern "C" __attribute__((visibility("default"))) velto::StudioMedia* velto_studio_media() {
    static velto::studiomedia::FfmpegStudioMedia media;
    return &media;
}
