#include "codecs/recorder/StudioMediaPlayback.h"

#include "codecs/recorder/StreamRotation.h"
#include "codecs/recorder/StudioMediaDecoding.h"

#include <deque>
#include <mutex>
#include <optional>

namespace velto::studiomedia {
namespace {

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

}  // namespace

std::expected<std::unique_ptr<StudioMedia::Reader>, QString> openPlayback(const QString& path) {
    auto reader = std::make_unique<PlaybackReader>();
    if (auto opened = reader->open(path); !opened) return std::unexpected(opened.error());
    reader->seek(0);
    return std::unique_ptr<StudioMedia::Reader>(std::move(reader));
}

}  // namespace velto::studiomedia
