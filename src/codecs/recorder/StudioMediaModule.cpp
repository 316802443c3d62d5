// The studio's frames over FFmpeg: exactly the picture shown at a time of a recording.

#include "system/studio/StudioMedia.h"

#include "codecs/ffmpeg/FfmpegSupport.h"
#include "codecs/recorder/StreamRotation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velto {
namespace {

using ffmpeg::Codec;
using ffmpeg::errorText;
using ffmpeg::Format;
using ffmpeg::Packet;
using Picture = ffmpeg::Frame;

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

// The picture turned `clockwise` degrees (a quarter turn swaps its sides).
void turn(StudioMedia::Frame& frame, int clockwise) {
    if (clockwise == 0) return;
    const int w = frame.width, h = frame.height;
    const auto* src = reinterpret_cast<const quint32*>(frame.pixels.constData());
    QByteArray turned(frame.pixels.size(), Qt::Uninitialized);
    auto* dst = reinterpret_cast<quint32*>(turned.data());
    if (clockwise == 180) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dst[size_t(h - 1 - y) * w + (w - 1 - x)] = src[size_t(y) * w + x];
    } else {
        // The turned picture is h wide and w high.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t to = clockwise == 90 ? size_t(x) * h + (h - 1 - y) : size_t(w - 1 - x) * h + y;
                dst[to] = src[size_t(y) * w + x];
            }
        frame.width = h;
        frame.height = w;
    }
    frame.pixels = std::move(turned);
}

// Into BGRA with the source's matrix, turned upright; `cache` keeps the conversion between
// pictures of one stream.
std::expected<StudioMedia::Frame, QString> convert(const AVFrame* frame, double time, SwsContext** cache = nullptr,
                                                   int clockwise = 0) {
    StudioMedia::Frame out;
    out.width = frame->width;
    out.height = frame->height;
    out.time = time;
    SwsContext* own = nullptr;
    SwsContext*& slot = cache ? *cache : own;
    slot = sws_getCachedContext(slot, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    SwsContext* sws = slot;
    if (!sws) return std::unexpected(QStringLiteral("Unsupported pixel format"));
    const bool full = frame->color_range == AVCOL_RANGE_JPEG;
    const int* coefficients = sws_getCoefficients(matrixOf(frame));
    sws_setColorspaceDetails(sws, coefficients, full ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                             1 << 16);
    out.pixels.resize(qsizetype(frame->width) * frame->height * 4);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (own) sws_freeContext(own);
    turn(out, clockwise);
    return out;
}

using Failure = StudioMedia::ExportFailure;

Failure failure(QString message) { return {false, false, std::move(message)}; }
Failure failure(int code) { return {false, false, errorText(code)}; }
Failure readFailure(QString message) { return {false, true, std::move(message)}; }
Failure readFailure(int code) { return readFailure(errorText(code)); }

// The audio of every source stream summed at 48 kHz stereo, handed to the encoder as soon as
// every stream still running has reached a sample.
class AudioMix {
public:
    struct Source {
        int index = -1;
        double volume = 1;
        Codec decoder;
        SwrContext* resampler = nullptr;
        int64_t position = std::numeric_limits<int64_t>::min();  // next sample, from the range's start
        bool finished = false;
    };

    std::vector<Source> sources;
    int64_t total = 0;  // samples in the range
    std::vector<float> pending;  // interleaved stereo from `base` on
    int64_t base = 0;

    ~AudioMix() {
        for (Source& s : sources) swr_free(&s.resampler);
    }

    void add(Source& source, const AVFrame* frame, double seconds) {
        if (source.position == std::numeric_limits<int64_t>::min()) source.position = std::llround(seconds * 48000);
        const int room = swr_get_out_samples(source.resampler, frame->nb_samples);
        if (room <= 0) return;
        std::vector<float> out(size_t(room) * 2);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int made = swr_convert(source.resampler, planes, room, const_cast<const uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        if (made > 0) place(source, out.data(), made);
    }

    void drain(Source& source) {
        if (source.resampler && source.position != std::numeric_limits<int64_t>::min()) {
            std::vector<float> out(4096 * 2);
            uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
            for (int made; (made = swr_convert(source.resampler, planes, 4096, nullptr, 0)) > 0;)
                place(source, out.data(), made);
        }
        source.finished = true;
    }

    // Samples every running stream has passed (all of them once all ended).
    int64_t settled() const {
        int64_t upTo = total;
        for (const Source& s : sources)
            if (!s.finished) upTo = std::min(upTo, s.position == std::numeric_limits<int64_t>::min() ? 0 : s.position);
        return std::max<int64_t>(upTo, base);
    }

private:
    void place(Source& source, const float* samples, int count) {
        for (int i = 0; i < count; ++i, ++source.position) {
            const int64_t at = source.position;
            if (at < base || at >= total) continue;
            const size_t offset = size_t(at - base) * 2;
            if (pending.size() < offset + 2) pending.resize(offset + 2, 0.f);
            pending[offset] += float(samples[2 * i] * source.volume);
            pending[offset + 1] += float(samples[2 * i + 1] * source.volume);
        }
    }
};

// Every audio stream of the input with a decoder and a resampler to 48 kHz stereo float: the
// first at `system`, the later ones at `mic`. Streams that cannot be decoded are left out.
void openAudio(AVFormatContext* input, double system, double mic, AudioMix& mix) {
    int order = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* p = input->streams[i]->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        if (!codec) continue;
        AudioMix::Source source;
        source.index = int(i);
        source.volume = order++ == 0 ? system : mic;
        source.decoder.reset(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(source.decoder.get(), p);
        if (avcodec_open2(source.decoder.get(), codec, nullptr) < 0) continue;
        AVChannelLayout in{};
        if (source.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || source.decoder->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, source.decoder->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&in, &source.decoder->ch_layout);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        const int rc = swr_alloc_set_opts2(&source.resampler, &stereo, AV_SAMPLE_FMT_FLT, 48000, &in,
                                           source.decoder->sample_fmt, source.decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (rc < 0 || swr_init(source.resampler) < 0) {
            swr_free(&source.resampler);
            continue;
        }
        mix.sources.push_back(std::move(source));
    }
}

class Exporter {
public:
    Exporter(const StudioMedia::ExportPlan& plan, const StudioMedia::ExportCallbacks& callbacks)
        : m_plan(plan), m_callbacks(callbacks) {}

    ~Exporter() {
        stopWorkers();
        if (m_output) {
            if (m_output->pb) avio_closep(&m_output->pb);
            avformat_free_context(m_output);
        }
        sws_freeContext(m_decodeScale);
    }

    std::expected<void, Failure> run() {
        if (m_plan.width <= 0 || m_plan.height <= 0 || m_plan.width % 2 || m_plan.height % 2 || m_plan.fps <= 0)
            return std::unexpected(failure(QStringLiteral("Invalid output size or frame rate")));
        const double duration = std::max(m_plan.end - m_plan.start, 0.1);
        m_frames = std::max<int64_t>(1, int64_t(std::ceil(duration * m_plan.fps - 1e-6)));
        if (auto opened = openInput(); !opened) return opened;
        if (auto opened = openOutput(duration); !opened) return opened;
        startWorkers();
        auto pumped = pump();
        if (pumped) pumped = finishVideo();
        stopWorkers();
        if (!pumped) return pumped;
        if (auto error = failed()) return std::unexpected(*error);
        if (const int rc = av_write_trailer(m_output); rc < 0) return std::unexpected(failure(rc));
        if (const int rc = avio_closep(&m_output->pb); rc < 0) return std::unexpected(failure(rc));
        return {};
    }

private:
    struct Task {
        int64_t index;
        std::shared_ptr<const StudioMedia::Frame> source;
        double time;
    };

    std::expected<void, Failure> openInput() {
        AVFormatContext* opened = nullptr;
        int rc = avformat_open_input(&opened, m_plan.source.toUtf8().constData(), nullptr, nullptr);
        if (rc < 0) return std::unexpected(readFailure(rc));
        m_input.reset(opened);
        if ((rc = avformat_find_stream_info(m_input.get(), nullptr)) < 0) return std::unexpected(readFailure(rc));
        const AVCodec* decoder = nullptr;
        m_videoIndex = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (m_videoIndex < 0) return std::unexpected(readFailure(m_videoIndex));
        m_turn = clockwiseTurnOf(m_input->streams[m_videoIndex]);
        m_video.reset(avcodec_alloc_context3(decoder));
        avcodec_parameters_to_context(m_video.get(), m_input->streams[m_videoIndex]->codecpar);
        if ((rc = avcodec_open2(m_video.get(), decoder, nullptr)) < 0) return std::unexpected(readFailure(rc));

        m_audio.total = std::llround(std::max(m_plan.end - m_plan.start, 0.1) * 48000);
        openAudio(m_input.get(), m_plan.systemVolume, m_plan.micVolume, m_audio);
        return {};
    }

    std::expected<void, Failure> openOutput(double duration) {
        int rc = avformat_alloc_output_context2(&m_output, nullptr, "mp4", m_plan.output.toUtf8().constData());
        if (rc < 0 || !m_output) return std::unexpected(failure(rc));
        const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
        if (!x264) return std::unexpected(failure(QStringLiteral("Encoder libx264 not found")));
        m_encoder.reset(avcodec_alloc_context3(x264));
        AVCodecContext* v = m_encoder.get();
        v->width = m_plan.width;
        v->height = m_plan.height;
        v->pix_fmt = AV_PIX_FMT_YUV420P;
        v->time_base = AVRational{1, m_plan.fps};
        v->framerate = AVRational{m_plan.fps, 1};
        v->bit_rate = int64_t(double(m_plan.width) * m_plan.height * m_plan.fps * 0.16);
        v->gop_size = 2 * m_plan.fps;
        v->color_primaries = AVCOL_PRI_BT709;
        v->color_trc = AVCOL_TRC_BT709;
        v->colorspace = AVCOL_SPC_BT709;
        v->color_range = AVCOL_RANGE_MPEG;
        v->profile = FF_PROFILE_H264_HIGH;
        av_opt_set(v->priv_data, "profile", "high", 0);
        av_opt_set(v->priv_data, "preset", m_plan.preset.toUtf8().constData(), 0);
        // Key frames no further apart than the group, scene cuts included.
        av_opt_set(v->priv_data, "x264-params", QStringLiteral("keyint=%1").arg(2 * m_plan.fps).toUtf8().constData(), 0);
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(v, x264, nullptr)) < 0) return std::unexpected(failure(rc));
        m_videoOut = avformat_new_stream(m_output, nullptr);
        avcodec_parameters_from_context(m_videoOut->codecpar, v);
        m_videoOut->time_base = v->time_base;
        m_videoOut->avg_frame_rate = v->framerate;

        if (!m_audio.sources.empty()) {
            const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
            if (!aac) return std::unexpected(failure(QStringLiteral("Encoder aac not found")));
            m_audioEncoder.reset(avcodec_alloc_context3(aac));
            AVCodecContext* a = m_audioEncoder.get();
            a->sample_fmt = AV_SAMPLE_FMT_FLTP;
            a->sample_rate = 48000;
            av_channel_layout_default(&a->ch_layout, 2);
            a->bit_rate = 256000;
            a->time_base = AVRational{1, 48000};
            if (m_output->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if ((rc = avcodec_open2(a, aac, nullptr)) < 0) return std::unexpected(failure(rc));
            m_audioOut = avformat_new_stream(m_output, nullptr);
            avcodec_parameters_from_context(m_audioOut->codecpar, a);
            m_audioOut->time_base = a->time_base;
        }
        (void)duration;
        if ((rc = avio_open(&m_output->pb, m_plan.output.toUtf8().constData(), AVIO_FLAG_WRITE)) < 0)
            return std::unexpected(failure(rc));
        if ((rc = avformat_write_header(m_output, nullptr)) < 0) return std::unexpected(failure(rc));
        return {};
    }

    bool cancelled() const { return m_callbacks.isCancelled && m_callbacks.isCancelled(); }
    std::optional<Failure> failed() {
        std::lock_guard guard(m_lock);
        return m_error;
    }

    // Demuxes the range once: pictures to the renderers, sound to the mix.
    std::expected<void, Failure> pump() {
        AVStream* stream = m_input->streams[m_videoIndex];
        const double base = av_q2d(stream->time_base);
        const int64_t first = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        if (m_plan.start > 0)
            av_seek_frame(m_input.get(), m_videoIndex, first + int64_t(m_plan.start / base), AVSEEK_FLAG_BACKWARD);
        Packet packet(av_packet_alloc());
        Picture picture(av_frame_alloc());
        const auto pictures = [&]() -> std::expected<void, Failure> {
            for (;;) {
                const int got = avcodec_receive_frame(m_video.get(), picture.get());
                if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
                if (got < 0) return std::unexpected(readFailure(got));
                const int64_t pts = picture->best_effort_timestamp;
                const double time = pts == AV_NOPTS_VALUE ? m_lastTime : (pts - first) * base;
                m_lastTime = time;
                if (m_scheduled >= m_frames) continue;
                auto converted = convert(picture.get(), time, &m_decodeScale, m_turn);
                av_frame_unref(picture.get());
                if (!converted) return std::unexpected(readFailure(converted.error()));
                auto current = std::make_shared<const StudioMedia::Frame>(std::move(*converted));
                while (m_scheduled < m_frames && outputTime(m_scheduled) < time) {
                    if (!schedule(m_previous ? m_previous : current)) return std::unexpected(Failure{true, false, {}});
                }
                m_previous = std::move(current);
            }
        };
        int rc;
        while ((rc = av_read_frame(m_input.get(), packet.get())) >= 0) {
            if (cancelled() || failed()) {
                av_packet_unref(packet.get());
                break;
            }
            if (packet->stream_index == m_videoIndex && m_scheduled < m_frames) {
                if (avcodec_send_packet(m_video.get(), packet.get()) >= 0)
                    if (auto made = pictures(); !made) {
                        av_packet_unref(packet.get());
                        return made;
                    }
            } else if (auto* source = audioSource(packet->stream_index)) {
                if (auto sounded = sound(*source, packet.get()); !sounded) {
                    av_packet_unref(packet.get());
                    return sounded;
                }
            }
            av_packet_unref(packet.get());
            if (m_scheduled >= m_frames && audioDone()) break;
        }
        if (cancelled()) return std::unexpected(Failure{true, false, {}});
        if (auto error = failed()) return std::unexpected(*error);
        if (rc < 0 && rc != AVERROR_EOF) return std::unexpected(readFailure(rc));
        avcodec_send_packet(m_video.get(), nullptr);
        if (auto made = pictures(); !made) return made;
        if (!m_previous) return std::unexpected(readFailure(QStringLiteral("No picture could be decoded")));
        while (m_scheduled < m_frames)
            if (!schedule(m_previous)) return std::unexpected(Failure{true, false, {}});
        for (AudioMix::Source& s : m_audio.sources) {
            avcodec_send_packet(s.decoder.get(), nullptr);
            if (auto sounded = receiveSound(s); !sounded) return sounded;
            m_audio.drain(s);
        }
        return encodeSound(true);
    }

    double outputTime(int64_t index) const { return m_plan.start + double(index) / m_plan.fps; }

    AudioMix::Source* audioSource(int index) {
        for (AudioMix::Source& s : m_audio.sources)
            if (s.index == index) return &s;
        return nullptr;
    }
    bool audioDone() const {
        return std::all_of(m_audio.sources.begin(), m_audio.sources.end(),
                           [&](const AudioMix::Source& s) { return s.position >= m_audio.total; });
    }

    std::expected<void, Failure> sound(AudioMix::Source& source, AVPacket* packet) {
        if (avcodec_send_packet(source.decoder.get(), packet) < 0) return {};
        if (auto got = receiveSound(source); !got) return got;
        return encodeSound(false);
    }

    std::expected<void, Failure> receiveSound(AudioMix::Source& source) {
        AVStream* stream = m_input->streams[source.index];
        const double base = av_q2d(stream->time_base);
        const int64_t first = m_input->streams[m_videoIndex]->start_time == AV_NOPTS_VALUE
                                  ? 0
                                  : av_rescale_q(m_input->streams[m_videoIndex]->start_time,
                                                 m_input->streams[m_videoIndex]->time_base, stream->time_base);
        Picture frame(av_frame_alloc());
        for (;;) {
            const int got = avcodec_receive_frame(source.decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
            if (got < 0) return std::unexpected(readFailure(got));
            const int64_t pts = frame->best_effort_timestamp;
            const double seconds = pts == AV_NOPTS_VALUE ? 0 : (pts - first) * base - m_plan.start;
            m_audio.add(source, frame.get(), seconds);
            av_frame_unref(frame.get());
        }
    }

    std::expected<void, Failure> encodeSound(bool last) {
        if (!m_audioEncoder) return {};
        AVCodecContext* a = m_audioEncoder.get();
        const int size = a->frame_size > 0 ? a->frame_size : 1024;
        const int64_t ready = last ? m_audio.total : m_audio.settled();
        while (m_audio.base < ready) {
            const int count = int(std::min<int64_t>(size, ready - m_audio.base));
            if (count < size && !last) break;
            Picture frame(av_frame_alloc());
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = 48000;
            av_channel_layout_default(&frame->ch_layout, 2);
            frame->nb_samples = count;
            if (av_frame_get_buffer(frame.get(), 0) < 0) return std::unexpected(failure(AVERROR(ENOMEM)));
            auto* left = reinterpret_cast<float*>(frame->data[0]);
            auto* right = reinterpret_cast<float*>(frame->data[1]);
            for (int i = 0; i < count; ++i) {
                const size_t at = size_t(i) * 2;
                left[i] = at < m_audio.pending.size() ? std::clamp(m_audio.pending[at], -1.f, 1.f) : 0.f;
                right[i] = at + 1 < m_audio.pending.size() ? std::clamp(m_audio.pending[at + 1], -1.f, 1.f) : 0.f;
            }
            frame->pts = m_audio.base;
            const size_t used = std::min(m_audio.pending.size(), size_t(count) * 2);
            m_audio.pending.erase(m_audio.pending.begin(), m_audio.pending.begin() + std::ptrdiff_t(used));
            m_audio.base += count;
            if (auto sent = send(a, frame.get(), m_audioOut); !sent) return sent;
        }
        if (last) return send(a, nullptr, m_audioOut);
        return {};
    }

    // Encodes one frame (or flushes with none) and writes what comes out.
    std::expected<void, Failure> send(AVCodecContext* encoder, const AVFrame* frame, AVStream* stream) {
        int rc = avcodec_send_frame(encoder, frame);
        if (rc < 0 && rc != AVERROR_EOF) return std::unexpected(failure(rc));
        Packet packet(av_packet_alloc());
        for (;;) {
            rc = avcodec_receive_packet(encoder, packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
            if (rc < 0) return std::unexpected(failure(rc));
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            std::lock_guard guard(m_muxing);
            rc = av_interleaved_write_frame(m_output, packet.get());
            if (rc < 0) return std::unexpected(failure(rc));
        }
    }

    // Hands one output picture to the renderers, waiting while the window of pictures in flight is full.
    bool schedule(std::shared_ptr<const StudioMedia::Frame> source) {
        std::unique_lock lock(m_lock);
        m_room.wait(lock, [&] { return m_stopping || m_scheduled - m_encoded < m_window; });
        if (m_stopping) return false;
        m_tasks.push_back({m_scheduled, std::move(source), outputTime(m_scheduled)});
        ++m_scheduled;
        m_work.notify_one();
        return true;
    }

    void startWorkers() {
        const int threads = std::max(1, m_plan.renderThreads);
        m_window = 3 * threads + 2;
        for (int i = 0; i < threads; ++i) m_workers.emplace_back([this] { render(); });
        m_encoderThread = std::thread([this] { encode(); });
    }

    void stopWorkers() {
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_work.notify_all();
        m_room.notify_all();
        m_done.notify_all();
        for (auto& t : m_workers) t.join();
        m_workers.clear();
        if (m_encoderThread.joinable()) m_encoderThread.join();
    }

    void render() {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_lock);
                m_work.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty()) return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            std::vector<uchar> pixels(size_t(m_plan.width) * m_plan.height * 4);
            m_callbacks.render(*task.source, task.time, pixels.data());
            {
                std::lock_guard guard(m_lock);
                m_rendered.emplace(task.index, std::move(pixels));
            }
            m_done.notify_all();
        }
    }

    // Encodes the rendered pictures in their order.
    void encode() {
        SwsContext* toYuv = sws_getContext(m_plan.width, m_plan.height, AV_PIX_FMT_BGRA, m_plan.width, m_plan.height,
                                           AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        // BT.709 as tagged: swscale's default matrix is BT.601.
        sws_setColorspaceDetails(toYuv, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                                 1 << 16, 1 << 16);
        for (int64_t index = 0; index < m_frames; ++index) {
            std::vector<uchar> pixels;
            {
                std::unique_lock lock(m_lock);
                m_done.wait(lock, [&] { return m_stopping || m_rendered.count(index); });
                if (!m_rendered.count(index)) break;
                pixels = std::move(m_rendered[index]);
                m_rendered.erase(index);
            }
            Picture frame(av_frame_alloc());
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = m_plan.width;
            frame->height = m_plan.height;
            frame->color_primaries = AVCOL_PRI_BT709;
            frame->color_trc = AVCOL_TRC_BT709;
            frame->colorspace = AVCOL_SPC_BT709;
            frame->color_range = AVCOL_RANGE_MPEG;
            av_frame_get_buffer(frame.get(), 0);
            const uint8_t* planes[1] = {pixels.data()};
            const int strides[1] = {m_plan.width * 4};
            sws_scale(toYuv, planes, strides, 0, m_plan.height, frame->data, frame->linesize);
            frame->pts = index;
            if (m_callbacks.progress) m_callbacks.progress(std::min(0.99, double(index + 1) / double(m_frames)));
            if (auto sent = send(m_encoder.get(), frame.get(), m_videoOut); !sent) {
                std::lock_guard guard(m_lock);
                m_error = sent.error();
                m_stopping = true;
                m_room.notify_all();
                m_work.notify_all();
                break;
            }
            {
                std::lock_guard guard(m_lock);
                m_encoded = index + 1;
            }
            m_room.notify_all();
        }
        sws_freeContext(toYuv);
    }

    std::expected<void, Failure> finishVideo() {
        {
            std::unique_lock lock(m_lock);
            m_room.wait(lock, [&] { return m_stopping || m_encoded >= m_frames; });
        }
        if (auto error = failed()) return std::unexpected(*error);
        return send(m_encoder.get(), nullptr, m_videoOut);
    }

    StudioMedia::ExportPlan m_plan;
    StudioMedia::ExportCallbacks m_callbacks;
    Format m_input;
    Codec m_video;
    int m_videoIndex = -1;
    int m_turn = 0;
    SwsContext* m_decodeScale = nullptr;
    AudioMix m_audio;
    AVFormatContext* m_output = nullptr;
    Codec m_encoder;
    Codec m_audioEncoder;
    AVStream* m_videoOut = nullptr;
    AVStream* m_audioOut = nullptr;
    std::mutex m_muxing;

    int64_t m_frames = 0;
    double m_lastTime = 0;
    std::shared_ptr<const StudioMedia::Frame> m_previous;

    std::mutex m_lock;
    std::condition_variable m_work, m_done, m_room;
    std::deque<Task> m_tasks;
    std::map<int64_t, std::vector<uchar>> m_rendered;
    int64_t m_scheduled = 0;
    int64_t m_encoded = 0;
    int64_t m_window = 4;
    bool m_stopping = false;
    std::optional<Failure> m_error;
    std::vector<std::thread> m_workers;
    std::thread m_encoderThread;
};

// A recording read forward for playback: pictures in order, sound mixed as the export mixes it.
// Pictures and sound come from two openings of the file, each reading only its own streams, so
// that sound can be read ahead of the pictures however the file interleaves them.
class PlaybackReader final : public StudioMedia::Reader {
public:
    ~PlaybackReader() override { sws_freeContext(m_scale); }

    std::expected<void, QString> open(const QString& path) {
        if (auto opened = openFile(path, m_input); !opened) return opened;
        const AVCodec* decoder = nullptr;
        m_index = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (m_index < 0) return std::unexpected(errorText(m_index));
        for (unsigned i = 0; i < m_input->nb_streams; ++i)
            if (int(i) != m_index) m_input->streams[i]->discard = AVDISCARD_ALL;
        AVStream* stream = m_input->streams[m_index];
        m_turn = clockwiseTurnOf(stream);
        m_base = av_q2d(stream->time_base);
        m_first = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        m_firstSeconds = m_first * m_base;
        m_video.reset(avcodec_alloc_context3(decoder));
        if (!m_video) return std::unexpected(errorText(AVERROR(ENOMEM)));
        avcodec_parameters_to_context(m_video.get(), stream->codecpar);
        m_video->thread_count = 0;
        int rc = avcodec_open2(m_video.get(), decoder, nullptr);
        if (rc < 0) return std::unexpected(errorText(rc));
        if (m_input->duration != AV_NOPTS_VALUE) m_duration = double(m_input->duration) / AV_TIME_BASE;
        m_packet.reset(av_packet_alloc());
        m_picture.reset(av_frame_alloc());
        m_kept.reset(av_frame_alloc());

        bool hasAudio = false;
        for (unsigned i = 0; i < m_input->nb_streams; ++i)
            hasAudio = hasAudio || m_input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        if (hasAudio && openFile(path, m_soundInput)) {
            m_audio.total = std::numeric_limits<int64_t>::max() / 4;
            openAudio(m_soundInput.get(), 1, 1, m_audio);
            for (unsigned i = 0; i < m_soundInput->nb_streams; ++i)
                if (!audioSource(int(i))) m_soundInput->streams[i]->discard = AVDISCARD_ALL;
            if (m_audio.sources.empty()) m_soundInput.reset();
        }
        return {};
    }

    double duration() const override { return m_duration; }
    int audioStreams() const override { return int(m_audio.sources.size()); }

    void setVolumes(double system, double mic) override {
        for (size_t i = 0; i < m_audio.sources.size(); ++i) m_audio.sources[i].volume = i == 0 ? system : mic;
    }

    void seek(double seconds) override {
        const double wanted = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
        m_target = m_first + int64_t(std::floor(wanted / m_base + 1e-6));
        av_seek_frame(m_input.get(), m_index, m_target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_video.get());
        m_ready.clear();
        av_frame_unref(m_kept.get());
        m_holding = false;
        m_seeking = true;
        m_ended = false;

        m_origin = wanted;
        if (m_soundInput) {
            const auto at = int64_t((m_firstSeconds + wanted) * AV_TIME_BASE);
            av_seek_frame(m_soundInput.get(), -1, at, AVSEEK_FLAG_BACKWARD);
        }
        for (AudioMix::Source& s : m_audio.sources) {
            avcodec_flush_buffers(s.decoder.get());
            swr_close(s.resampler);
            swr_init(s.resampler);
            s.position = std::numeric_limits<int64_t>::min();
            s.finished = false;
        }
        m_audio.pending.clear();
        m_audio.base = 0;
        m_soundEnded = !m_soundInput;
    }

    std::expected<std::optional<StudioMedia::Frame>, QString> next() override {
        while (m_ready.empty() && !m_ended) {
            if (av_read_frame(m_input.get(), m_packet.get()) < 0) {
                // The end, or a damaged tail where the recording can no longer be read.
                finishPictures();
                break;
            }
            if (m_packet->stream_index == m_index && avcodec_send_packet(m_video.get(), m_packet.get()) >= 0)
                if (const int got = receivePictures(); got < 0) {
                    av_packet_unref(m_packet.get());
                    return std::unexpected(errorText(got));
                }
            av_packet_unref(m_packet.get());
        }
        if (m_ready.empty()) return std::optional<StudioMedia::Frame>();
        StudioMedia::Frame frame = std::move(m_ready.front());
        m_ready.pop_front();
        return std::optional<StudioMedia::Frame>(std::move(frame));
    }

    qsizetype sound(std::vector<float>& out, qsizetype frames) override {
        // A stream that stops short holds the others back only so far: 2 s past the request.
        const auto overflowing = [&] { return int64_t(m_audio.pending.size() / 2) >= frames + 2 * 48000; };
        while (!m_soundEnded && m_audio.settled() - m_audio.base < frames && !overflowing()) {
            if (av_read_frame(m_soundInput.get(), m_packet.get()) < 0) {
                for (AudioMix::Source& s : m_audio.sources) {
                    avcodec_send_packet(s.decoder.get(), nullptr);
                    receiveSound(s);
                    m_audio.drain(s);
                }
                m_soundEnded = true;
                break;
            }
            if (AudioMix::Source* source = audioSource(m_packet->stream_index))
                if (avcodec_send_packet(source->decoder.get(), m_packet.get()) >= 0) receiveSound(*source);
            av_packet_unref(m_packet.get());
        }
        const int64_t held = int64_t(m_audio.pending.size() / 2);
        const int64_t settled = m_soundEnded || overflowing() ? m_audio.base + held
                                                              : std::min(m_audio.settled(), m_audio.base + held);
        const int64_t count = std::clamp<int64_t>(settled - m_audio.base, 0, frames);
        // Ahead of the sound decoded so far (a stream that starts late), silence.
        for (int64_t i = 0; i < count * 2; ++i)
            out.push_back(size_t(i) < m_audio.pending.size() ? std::clamp(m_audio.pending[size_t(i)], -1.f, 1.f) : 0.f);
        const size_t used = std::min(m_audio.pending.size(), size_t(count) * 2);
        m_audio.pending.erase(m_audio.pending.begin(), m_audio.pending.begin() + std::ptrdiff_t(used));
        m_audio.base += count;
        return qsizetype(count);
    }

private:
    static std::expected<void, QString> openFile(const QString& path, Format& into) {
        AVFormatContext* opened = nullptr;
        int rc = avformat_open_input(&opened, path.toUtf8().constData(), nullptr, nullptr);
        if (rc < 0) return std::unexpected(errorText(rc));
        into.reset(opened);
        if ((rc = avformat_find_stream_info(into.get(), nullptr)) < 0) return std::unexpected(errorText(rc));
        return {};
    }

    AudioMix::Source* audioSource(int index) {
        for (AudioMix::Source& s : m_audio.sources)
            if (s.index == index) return &s;
        return nullptr;
    }

    // Decoded pictures into the queue; after a seek, those before the time are skipped but the
    // last of them, which is the one shown at the time.
    int receivePictures() {
        for (;;) {
            const int got = avcodec_receive_frame(m_video.get(), m_picture.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return 0;
            if (got < 0) return got;
            if (m_seeking) {
                const int64_t pts = timestampOf(m_picture.get());
                const bool past = pts != AV_NOPTS_VALUE && pts > m_target;
                if (!past || !m_holding) {
                    // At or before the time (or the very first picture): the one shown so far.
                    av_frame_unref(m_kept.get());
                    av_frame_move_ref(m_kept.get(), m_picture.get());
                    m_holding = true;
                    if (!past) continue;
                }
                m_seeking = false;
                const int made = queue(m_kept.get());
                av_frame_unref(m_kept.get());
                m_holding = false;
                if (made < 0) return made;
                if (!m_picture->buf[0]) continue;  // it was the first and is queued
            }
            const int made = queue(m_picture.get());
            av_frame_unref(m_picture.get());
            if (made < 0) return made;
        }
    }

    static int64_t timestampOf(const AVFrame* picture) {
        return picture->best_effort_timestamp == AV_NOPTS_VALUE ? picture->pts : picture->best_effort_timestamp;
    }

    int queue(const AVFrame* picture) {
        const int64_t pts = timestampOf(picture);
        const double time = pts == AV_NOPTS_VALUE ? m_lastTime : (pts - m_first) * m_base;
        m_lastTime = time;
        auto converted = convert(picture, time, &m_scale, m_turn);
        if (!converted) return AVERROR(EINVAL);
        m_ready.push_back(std::move(*converted));
        return 0;
    }

    void receiveSound(AudioMix::Source& source) {
        const double base = av_q2d(m_soundInput->streams[source.index]->time_base);
        Picture frame(av_frame_alloc());
        while (avcodec_receive_frame(source.decoder.get(), frame.get()) >= 0) {
            const int64_t pts = frame->best_effort_timestamp;
            const double seconds = pts == AV_NOPTS_VALUE ? 0 : pts * base - m_firstSeconds - m_origin;
            m_audio.add(source, frame.get(), seconds);
            av_frame_unref(frame.get());
        }
    }

    void finishPictures() {
        m_ended = true;
        avcodec_send_packet(m_video.get(), nullptr);
        receivePictures();
        if (m_holding) {
            queue(m_kept.get());
            av_frame_unref(m_kept.get());
            m_holding = false;
        }
        m_seeking = false;
    }

    Format m_input;
    Format m_soundInput;
    Codec m_video;
    int m_index = -1;
    int m_turn = 0;
    double m_base = 0;
    int64_t m_first = 0;
    double m_firstSeconds = 0;
    double m_duration = 0;
    SwsContext* m_scale = nullptr;
    AudioMix m_audio;
    Packet m_packet;
    Picture m_picture, m_kept;
    std::deque<StudioMedia::Frame> m_ready;
    int64_t m_target = 0;
    double m_origin = 0;
    double m_lastTime = 0;
    bool m_seeking = true;
    bool m_holding = false;
    bool m_ended = false;
    bool m_soundEnded = true;
};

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
        Exporter exporter(plan, callbacks);
        return exporter.run();
    }

    std::expected<std::unique_ptr<Reader>, QString> open(const QString& path) override {
        auto reader = std::make_unique<PlaybackReader>();
        if (auto opened = reader->open(path); !opened) return std::unexpected(opened.error());
        reader->seek(0);
        return std::unique_ptr<Reader>(std::move(reader));
    }
};

}  // namespace
}  // namespace velto

extern "C" __attribute__((visibility("default"))) velto::StudioMedia* velto_studio_media() {
    static velto::FfmpegStudioMedia media;
    return &media;
}
