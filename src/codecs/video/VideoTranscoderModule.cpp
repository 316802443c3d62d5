// The video engine's module over FFmpeg's libraries, loaded on first use: demuxing, decoding,
// turning and scaling (libavfilter over libswscale), resampling (over libswresample), H.264 or
// H.265 and AAC encoding, and MPEG-4 muxing with the index first. Everything runs in the calling
// thread (the codecs start their own worker threads), so progress is exact and a cancel is seen
// between packets.

#include "system/fileprocessing/VideoTranscoder.h"

#include "codecs/ffmpeg/FfmpegSupport.h"

#include <QFile>
#include <QSize>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <deque>
#include <memory>
#include <string>

namespace velto {
namespace {

QString errorText(int code) { return QStringLiteral("A conversão falhou: %1.").arg(ffmpeg::errorText(code)); }

using ffmpeg::Codec;
using ffmpeg::Frame;
using ffmpeg::Packet;

struct GraphFree {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
using Graph = std::unique_ptr<AVFilterGraph, GraphFree>;

// One filter chain from a buffer source to a buffer sink.
struct FilterChain {
    Graph graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
};

int buildChain(FilterChain& chain, bool audio, const std::string& sourceArgs, const std::string& description) {
    chain.graph.reset(avfilter_graph_alloc());
    if (!chain.graph) return AVERROR(ENOMEM);
    chain.graph->nb_threads = 0;
    const AVFilter* src = avfilter_get_by_name(audio ? "abuffer" : "buffer");
    const AVFilter* sink = avfilter_get_by_name(audio ? "abuffersink" : "buffersink");
    int rc = avfilter_graph_create_filter(&chain.source, src, "in", sourceArgs.c_str(), nullptr, chain.graph.get());
    if (rc < 0) return rc;
    rc = avfilter_graph_create_filter(&chain.sink, sink, "out", nullptr, nullptr, chain.graph.get());
    if (rc < 0) return rc;
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = chain.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = chain.sink;
    rc = avfilter_graph_parse_ptr(chain.graph.get(), description.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (rc < 0) return rc;
    return avfilter_graph_config(chain.graph.get(), nullptr);
}

// The source's display rotation in degrees clockwise (0, 90, 180 or 270).
int rotationOf(const AVStream* stream) {
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    double theta = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(theta)) return 0;
    theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
    const int quarter = int(std::lround(theta / 90)) % 4;
    return quarter * 90;
}

// Sound packets held while the first picture is awaited (about 90 s of AAC): beyond that the
// video stream is taken as undecodable.
constexpr std::size_t kMaxPendingAudio = 4096;

// Damaged frames skipped while a decoder is drained before its error counts.
constexpr int kMaxDamagedInDrain = 256;

int even(double v) { return std::max(2, 2 * int(std::lround(v / 2))); }

class Transcode {
public:
    Transcode(const VideoTranscoder::Settings& settings, const VideoTranscoder::Callbacks& callbacks)
        : m_settings(settings), m_callbacks(callbacks) {}

    ~Transcode() {
        if (m_out) {
            if (m_out->pb) avio_closep(&m_out->pb);
            avformat_free_context(m_out);
        }
        if (m_in) avformat_close_input(&m_in);
    }

    VideoTranscoder::Result run(const QString& path) {
        using Status = VideoTranscoder::Status;
        const QByteArray local = QFile::encodeName(path);
        if (avformat_open_input(&m_in, local.constData(), nullptr, nullptr) < 0) return {Status::unsupported, {}};
        if (avformat_find_stream_info(m_in, nullptr) < 0) return {Status::unsupported, {}};
        if (!openVideoDecoder()) return {Status::unsupported, {}};
        openAudioDecoder();
        VideoTranscoder::Result outcome{Status::done, {}};
        for (unsigned i = 0; i < m_in->nb_streams; ++i) {
            if (int(i) == m_videoIndex || int(i) == m_audioIndex) continue;
            const AVStream* st = m_in->streams[i];
            // MPEG-4 with AAC holds one sound track here and no subtitles: the result says so.
            if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && m_audioIndex >= 0) outcome.otherAudioLeftOut = true;
            if (st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) outcome.subtitlesLeftOut = true;
            m_in->streams[i]->discard = AVDISCARD_ALL;
        }
        if (m_in->start_time != AV_NOPTS_VALUE) m_startTime = m_in->start_time;
        m_duration = m_in->duration != AV_NOPTS_VALUE ? double(m_in->duration) / AV_TIME_BASE : 0;

        Packet packet(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        m_audioFrame.reset(av_frame_alloc());
        m_filtered.reset(av_frame_alloc());
        m_encoded.reset(av_packet_alloc());
        if (!packet || !m_frame || !m_audioFrame || !m_filtered || !m_encoded) return {Status::failed, errorText(AVERROR(ENOMEM))};

        for (;;) {
            if (m_callbacks.isCancelled && m_callbacks.isCancelled()) return {Status::cancelled, {}};
            const int rc = av_read_frame(m_in, packet.get());
            if (rc == AVERROR_EOF) break;
            if (rc < 0) {
                if (!m_ready) return {Status::unsupported, {}};
                // Damaged or cut data the demuxer cannot read past: what was read converts, as the
                // ffmpeg tool does, and the result says the source is short.
                if (rc == AVERROR_INVALIDDATA) {
                    outcome.endedEarly = true;
                    break;
                }
                return {Status::failed, errorText(rc)};
            }
            const int index = packet->stream_index;
            if (index == m_videoIndex || index == m_audioIndex) reached(index, packet.get());
            int result = 0;
            if (index == m_videoIndex) {
                result = decodeVideo(packet.get());
            } else if (index == m_audioIndex) {
                if (m_ready) result = decodeAudio(packet.get());
                else if (m_pendingAudio.size() < kMaxPendingAudio) m_pendingAudio.emplace_back(av_packet_clone(packet.get()));
                else return {Status::unsupported, {}};  // a minute of sound and still no picture
            }
            av_packet_unref(packet.get());
            if (result < 0) return m_status == Status::done ? VideoTranscoder::Result{Status::failed, errorText(result)}
                                                            : VideoTranscoder::Result{m_status, m_message};
        }

        // A file cut after its index (MPEG-4 with moov first, AVI with its header's length) reads
        // to its end without an error, short of what its tracks declare.
        if (endsShort(m_videoIndex) || endsShort(m_audioIndex)) outcome.endedEarly = true;

        // The end: drain decoders, filters and encoders in turn.
        int rc = decodeVideo(nullptr);
        if (rc < 0) return failure(rc);
        if (!m_ready) return {Status::unsupported, {}};
        if (m_audioDecoder) {
            if ((rc = decodeAudio(nullptr)) < 0) return failure(rc);
            if ((rc = av_buffersrc_add_frame_flags(m_audioChain.source, nullptr, 0)) < 0) return failure(rc);
            if ((rc = pullAudio()) < 0) return failure(rc);
            if ((rc = encode(m_audioEncoder.get(), m_audioStream, nullptr)) < 0) return failure(rc);
        }
        if ((rc = av_buffersrc_add_frame_flags(m_videoChain.source, nullptr, 0)) < 0) return failure(rc);
        if ((rc = pullVideo()) < 0) return failure(rc);
        if ((rc = encode(m_videoEncoder.get(), m_videoStream, nullptr)) < 0) return failure(rc);
        if (m_callbacks.isCancelled && m_callbacks.isCancelled()) return {Status::cancelled, {}};
        if ((rc = av_write_trailer(m_out)) < 0) return failure(rc);  // moves the index before the data
        if ((rc = avio_closep(&m_out->pb)) < 0) return failure(rc);
        return outcome;
    }

private:
    VideoTranscoder::Result failure(int rc) {
        if (m_status != VideoTranscoder::Status::done) return {m_status, m_message};
        return {VideoTranscoder::Status::failed, errorText(rc)};
    }

    // Stops the run with a status other than an FFmpeg error.
    int stop(VideoTranscoder::Status status, QString message = {}) {
        m_status = status;
        m_message = std::move(message);
        return AVERROR_EXIT;
    }

    bool openVideoDecoder() {
        const AVCodec* decoder = nullptr;
        m_videoIndex = av_find_best_stream(m_in, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        // Cover art in an audio file is a still picture, not a video: look for a moving one.
        if (m_videoIndex >= 0 && (m_in->streams[m_videoIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            m_videoIndex = -1;
            for (unsigned i = 0; i < m_in->nb_streams && m_videoIndex < 0; ++i) {
                const AVStream* st = m_in->streams[i];
                if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                    continue;
                decoder = avcodec_find_decoder(st->codecpar->codec_id);
                if (decoder) m_videoIndex = int(i);
            }
        }
        if (m_videoIndex < 0 || !decoder) return false;
        AVStream* st = m_in->streams[m_videoIndex];
        m_videoDecoder.reset(avcodec_alloc_context3(decoder));
        if (!m_videoDecoder || avcodec_parameters_to_context(m_videoDecoder.get(), st->codecpar) < 0) return false;
        m_videoDecoder->pkt_timebase = st->time_base;
        m_videoDecoder->thread_count = 0;
        return avcodec_open2(m_videoDecoder.get(), decoder, nullptr) >= 0;
    }

    void openAudioDecoder() {
        const AVCodec* decoder = nullptr;
        const int index = av_find_best_stream(m_in, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, &decoder, 0);
        if (index < 0 || !decoder) return;
        Codec context(avcodec_alloc_context3(decoder));
        if (!context || avcodec_parameters_to_context(context.get(), m_in->streams[index]->codecpar) < 0) return;
        context->pkt_timebase = m_in->streams[index]->time_base;
        if (avcodec_open2(context.get(), decoder, nullptr) < 0) return;  // undecodable sound is left out
        m_audioIndex = index;
        m_audioDecoder = std::move(context);
    }

    // The output frame: the source's display size (square pixels, turned upright) fitted into the
    // preset's box turned the same way, never enlarged, in even numbers for 4:2:0.
    QSize outputSize(const AVFrame* frame, AVRational sar, int rotation) const {
        double w = frame->width;
        const double h = frame->height;
        if (sar.num > 0 && sar.den > 0) w = w * sar.num / sar.den;
        double dw = w, dh = h;
        if (rotation == 90 || rotation == 270) std::swap(dw, dh);
        const double boxW = dw >= dh ? m_settings.boxLong : m_settings.boxShort;
        const double boxH = dw >= dh ? m_settings.boxShort : m_settings.boxLong;
        const double scale = std::min({1.0, boxW / dw, boxH / dh});
        return {even(dw * scale), even(dh * scale)};
    }

    int setUp(const AVFrame* first) {
        AVStream* inStream = m_in->streams[m_videoIndex];
        const int rotation = rotationOf(inStream);
        // The pixel shape the container states (Matroska's display size, MPEG-4's pasp) wins over
        // the codec's, as players show it.
        AVRational sar = av_guess_sample_aspect_ratio(m_in, inStream, const_cast<AVFrame*>(first));
        if (sar.num <= 0 || sar.den <= 0) sar = {1, 1};
        const QSize size = outputSize(first, sar, rotation);
        const AVRational tb = inStream->time_base;
        const std::string sourceArgs = "video_size=" + std::to_string(first->width) + "x" + std::to_string(first->height) +
                                       ":pix_fmt=" + std::to_string(first->format) + ":time_base=" +
                                       std::to_string(tb.num) + "/" + std::to_string(tb.den) + ":pixel_aspect=" +
                                       std::to_string(sar.num) + "/" + std::to_string(sar.den);
        std::string filters;
        if (rotation == 90) filters = "transpose=clock,";
        else if (rotation == 180) filters = "hflip,vflip,";
        else if (rotation == 270) filters = "transpose=cclock,";
        filters += "scale=" + std::to_string(size.width()) + ":" + std::to_string(size.height()) +
                   ":flags=bicubic,format=yuv420p,setsar=1";
        int rc = buildChain(m_videoChain, false, sourceArgs, filters);
        if (rc < 0) return rc;

        // Only now, with a decoded picture in hand, is the output's name taken.
        const QString output = m_callbacks.createOutput ? m_callbacks.createOutput() : QString();
        if (output.isEmpty()) return stop(VideoTranscoder::Status::failed);
        const QByteArray local = QFile::encodeName(output);
        if ((rc = avformat_alloc_output_context2(&m_out, nullptr, "mp4", local.constData())) < 0) return rc;

        // Video encoder.
        const AVCodec* encoder = avcodec_find_encoder_by_name(m_settings.videoEncoder.toUtf8().constData());
        if (!encoder) return stop(VideoTranscoder::Status::failed, QStringLiteral("A conversão falhou: codificador %1 ausente.").arg(m_settings.videoEncoder));
        m_videoEncoder.reset(avcodec_alloc_context3(encoder));
        if (!m_videoEncoder) return AVERROR(ENOMEM);
        AVCodecContext* venc = m_videoEncoder.get();
        venc->width = av_buffersink_get_w(m_videoChain.sink);
        venc->height = av_buffersink_get_h(m_videoChain.sink);
        venc->pix_fmt = AVPixelFormat(av_buffersink_get_format(m_videoChain.sink));
        venc->sample_aspect_ratio = {1, 1};
        venc->time_base = av_buffersink_get_time_base(m_videoChain.sink);
        venc->framerate = av_guess_frame_rate(m_in, inStream, nullptr);
        venc->color_primaries = first->color_primaries;
        venc->color_trc = first->color_trc;
        venc->colorspace = first->colorspace;
        venc->color_range = AVCOL_RANGE_MPEG;
        venc->thread_count = 0;
        if (m_out->oformat->flags & AVFMT_GLOBALHEADER) venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(venc->priv_data, "crf", std::to_string(m_settings.crf).c_str(), 0);
        av_opt_set(venc->priv_data, "preset", m_settings.encoderPreset.toUtf8().constData(), 0);
        if (m_settings.videoEncoder == QLatin1String("libx265")) av_opt_set(venc->priv_data, "x265-params", "log-level=error", 0);
        if ((rc = avcodec_open2(venc, encoder, nullptr)) < 0) return rc;
        m_videoStream = avformat_new_stream(m_out, nullptr);
        if (!m_videoStream) return AVERROR(ENOMEM);
        if ((rc = avcodec_parameters_from_context(m_videoStream->codecpar, venc)) < 0) return rc;
        m_videoStream->time_base = venc->time_base;
        m_videoStream->avg_frame_rate = venc->framerate;
        if (m_settings.tagHvc1) m_videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');

        if (m_audioDecoder && (rc = setUpAudio()) < 0) return rc;

        av_dict_copy(&m_out->metadata, m_in->metadata, 0);
        if ((rc = avio_open(&m_out->pb, local.constData(), AVIO_FLAG_WRITE)) < 0) return rc;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        rc = avformat_write_header(m_out, &options);
        av_dict_free(&options);
        if (rc < 0) return rc;
        m_ready = true;

        // Sound read before the first picture.
        while (!m_pendingAudio.empty()) {
            Packet pending(m_pendingAudio.front().release());
            m_pendingAudio.pop_front();
            if ((rc = decodeAudio(pending.get())) < 0) return rc;
        }
        return 0;
    }

    int setUpAudio() {
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!encoder) return AVERROR_ENCODER_NOT_FOUND;
        AVCodecContext* dec = m_audioDecoder.get();
        int rate = dec->sample_rate > 0 ? dec->sample_rate : 48000;
        bool supported = false;
        for (const int* r = encoder->supported_samplerates; r && *r; ++r) supported = supported || *r == rate;
        if (!supported) rate = 48000;
        const int channels = dec->ch_layout.nb_channels == 1 ? 1 : 2;

        AVChannelLayout inLayout{};
        if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&inLayout, dec->ch_layout.nb_channels);
        else av_channel_layout_copy(&inLayout, &dec->ch_layout);
        char layoutName[128] = {};
        av_channel_layout_describe(&inLayout, layoutName, sizeof layoutName);
        av_channel_layout_uninit(&inLayout);
        const AVRational tb = m_in->streams[m_audioIndex]->time_base;
        const std::string args = "time_base=" + std::to_string(tb.num) + "/" + std::to_string(tb.den) +
                                 ":sample_rate=" + std::to_string(dec->sample_rate) + ":sample_fmt=" +
                                 av_get_sample_fmt_name(dec->sample_fmt) + ":channel_layout=" + layoutName;
        const std::string filters = "aresample=" + std::to_string(rate) + ",aformat=sample_fmts=fltp:sample_rates=" +
                                    std::to_string(rate) + ":channel_layouts=" + (channels == 1 ? "mono" : "stereo");
        int rc = buildChain(m_audioChain, true, args, filters);
        if (rc < 0) return rc;

        m_audioEncoder.reset(avcodec_alloc_context3(encoder));
        if (!m_audioEncoder) return AVERROR(ENOMEM);
        AVCodecContext* aenc = m_audioEncoder.get();
        aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        aenc->sample_rate = rate;
        av_channel_layout_default(&aenc->ch_layout, channels);
        aenc->bit_rate = channels == 1 ? m_settings.audioBitRate / 2 : m_settings.audioBitRate;
        aenc->time_base = {1, rate};
        if (m_out->oformat->flags & AVFMT_GLOBALHEADER) aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(aenc, encoder, nullptr)) < 0) return rc;
        av_buffersink_set_frame_size(m_audioChain.sink, aenc->frame_size);
        m_audioStream = avformat_new_stream(m_out, nullptr);
        if (!m_audioStream) return AVERROR(ENOMEM);
        if ((rc = avcodec_parameters_from_context(m_audioStream->codecpar, aenc)) < 0) return rc;
        m_audioStream->time_base = aenc->time_base;
        return 0;
    }

    int64_t startIn(AVRational tb) const { return av_rescale_q(m_startTime, AV_TIME_BASE_Q, tb); }

    // Where a kept stream's packets read so far end, in its time base.
    void reached(int index, const AVPacket* packet) {
        int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (at == AV_NOPTS_VALUE) return;
        if (packet->duration > 0) at += packet->duration;
        int64_t& end = m_reached[index == m_videoIndex ? 0 : 1];
        if (end == AV_NOPTS_VALUE || at > end) end = at;
    }

    // Whether a kept stream's packets stopped well before the duration the container declares for
    // it (by more than half a second and 5 %): the file was cut.
    bool endsShort(int index) const {
        // A duration guessed from the bit rate and the file's size says nothing of the kind.
        if (index < 0 || m_in->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return false;
        const AVStream* st = m_in->streams[index];
        const int64_t end = m_reached[index == m_videoIndex ? 0 : 1];
        if (end == AV_NOPTS_VALUE || st->duration == AV_NOPTS_VALUE || st->duration <= 0) return false;
        const int64_t declaredEnd = (st->start_time != AV_NOPTS_VALUE ? st->start_time : 0) + st->duration;
        const double declared = double(st->duration) * av_q2d(st->time_base);
        const double missing = double(declaredEnd - end) * av_q2d(st->time_base);
        return missing > std::max(0.5, 0.05 * declared);
    }

    int decodeVideo(const AVPacket* packet) {
        int rc = avcodec_send_packet(m_videoDecoder.get(), packet);
        // A damaged packet is skipped, as players do; the rest of the video still converts.
        if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR(EAGAIN) && packet) return 0;
        for (int damaged = 0;;) {
            rc = avcodec_receive_frame(m_videoDecoder.get(), m_frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            // Also when draining: the decoder's threads report a damaged packet (the last one of
            // a cut file) when its frame is asked for. The frames in flight are few.
            if (rc == AVERROR_INVALIDDATA && !packet && ++damaged < kMaxDamagedInDrain) continue;
            if (rc < 0) return packet ? 0 : rc;
            AVFrame* frame = m_frame.get();
            const AVRational tb = m_in->streams[m_videoIndex]->time_base;
            int64_t pts = frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = m_lastVideoPts == AV_NOPTS_VALUE ? 0 : m_lastVideoPts + 1;
            else pts -= startIn(tb);
            if (m_lastVideoPts != AV_NOPTS_VALUE && pts <= m_lastVideoPts) pts = m_lastVideoPts + 1;
            m_lastVideoPts = pts;
            frame->pts = pts;
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            if (!m_ready && (rc = setUp(frame)) < 0) {
                av_frame_unref(frame);
                return rc;
            }
            rc = av_buffersrc_add_frame_flags(m_videoChain.source, frame, 0);
            av_frame_unref(frame);
            if (rc < 0) return rc;
            if ((rc = pullVideo()) < 0) return rc;
            if (m_duration > 0 && m_callbacks.progress) m_callbacks.progress(std::min(1.0, pts * av_q2d(tb) / m_duration));
            if (m_callbacks.isCancelled && m_callbacks.isCancelled()) return stop(VideoTranscoder::Status::cancelled);
        }
    }

    int decodeAudio(const AVPacket* packet) {
        int rc = avcodec_send_packet(m_audioDecoder.get(), packet);
        if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR(EAGAIN) && packet) return 0;
        for (int damaged = 0;;) {
            rc = avcodec_receive_frame(m_audioDecoder.get(), m_audioFrame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc == AVERROR_INVALIDDATA && !packet && ++damaged < kMaxDamagedInDrain) continue;
            if (rc < 0) return packet ? 0 : rc;
            AVFrame* frame = m_audioFrame.get();
            const AVRational tb = m_in->streams[m_audioIndex]->time_base;
            frame->pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                                                         : frame->best_effort_timestamp - startIn(tb);
            rc = av_buffersrc_add_frame_flags(m_audioChain.source, frame, 0);
            av_frame_unref(frame);
            if (rc < 0) return rc;
            if ((rc = pullAudio()) < 0) return rc;
        }
    }

    int pullVideo() { return pull(m_videoChain, m_videoEncoder.get(), m_videoStream); }
    int pullAudio() { return pull(m_audioChain, m_audioEncoder.get(), m_audioStream); }

    int pull(FilterChain& chain, AVCodecContext* encoder, AVStream* stream) {
        for (;;) {
            int rc = av_buffersink_get_frame(chain.sink, m_filtered.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc < 0) return rc;
            AVFrame* frame = m_filtered.get();
            if (frame->pts != AV_NOPTS_VALUE)
                frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(chain.sink), encoder->time_base);
            rc = encode(encoder, stream, frame);
            av_frame_unref(frame);
            if (rc < 0) return rc;
        }
    }

    int encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame) {
        int rc = avcodec_send_frame(encoder, frame);
        if (rc < 0 && rc != AVERROR_EOF) return rc;
        for (;;) {
            rc = avcodec_receive_packet(encoder, m_encoded.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc < 0) return rc;
            AVPacket* packet = m_encoded.get();
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(m_out, packet);
            if (rc < 0) return rc;
            if (!frame && m_callbacks.isCancelled && m_callbacks.isCancelled())
                return stop(VideoTranscoder::Status::cancelled);
        }
    }

    const VideoTranscoder::Settings& m_settings;
    const VideoTranscoder::Callbacks& m_callbacks;
    AVFormatContext* m_in = nullptr;
    AVFormatContext* m_out = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    Codec m_videoDecoder, m_audioDecoder, m_videoEncoder, m_audioEncoder;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    FilterChain m_videoChain, m_audioChain;
    Frame m_frame, m_audioFrame, m_filtered;  // the audio frame apart: sound queued before the first picture is decoded while that picture is held
    Packet m_encoded;
    std::deque<Packet> m_pendingAudio;
    bool m_ready = false;
    int64_t m_startTime = 0;
    int64_t m_lastVideoPts = AV_NOPTS_VALUE;
    int64_t m_reached[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};  // video, sound
    double m_duration = 0;
    VideoTranscoder::Status m_status = VideoTranscoder::Status::done;  // done: no stop requested
    QString m_message;
};

class ModuleTranscoder final : public VideoTranscoder {
public:
    // FFmpeg's own notices and the encoders' statistics would fill the log; errors still pass.
    ModuleTranscoder() { av_log_set_level(AV_LOG_ERROR); }

    Result transcode(const QString& source, const Settings& settings, const Callbacks& callbacks) override {
        Transcode job(settings, callbacks);
        return job.run(source);
    }
};

}  // namespace
}  // namespace velto

extern "C" __attribute__((visibility("default"))) velto::VideoTranscoder* velto_video_transcoder() {
    static velto::ModuleTranscoder transcoder;
    return &transcoder;
}
