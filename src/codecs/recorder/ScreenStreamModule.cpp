// The screen recorder's module over FFmpeg's libraries, loaded at the first recording: the screen
// (x11grab) and sound (pulse) inputs, H.264 and AAC encoding into fragmented QuickTime segments,
// and the joining of segments by copying their packets.

#include "codecs/recorder/StreamRotation.h"
#include "system/capture/ScreenStream.h"

#include "codecs/ffmpeg/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace velto {
namespace {

constexpr int kSampleRate = 48000;

using ffmpeg::errorText;
using ffmpeg::systemErrno;

void registerDevices() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        avdevice_register_all();
        av_log_set_level(AV_LOG_ERROR);
    });
}

// One opened input with its decoder.
struct Input {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    int stream = -1;
    bool live = true;

    ~Input() {
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
};

// Whether the input's header already says all its decoder needs: devices (x11grab, pulse) and
// generated patterns do, so they are not probed. Probing reads packets: a quiet sound server
// holds its first one back for up to two seconds.
bool parametersKnown(const AVCodecParameters* p) {
    if (p->codec_id == AV_CODEC_ID_NONE) return false;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) return p->width > 0 && p->height > 0 && p->format >= 0;
    if (p->codec_type == AVMEDIA_TYPE_AUDIO) return p->sample_rate > 0 && p->ch_layout.nb_channels > 0;
    return false;
}

std::expected<std::unique_ptr<Input>, QString> openInput(const CaptureInput& source, AVMediaType kind) {
    registerDevices();
    const AVInputFormat* format = nullptr;
    if (!source.format.isEmpty()) {
        format = av_find_input_format(source.format.toUtf8().constData());
        if (!format) return std::unexpected(QStringLiteral("formato ausente: ") + source.format);
    }
    AVDictionary* options = nullptr;
    for (const auto& [key, value] : source.options)
        av_dict_set(&options, key.toUtf8().constData(), value.toUtf8().constData(), 0);
    auto input = std::make_unique<Input>();
    input->live = source.live;
    int rc = avformat_open_input(&input->format, source.url.toUtf8().constData(), format, &options);
    av_dict_free(&options);
    if (rc < 0) return std::unexpected(errorText(rc));
    const AVCodec* decoder = nullptr;
    input->stream = av_find_best_stream(input->format, kind, -1, -1, &decoder, 0);
    if (input->stream < 0 || !decoder || !parametersKnown(input->format->streams[input->stream]->codecpar)) {
        rc = avformat_find_stream_info(input->format, nullptr);
        if (rc < 0) return std::unexpected(errorText(rc));
        input->stream = av_find_best_stream(input->format, kind, -1, -1, &decoder, 0);
    }
    if (input->stream < 0 || !decoder) return std::unexpected(errorText(input->stream < 0 ? input->stream : AVERROR_DECODER_NOT_FOUND));
    input->decoder = avcodec_alloc_context3(decoder);
    if (!input->decoder) return std::unexpected(errorText(AVERROR(ENOMEM)));
    avcodec_parameters_to_context(input->decoder, input->format->streams[input->stream]->codecpar);
    input->decoder->pkt_timebase = input->format->streams[input->stream]->time_base;
    rc = avcodec_open2(input->decoder, decoder, nullptr);
    if (rc < 0) return std::unexpected(errorText(rc));
    return input;
}

// The next packet of the input's own stream: 0, or the reading's error (EAGAIN: none ready yet,
// after a short wait).
int nextPacket(Input& in, AVPacket* packet) {
    for (;;) {
        const int rc = av_read_frame(in.format, packet);
        if (rc == AVERROR(EAGAIN)) av_usleep(2000);
        if (rc < 0) return rc;
        if (packet->stream_index == in.stream) return 0;
        av_packet_unref(packet);
    }
}

// The segment file: one muxer shared by the input threads. The first failure to write stops
// every thread and is the segment's.
struct Muxer {
    AVFormatContext* format = nullptr;
    std::mutex lock;
    std::atomic<int> error{0};
    // The file's length after the last write that reached the disk whole: the end of its last
    // whole fragment, since packets are flushed as they are written.
    int64_t whole = 0;

    bool failed() const { return error.load() != 0; }
    void fail(int code) {
        int none = 0;
        error.compare_exchange_strong(none, code);
    }
    int write(AVPacket* packet, AVCodecContext* encoder, AVStream* stream) {
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const std::lock_guard guard(lock);
        const int rc = av_interleaved_write_frame(format, packet);
        if (rc < 0) fail(rc);
        else if (format->pb && format->pb->error == 0) whole = avio_tell(format->pb);
        return rc;
    }
};

// Drains what the encoder has ready into the file.
int drain(AVCodecContext* encoder, AVStream* stream, Muxer& muxer, AVPacket* packet) {
    for (;;) {
        int rc = avcodec_receive_packet(encoder, packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
        if (rc < 0) return rc;
        rc = muxer.write(packet, encoder, stream);
        av_packet_unref(packet);
        if (rc < 0) return rc;
    }
}

// The seconds since the segment began at which a packet was captured: live devices stamp the wall
// clock; patterns and files are paced to the wall clock from their first packet, which counts as
// captured when it is read, as a device's first would be.
class Timeline {
public:
    Timeline(int64_t startWall, bool live) : m_start(startWall), m_live(live) {}

    std::optional<double> place(const AVPacket* packet, AVRational base, const std::atomic<bool>& stop) {
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (m_live) {
            if (pts == AV_NOPTS_VALUE) return double(av_gettime() - m_start) / 1e6;
            return double(av_rescale_q(pts, base, AV_TIME_BASE_Q) - m_start) / 1e6;
        }
        const double seconds = pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(base);
        if (!m_placed) {
            m_first = seconds - double(av_gettime() - m_start) / 1e6;
            m_placed = true;
        }
        const double t = seconds - m_first;
        while (!stop.load() && double(av_gettime() - m_start) / 1e6 < t) av_usleep(5000);
        return t;
    }

private:
    int64_t m_start;
    bool m_live;
    bool m_placed = false;
    double m_first = 0;  // the pattern's time at the segment's start
};

struct VideoTrack {
    std::unique_ptr<Input> input;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    int fps = 30;
    ~VideoTrack() {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        avcodec_free_context(&encoder);
    }
};

struct AudioTrack {
    std::unique_ptr<Input> input;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    ~AudioTrack() {
        swr_free(&resampler);
        if (fifo) av_audio_fifo_free(fifo);
        avcodec_free_context(&encoder);
    }
};

class FfmpegSegment final : public ScreenSegment {
public:
    ~FfmpegSegment() override {
        av_packet_free(&m_first);
        m_audio.clear();
        m_video.reset();
        if (m_muxer.format) {
            avio_closep(&m_muxer.format->pb);
            avformat_free_context(m_muxer.format);
        }
    }

    std::expected<void, SegmentFailure> open(const SegmentPlan& plan) {
        using Stage = SegmentFailure::Stage;
        const auto failed = [](Stage stage, int code) {
            return std::unexpected(SegmentFailure{stage, errorText(code), systemErrno(code)});
        };
        m_start = plan.startsAt > 0 ? plan.startsAt : av_gettime();
        m_path = plan.path;
        // The sound inputs open beside the picture's: a sound server may take a moment to answer.
        std::vector<std::future<std::expected<std::unique_ptr<Input>, QString>>> sounds;
        for (const CaptureInput& source : plan.audio)
            sounds.push_back(std::async(std::launch::async, [source] { return openInput(source, AVMEDIA_TYPE_AUDIO); }));
        auto video = openInput(plan.video, AVMEDIA_TYPE_VIDEO);
        if (!video) return std::unexpected(SegmentFailure{Stage::picture, video.error(), 0});
        m_video = std::make_unique<VideoTrack>();
        m_video->input = std::move(*video);
        m_video->fps = std::max(1, plan.framesPerSecond);
        // The first picture is taken now, before the encoder and the file are made, so that the
        // movie begins with the screen as it was when the segment was asked for.
        m_first = av_packet_alloc();
        if (!m_first) return failed(Stage::encoder, AVERROR(ENOMEM));
        do m_firstRead = nextPacket(*m_video->input, m_first);
        while (m_firstRead == AVERROR(EAGAIN));
        int rc = avformat_alloc_output_context2(&m_muxer.format, nullptr, "mov", plan.path.toUtf8().constData());
        if (rc < 0) return failed(Stage::file, rc);
        if (auto made = openVideoEncoder(); !made) return made;
        for (auto& sound : sounds) {
            auto audio = sound.get();
            if (!audio) continue;  // no server or no source: no track
            auto track = std::make_unique<AudioTrack>();
            track->input = std::move(*audio);
            if (openAudioEncoder(*track)) m_audio.push_back(std::move(track));
        }
        rc = avio_open(&m_muxer.format->pb, plan.path.toUtf8().constData(), AVIO_FLAG_WRITE);
        if (rc < 0) return failed(Stage::file, rc);
        // Each fragment reaches the file when it is made, not when the write buffer fills.
        m_muxer.format->flush_packets = 1;
        AVDictionary* options = nullptr;
        // A fragment per keyframe: a segment cut short by a crash reads to its last fragment.
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        rc = avformat_write_header(m_muxer.format, &options);
        av_dict_free(&options);
        if (rc < 0) return failed(Stage::file, rc);
        m_headerWritten = true;
        return {};
    }

    SegmentOutcome run(const std::atomic<bool>& stop) override {
        SegmentOutcome outcome;
        // Either the stop request or the video's own end stops the sound too.
        std::atomic<bool> ended{false};
        std::vector<std::thread> sound;
        for (auto& track : m_audio)
            sound.emplace_back([this, &track, &stop, &ended] { recordAudio(*track, m_start, stop, ended); });
        recordVideo(m_start, stop, ended, outcome);
        ended = true;
        for (std::thread& t : sound) t.join();
        finishFile(outcome);
        return outcome;
    }

private:
    std::expected<void, SegmentFailure> openVideoEncoder() {
        using Stage = SegmentFailure::Stage;
        VideoTrack& v = *m_video;
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) return std::unexpected(SegmentFailure{Stage::encoder, QStringLiteral("Encoder libx264 not found"), 0});
        v.encoder = avcodec_alloc_context3(codec);
        // Even sizes: 4:2:0 pictures halve both sides.
        v.encoder->width = v.input->decoder->width & ~1;
        v.encoder->height = v.input->decoder->height & ~1;
        if (v.encoder->width <= 0 || v.encoder->height <= 0)
            return std::unexpected(SegmentFailure{Stage::picture, QStringLiteral("Empty picture"), 0});
        v.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        v.encoder->time_base = AVRational{1, v.fps};
        v.encoder->framerate = AVRational{v.fps, 1};
        v.encoder->gop_size = 2 * v.fps;
        if (m_muxer.format->oformat->flags & AVFMT_GLOBALHEADER) v.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "23", 0);
        int rc = avcodec_open2(v.encoder, codec, &options);
        av_dict_free(&options);
        if (rc < 0) return std::unexpected(SegmentFailure{Stage::encoder, errorText(rc), 0});
        v.stream = avformat_new_stream(m_muxer.format, nullptr);
        avcodec_parameters_from_context(v.stream->codecpar, v.encoder);
        v.stream->time_base = v.encoder->time_base;
        v.picture = av_frame_alloc();
        v.picture->format = v.encoder->pix_fmt;
        v.picture->width = v.encoder->width;
        v.picture->height = v.encoder->height;
        rc = av_frame_get_buffer(v.picture, 0);
        if (rc < 0) return std::unexpected(SegmentFailure{Stage::encoder, errorText(rc), 0});
        return {};
    }

    bool openAudioEncoder(AudioTrack& a) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return false;
        a.encoder = avcodec_alloc_context3(codec);
        a.encoder->sample_rate = kSampleRate;
        a.encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&a.encoder->ch_layout, 2);
        a.encoder->bit_rate = 128000;
        a.encoder->time_base = AVRational{1, kSampleRate};
        if (m_muxer.format->oformat->flags & AVFMT_GLOBALHEADER) a.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(a.encoder, codec, nullptr) < 0) return false;
        const AVCodecContext* in = a.input->decoder;
        AVChannelLayout inLayout;
        if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || in->ch_layout.nb_channels == 0)
            av_channel_layout_default(&inLayout, std::max(1, in->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&inLayout, &in->ch_layout);
        const int rc = swr_alloc_set_opts2(&a.resampler, &a.encoder->ch_layout, a.encoder->sample_fmt, kSampleRate,
                                           &inLayout, in->sample_fmt, in->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (rc < 0 || swr_init(a.resampler) < 0) return false;
        a.fifo = av_audio_fifo_alloc(a.encoder->sample_fmt, 2, a.encoder->frame_size * 4);
        a.stream = avformat_new_stream(m_muxer.format, nullptr);
        avcodec_parameters_from_context(a.stream->codecpar, a.encoder);
        a.stream->time_base = a.encoder->time_base;
        return a.fifo && a.stream;
    }

    // Ends the file. A trailer that cannot be written, or a buffer that cannot be flushed, fails
    // the segment as a failed packet does.
    void finishFile(SegmentOutcome& outcome) {
        {
            const std::lock_guard guard(m_muxer.lock);
            if (m_headerWritten) {
                const int rc = av_write_trailer(m_muxer.format);
                if (rc < 0) m_muxer.fail(rc);
            }
        }
        if (m_muxer.format->pb && m_muxer.format->pb->error < 0) m_muxer.fail(m_muxer.format->pb->error);
        if (const int rc = avio_closep(&m_muxer.format->pb); rc < 0) m_muxer.fail(rc);
        if (const int code = m_muxer.error.load(); code != 0) {
            const int refused = systemErrno(code);
            outcome.writeErrno = refused ? refused : EIO;
            outcome.writeError = errorText(code);
            // A fragment cut short would read as pictures with no data: the file ends with the
            // last whole one (which also gives a full disk its room back).
            if (::truncate(QFile::encodeName(m_path).constData(), m_muxer.whole) != 0)
                outcome.writeError += QStringLiteral("; ") + errorText(AVERROR(errno));
        }
    }

    void recordVideo(int64_t start, const std::atomic<bool>& stop, std::atomic<bool>& ended, SegmentOutcome& outcome) {
        VideoTrack& v = *m_video;
        Input& in = *v.input;
        Timeline timeline(start, in.live);
        AVPacket* packet = av_packet_alloc();
        AVPacket* encoded = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        int64_t last = -1;
        while (!stop.load() && !m_muxer.failed()) {
            int rc;
            if (m_firstRead) {
                rc = *std::exchange(m_firstRead, std::nullopt);
                if (rc == 0) av_packet_move_ref(packet, m_first);
            } else {
                rc = nextPacket(in, packet);
            }
            if (rc == AVERROR(EAGAIN)) continue;
            if (rc < 0) {
                // A window closed or a pattern ran out: the segment ends here.
                outcome.videoEnded = rc == AVERROR_EOF ? QStringLiteral("fim da imagem") : errorText(rc);
                break;
            }
            const std::optional<double> t = timeline.place(packet, in.format->streams[in.stream]->time_base, stop);
            rc = avcodec_send_packet(in.decoder, packet);
            av_packet_unref(packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) continue;
            while (avcodec_receive_frame(in.decoder, frame) == 0) {
                const int64_t index = t && *t >= 0 ? std::llround(*t * v.fps) : -1;
                // A picture late for its slot is dropped rather than queued.
                if (index <= last) {
                    if (index >= 0) ++outcome.droppedFrames;
                    av_frame_unref(frame);
                    continue;
                }
                if (!v.scaler || frame->width != m_inWidth || frame->height != m_inHeight || frame->format != m_inFormat) {
                    sws_freeContext(v.scaler);
                    m_inWidth = frame->width;
                    m_inHeight = frame->height;
                    m_inFormat = frame->format;
                    v.scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), v.encoder->width,
                                              v.encoder->height, v.encoder->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
                }
                if (av_frame_make_writable(v.picture) < 0 || !v.scaler) {
                    av_frame_unref(frame);
                    continue;
                }
                sws_scale(v.scaler, frame->data, frame->linesize, 0, frame->height, v.picture->data, v.picture->linesize);
                av_frame_unref(frame);
                // The first picture stands from the segment's start, in every slot the inputs took
                // to open: the movie runs from the click at an even rate.
                for (int64_t slot = last < 0 ? 0 : index; slot <= index; ++slot) {
                    v.picture->pts = slot;
                    if (avcodec_send_frame(v.encoder, v.picture) >= 0) drain(v.encoder, v.stream, m_muxer, encoded);
                }
                last = index;
            }
        }
        ended = true;
        avcodec_send_frame(v.encoder, nullptr);
        drain(v.encoder, v.stream, m_muxer, encoded);
        outcome.seconds = last < 0 ? 0 : double(last + 1) / v.fps;
        av_frame_free(&frame);
        av_packet_free(&encoded);
        av_packet_free(&packet);
    }

    void recordAudio(AudioTrack& a, int64_t start, const std::atomic<bool>& stop, const std::atomic<bool>& ended) {
        Input& in = *a.input;
        Timeline timeline(start, in.live);
        AVPacket* packet = av_packet_alloc();
        AVPacket* encoded = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        AVFrame* out = av_frame_alloc();
        std::optional<int64_t> next;  // the next sample's place, counted from the segment's start
        auto flushFifo = [&](bool all) {
            const int size = a.encoder->frame_size > 0 ? a.encoder->frame_size : 1024;
            while (av_audio_fifo_size(a.fifo) >= size || (all && av_audio_fifo_size(a.fifo) > 0)) {
                const int n = std::min(size, av_audio_fifo_size(a.fifo));
                out->nb_samples = n;
                out->format = a.encoder->sample_fmt;
                out->sample_rate = kSampleRate;
                av_channel_layout_copy(&out->ch_layout, &a.encoder->ch_layout);
                if (av_frame_get_buffer(out, 0) < 0) return;
                av_audio_fifo_read(a.fifo, reinterpret_cast<void**>(out->data), n);
                out->pts = *next;
                *next += n;
                if (avcodec_send_frame(a.encoder, out) >= 0) drain(a.encoder, a.stream, m_muxer, encoded);
                av_frame_unref(out);
            }
        };
        while (!stop.load() && !ended.load() && !m_muxer.failed()) {
            int rc = nextPacket(in, packet);
            if (rc == AVERROR(EAGAIN)) continue;
            if (rc < 0) break;
            const std::optional<double> t = timeline.place(packet, in.format->streams[in.stream]->time_base, stop);
            rc = avcodec_send_packet(in.decoder, packet);
            av_packet_unref(packet);
            if (rc < 0) continue;
            while (avcodec_receive_frame(in.decoder, frame) == 0) {
                if (!next) {
                    // Sound captured before the segment began is left out; the rest starts at its time.
                    if (!t || *t < 0) {
                        av_frame_unref(frame);
                        continue;
                    }
                    next = std::llround(*t * kSampleRate);
                }
                const int room = swr_get_out_samples(a.resampler, frame->nb_samples);
                uint8_t** buffer = nullptr;
                if (av_samples_alloc_array_and_samples(&buffer, nullptr, 2, room, a.encoder->sample_fmt, 0) >= 0) {
                    const int made = swr_convert(a.resampler, buffer, room, const_cast<const uint8_t**>(frame->extended_data),
                                                 frame->nb_samples);
                    if (made > 0) av_audio_fifo_write(a.fifo, reinterpret_cast<void**>(buffer), made);
                    av_freep(&buffer[0]);
                    av_freep(&buffer);
                }
                av_frame_unref(frame);
                flushFifo(false);
            }
        }
        if (next) flushFifo(true);
        avcodec_send_frame(a.encoder, nullptr);
        drain(a.encoder, a.stream, m_muxer, encoded);
        av_frame_free(&out);
        av_frame_free(&frame);
        av_packet_free(&encoded);
        av_packet_free(&packet);
    }

    Muxer m_muxer;
    QString m_path;
    int64_t m_start = 0;  // the segment's start on the wall clock, microseconds
    AVPacket* m_first = nullptr;
    std::optional<int> m_firstRead;  // the first picture's read, until the recording takes it
    std::unique_ptr<VideoTrack> m_video;
    std::vector<std::unique_ptr<AudioTrack>> m_audio;
    bool m_headerWritten = false;
    int m_inWidth = 0;
    int m_inHeight = 0;
    int m_inFormat = -1;
};

struct OpenedMovie {
    AVFormatContext* format = nullptr;
    ~OpenedMovie() { avformat_close_input(&format); }
};

std::expected<void, QString> openMovie(OpenedMovie& movie, const QString& path) {
    int rc = avformat_open_input(&movie.format, path.toUtf8().constData(), nullptr, nullptr);
    if (rc < 0) return std::unexpected(errorText(rc));
    rc = avformat_find_stream_info(movie.format, nullptr);
    if (rc < 0) return std::unexpected(errorText(rc));
    return {};
}

// A stream's key across segments: its kind and its place among the streams of that kind.
std::vector<std::pair<int, int>> streamKeys(const AVFormatContext* format) {
    std::map<int, int> counts;
    std::vector<std::pair<int, int>> keys;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const int kind = format->streams[i]->codecpar->codec_type;
        keys.emplace_back(kind, counts[kind]++);
    }
    return keys;
}

JoinFailure joinFailure(int code) { return {errorText(code), systemErrno(code)}; }

class FfmpegScreenStream final : public ScreenStream {
public:
    std::expected<std::unique_ptr<ScreenSegment>, SegmentFailure> open(const SegmentPlan& plan) override {
        auto segment = std::make_unique<FfmpegSegment>();
        if (auto opened = segment->open(plan); !opened) {
            segment.reset();
            QFile::remove(plan.path);
            return std::unexpected(opened.error());
        }
        return segment;
    }

    std::expected<void, JoinFailure> join(const QStringList& segments, const QString& output) override {
        std::vector<std::unique_ptr<OpenedMovie>> inputs;
        for (const QString& path : segments) {
            inputs.push_back(std::make_unique<OpenedMovie>());
            if (auto opened = openMovie(*inputs.back(), path); !opened)
                return std::unexpected(JoinFailure{opened.error(), 0});
        }
        AVFormatContext* out = nullptr;
        int rc = avformat_alloc_output_context2(&out, nullptr, "mov", output.toUtf8().constData());
        if (rc < 0) return std::unexpected(joinFailure(rc));
        auto fail = [&out](int code) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
            return std::unexpected(joinFailure(code));
        };
        // Every track any segment has, made from its first segment.
        std::map<std::pair<int, int>, AVStream*> tracks;
        for (const auto& input : inputs) {
            const auto keys = streamKeys(input->format);
            for (unsigned i = 0; i < input->format->nb_streams; ++i) {
                const AVStream* source = input->format->streams[i];
                if (source->codecpar->codec_type != AVMEDIA_TYPE_VIDEO && source->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
                    continue;
                if (tracks.contains(keys[i])) continue;
                AVStream* made = avformat_new_stream(out, nullptr);
                if (!made) return fail(AVERROR(ENOMEM));
                avcodec_parameters_copy(made->codecpar, source->codecpar);
                made->codecpar->codec_tag = 0;
                made->time_base = source->time_base;
                tracks[keys[i]] = made;
            }
        }
        rc = avio_open(&out->pb, output.toUtf8().constData(), AVIO_FLAG_WRITE);
        if (rc < 0) return fail(rc);
        rc = avformat_write_header(out, nullptr);
        if (rc < 0) return fail(rc);
        AVPacket* packet = av_packet_alloc();
        int64_t offset = 0;  // microseconds of the segments before
        std::map<int, int64_t> lastDts;  // per output track, to keep its times rising
        for (const auto& input : inputs) {
            const auto keys = streamKeys(input->format);
            int64_t end = 0;
            while ((rc = av_read_frame(input->format, packet)) >= 0) {
                const auto found = tracks.find(keys[size_t(packet->stream_index)]);
                if (found == tracks.end()) {
                    av_packet_unref(packet);
                    continue;
                }
                const AVRational base = input->format->streams[packet->stream_index]->time_base;
                AVStream* target = found->second;
                const int64_t shift = av_rescale_q(offset, AV_TIME_BASE_Q, base);
                if (packet->pts != AV_NOPTS_VALUE) {
                    end = std::max(end, av_rescale_q(packet->pts + packet->duration, base, AV_TIME_BASE_Q));
                    packet->pts += shift;
                }
                if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
                av_packet_rescale_ts(packet, base, target->time_base);
                auto& previous = lastDts[target->index];
                if (packet->dts != AV_NOPTS_VALUE && previous && packet->dts <= previous) {
                    av_packet_unref(packet);  // an overlap at a seam (sound's priming) is left out
                    continue;
                }
                if (packet->dts != AV_NOPTS_VALUE) previous = packet->dts;
                packet->stream_index = target->index;
                packet->pos = -1;
                rc = av_interleaved_write_frame(out, packet);
                av_packet_unref(packet);
                if (rc < 0) {
                    av_packet_free(&packet);
                    return fail(rc);
                }
            }
            if (rc != AVERROR_EOF) {
                av_packet_free(&packet);
                return fail(rc);
            }
            offset += input->format->duration != AV_NOPTS_VALUE ? input->format->duration : end;
        }
        av_packet_free(&packet);
        rc = av_write_trailer(out);
        if (rc < 0) return fail(rc);
        // The last buffer reaches the disk here: a full disk may refuse it only now.
        rc = avio_closep(&out->pb);
        avformat_free_context(out);
        if (rc < 0) return std::unexpected(joinFailure(rc));
        return {};
    }

    std::expected<MovieInfo, QString> inspect(const QString& path) override {
        OpenedMovie movie;
        if (auto opened = openMovie(movie, path); !opened) return std::unexpected(opened.error());
        MovieInfo info;
        if (movie.format->duration != AV_NOPTS_VALUE) info.seconds = double(movie.format->duration) / AV_TIME_BASE;
        for (unsigned i = 0; i < movie.format->nb_streams; ++i) {
            const AVCodecParameters* p = movie.format->streams[i]->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
                if (info.videoTracks++ == 0) {
                    const int turn = clockwiseTurnOf(movie.format->streams[i]);
                    info.videoSize = turn % 180 ? QSize(p->height, p->width) : QSize(p->width, p->height);
                }
            } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
                ++info.audioTracks;
            }
        }
        return info;
    }
};

}  // namespace
}  // namespace velto

extern "C" __attribute__((visibility("default"))) velto::ScreenStream* velto_recorder_stream() {
    static velto::FfmpegScreenStream stream;
    return &stream;
}
