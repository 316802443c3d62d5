#include "codecs/recorder/StudioMediaExport.h"

#include "codecs/recorder/StreamRotation.h"
#include "codecs/recorder/StudioMediaDecoding.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velto::studiomedia {
namespace {

using Failure = StudioMedia::ExportFailure;

Failure failure(QString message) { return {false, false, std::move(message)}; }
Failure failure(int code) { return {false, false, errorText(code), false, ffmpeg::systemErrno(code)}; }
Failure readFailure(QString message) { return {false, true, std::move(message)}; }
Failure readFailure(int code) { return {false, true, errorText(code), false, ffmpeg::systemErrno(code)}; }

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
        auto written = write();
        if (!written) {
            Failure broken = written.error();
            broken.started = true;
            return std::unexpected(broken);
        }
        return {};
    }

private:
    // A file cut short still declares its whole length: pictures that end this much before it (and
    // before the range's end) are a read that broke off, not the end of the recording.
    static constexpr double kShortfall = 0.5;

    struct Task {
        int64_t index;
        std::shared_ptr<const StudioMedia::Frame> source;
        double time;
    };

    // With the source and the output open: the pictures and the sound through, then the file ended.
    std::expected<void, Failure> write() {
        startWorkers();
        auto pumped = pump();
        if (pumped) pumped = finishVideo();
        stopWorkers();
        // The encoder's thread stops the pump as a cancel would when it fails: its failure is the cause.
        if (auto error = failed()) return std::unexpected(*error);
        if (!pumped) return pumped;
        if (const int rc = av_write_trailer(m_output); rc < 0) return std::unexpected(failure(rc));
        if (const int rc = avio_closep(&m_output->pb); rc < 0) return std::unexpected(failure(rc));
        return {};
    }

    // The video stream's length as the file declares it, in seconds from its first picture.
    std::optional<double> declaredLength() const {
        const AVStream* stream = m_input->streams[m_videoIndex];
        if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0) return std::nullopt;
        return double(stream->duration) * av_q2d(stream->time_base);
    }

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
        if (const auto declared = declaredLength();
            m_scheduled < m_frames && declared && m_lastTime + kShortfall < std::min(m_plan.end, *declared))
            return std::unexpected(readFailure(QStringLiteral("The pictures end at %1 s of the %2 s the file declares")
                                                   .arg(m_lastTime, 0, 'f', 2)
                                                   .arg(*declared, 0, 'f', 2)));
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

}  // namespace

std::expected<void, StudioMedia::ExportFailure> exportMovie(const StudioMedia::ExportPlan& plan,
                                                            const StudioMedia::ExportCallbacks& callbacks) {
    Exporter exporter(plan, callbacks);
    return exporter.run();
}

}  // namespace velto::studiomedia
