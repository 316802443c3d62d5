// The camera's module over FFmpeg's libraries, loaded the first time a camera starts: the input
// (V4L2 through libavdevice, or a file or test pattern), the decoder (MJPEG or raw pictures) and
// the conversion to 32-bit RGB at the size the preview shows, or whole for a photo.

#include "system/camera/CameraPipeline.h"

#include "codecs/ffmpeg/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <mutex>

namespace velto {
namespace {

using ffmpeg::errorText;

// The full-range YUV formats FFmpeg still names apart: the plain format and the range flag.
AVPixelFormat plainFormat(AVPixelFormat format, bool* fullRange) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: *fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *fullRange = true; return AV_PIX_FMT_YUV440P;
    default: return format;
    }
}

class FfmpegCameraStream final : public CameraStream {
public:
    FfmpegCameraStream(AVFormatContext* format, AVCodecContext* codec, int stream, bool live)
        : m_format(format), m_codec(codec), m_stream(stream), m_live(live), m_packet(av_packet_alloc()),
          m_frame(av_frame_alloc()) {
        m_timeBase = av_q2d(format->streams[stream]->time_base);
    }

    ~FfmpegCameraStream() override {
        sws_freeContext(m_previewScaler.context);
        sws_freeContext(m_fullScaler.context);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
    }

    Read read() override {
        for (;;) {
            int rc = avcodec_receive_frame(m_codec, m_frame);
            if (rc == 0) {
                stamp();
                return Read::frame;
            }
            if (rc == AVERROR_EOF) return Read::end;
            if (rc != AVERROR(EAGAIN)) return fail(rc);
            if (m_draining) return Read::end;
            rc = av_read_frame(m_format, m_packet);
            if (rc == AVERROR(EAGAIN)) return Read::wait;
            if (rc == AVERROR_EOF) {
                avcodec_send_packet(m_codec, nullptr);
                m_draining = true;
                continue;
            }
            if (rc < 0) return fail(rc);
            if (m_packet->stream_index != m_stream) {
                av_packet_unref(m_packet);
                continue;
            }
            rc = avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
            // A damaged picture from the camera is skipped, not the end of the preview.
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) return fail(rc);
        }
    }

    double frameTime() const override { return m_time; }
    QSize frameSize() const override { return {m_frame->width, m_frame->height}; }
    QString error() const override { return m_error; }

    QImage image(QSize cover) override {
        const int w = m_frame->width, h = m_frame->height;
        if (w <= 0 || h <= 0 || !m_frame->data[0]) return {};
        int dw = w, dh = h;
        const bool whole = cover.isEmpty();
        if (!whole) {
            const double scale = std::max(double(cover.width()) / w, double(cover.height()) / h);
            if (scale < 1) {
                dw = std::max(2, int(std::lround(w * scale)));
                dh = std::max(2, int(std::lround(h * scale)));
            }
        }
        bool fullRange = m_frame->color_range == AVCOL_RANGE_JPEG;
        const AVPixelFormat source = plainFormat(AVPixelFormat(m_frame->format), &fullRange);
        // The preview is converted often and shown small: the fastest filter. A photo is converted
        // once: full chroma resolution, exact rounding.
        Scaler& scaler = whole ? m_fullScaler : m_previewScaler;
        const int flags = whole ? (SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND) : SWS_FAST_BILINEAR;
        SwsContext* context =
            sws_getCachedContext(scaler.context, w, h, source, dw, dh, AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
        if (!context) {
            scaler.context = nullptr;
            return {};
        }
        // Setting the ranges rebuilds the conversion tables: only for a new context or range.
        if (context != scaler.context || fullRange != scaler.fullRange) {
            const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
            sws_setColorspaceDetails(context, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
            scaler.fullRange = fullRange;
        }
        scaler.context = context;
        // Little-endian BGRA is QImage's 0xffRRGGBB.
        QImage out(dw, dh, QImage::Format_RGB32);
        if (out.isNull()) return {};
        uint8_t* planes[4] = {out.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {int(out.bytesPerLine()), 0, 0, 0};
        if (sws_scale(context, m_frame->data, m_frame->linesize, 0, h, planes, strides) != dh) return {};
        return out;
    }

    bool rewind() override {
        if (m_live || !m_format->pb) return false;
        if (avio_seek(m_format->pb, 0, SEEK_SET) < 0) return false;
        avformat_flush(m_format);
        avcodec_flush_buffers(m_codec);
        m_draining = false;
        m_firstPts = AV_NOPTS_VALUE;
        m_count = 0;
        return true;
    }

private:
    Read fail(int code) {
        m_error = errorText(code);
        return Read::failed;
    }

    void stamp() {
        const int64_t pts = m_frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) {
            // No stamps: the nominal rate, else 30 a second.
            const AVRational rate = m_format->streams[m_stream]->avg_frame_rate;
            m_time = double(m_count) / (rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0);
        } else {
            if (m_firstPts == AV_NOPTS_VALUE) m_firstPts = pts;
            m_time = double(pts - m_firstPts) * m_timeBase;
        }
        ++m_count;
    }

    AVFormatContext* m_format;
    AVCodecContext* m_codec;
    int m_stream;
    bool m_live;
    AVPacket* m_packet;
    AVFrame* m_frame;
    struct Scaler {
        SwsContext* context = nullptr;
        bool fullRange = false;
    };
    Scaler m_previewScaler;
    Scaler m_fullScaler;
    double m_timeBase = 0;
    int64_t m_firstPts = AV_NOPTS_VALUE;
    int64_t m_count = 0;
    double m_time = 0;
    bool m_draining = false;
    QString m_error;
};

class FfmpegCameraPipeline final : public CameraPipeline {
public:
    std::expected<std::unique_ptr<CameraStream>, OpenError> open(const CaptureInput& input) override {
        static std::once_flag registered;
        std::call_once(registered, [] {
            avdevice_register_all();
            av_log_set_level(AV_LOG_ERROR);
        });
        const AVInputFormat* format = nullptr;
        if (!input.format.isEmpty()) {
            format = av_find_input_format(input.format.toUtf8().constData());
            if (!format) return std::unexpected(OpenError{OpenError::Kind::failed, QStringLiteral("formato ausente")});
        }
        AVDictionary* options = nullptr;
        for (const auto& [key, value] : input.options)
            av_dict_set(&options, key.toUtf8().constData(), value.toUtf8().constData(), 0);
        AVFormatContext* context = avformat_alloc_context();
        // A live camera must not hold the worker while it has no picture ready.
        if (input.live) context->flags |= AVFMT_FLAG_NONBLOCK;
        int rc = avformat_open_input(&context, input.url.toUtf8().constData(), format, &options);
        av_dict_free(&options);
        if (rc < 0) return std::unexpected(openError(rc));

        auto fail = [&context](int code) {
            avformat_close_input(&context);
            return std::unexpected(OpenError{OpenError::Kind::failed, errorText(code)});
        };
        // Devices and patterns describe their pictures at once; a file is probed.
        if (context->nb_streams == 0 || context->streams[0]->codecpar->width == 0) {
            rc = avformat_find_stream_info(context, nullptr);
            if (rc < 0) return fail(rc);
        }
        const AVCodec* decoder = nullptr;
        const int stream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return fail(stream < 0 ? stream : AVERROR_DECODER_NOT_FOUND);
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        if (!codec) return fail(AVERROR(ENOMEM));
        avcodec_parameters_to_context(codec, context->streams[stream]->codecpar);
        codec->thread_count = 1;  // one picture at a time: no frame of delay
        codec->flags |= AV_CODEC_FLAG_LOW_DELAY;
        rc = avcodec_open2(codec, decoder, nullptr);
        if (rc < 0) {
            avcodec_free_context(&codec);
            return fail(rc);
        }
        return std::make_unique<FfmpegCameraStream>(context, codec, stream, input.live);
    }

private:
    static OpenError openError(int code) {
        OpenError e{OpenError::Kind::failed, errorText(code)};
        if (code == AVERROR(EBUSY)) e.kind = OpenError::Kind::busy;
        else if (code == AVERROR(EACCES) || code == AVERROR(EPERM)) e.kind = OpenError::Kind::denied;
        else if (code == AVERROR(ENOENT) || code == AVERROR(ENODEV) || code == AVERROR(ENXIO))
            e.kind = OpenError::Kind::missing;
        return e;
    }
};

}  // namespace
}  // namespace velto

extern "C" __attribute__((visibility("default"))) velto::CameraPipeline* velto_camera_pipeline() {
    static velto::FfmpegCameraPipeline pipeline;
    return &pipeline;
}
