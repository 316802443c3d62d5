#include "platform/linux/PulsePlayback.h"

#include "platform/linux/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <sys/time.h>

#include <atomic>

namespace velto {

namespace {

constexpr pa_usec_t queued = 100000;  // µs of sound the server holds ahead

class PulseStream final : public PlaybackStream {
public:
    PulseStream(std::shared_ptr<PulseConnection> connection, Fill fill)
        : m_connection(std::move(connection)), m_loop(m_connection->mainloop()), m_fill(std::move(fill)) {}

    ~PulseStream() override {
        if (!m_stream) return;
        pa_threaded_mainloop_lock(m_loop);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_started_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        pa_threaded_mainloop_unlock(m_loop);
    }

    // Connects the stream, held; false when the server refuses or does not answer in time.
    bool connect(const QString& title, int milliseconds) {
        pa_threaded_mainloop_lock(m_loop);
        pa_context* context = m_connection->readyContext();
        bool ok = false;
        if (context) {
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(rate), uint8_t(channels)};
            m_stream = pa_stream_new(context, title.toUtf8().constData(), &spec, nullptr);
        }
        if (m_stream) {
            const pa_sample_spec* spec = pa_stream_get_sample_spec(m_stream);
            pa_buffer_attr attr;
            attr.maxlength = uint32_t(-1);
            attr.tlength = uint32_t(pa_usec_to_bytes(queued, spec));
            attr.prebuf = uint32_t(-1);
            attr.minreq = uint32_t(-1);
            attr.fragsize = uint32_t(-1);
            pa_stream_set_state_callback(m_stream, &PulseStream::onState, this);
            pa_stream_set_write_callback(m_stream, &PulseStream::onWrite, this);
            pa_stream_set_started_callback(m_stream, &PulseStream::onStarted, this);
            const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                                 PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
            if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) == 0) {
                bool timedOut = false;
                struct Wait {
                    pa_threaded_mainloop* loop;
                    bool* timedOut;
                } wait{m_loop, &timedOut};
                pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
                timeval when;
                gettimeofday(&when, nullptr);
                pa_timeval_add(&when, pa_usec_t(milliseconds) * 1000);
                pa_time_event* timer = api->time_new(
                    api, &when,
                    [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
                        auto* w = static_cast<Wait*>(userdata);
                        *w->timedOut = true;
                        pa_threaded_mainloop_signal(w->loop, 0);
                    },
                    &wait);
                for (;;) {
                    const pa_stream_state_t state = pa_stream_get_state(m_stream);
                    if (state == PA_STREAM_READY) {
                        ok = true;
                        break;
                    }
                    if (!PA_STREAM_IS_GOOD(state) || timedOut) break;
                    pa_threaded_mainloop_wait(m_loop);
                }
                api->time_free(timer);
            }
            if (!ok) {
                pa_stream_set_write_callback(m_stream, nullptr, nullptr);
                pa_stream_set_state_callback(m_stream, nullptr, nullptr);
                pa_stream_set_started_callback(m_stream, nullptr, nullptr);
                pa_stream_disconnect(m_stream);
                pa_stream_unref(m_stream);
                m_stream = nullptr;
            }
        }
        pa_threaded_mainloop_unlock(m_loop);
        return ok;
    }

    void setRunning(bool running) override {
        pa_threaded_mainloop_lock(m_loop);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
            if (pa_operation* op = pa_stream_cork(m_stream, running ? 0 : 1, nullptr, nullptr)) pa_operation_unref(op);
        pa_threaded_mainloop_unlock(m_loop);
    }

    void flush() override {
        pa_threaded_mainloop_lock(m_loop);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))) {
            if (pa_operation* op = pa_stream_flush(m_stream, nullptr, nullptr)) pa_operation_unref(op);
            // A stream never started has played nothing.
            m_origin = m_started ? streamTime() : 0;
        }
        pa_threaded_mainloop_unlock(m_loop);
    }

    std::optional<double> played() const override {
        if (m_lost) return std::nullopt;
        // Until the server has first started the stream, the library's interpolated time is the
        // wall time since the stream was made (or first held), and a time read then stays the
        // least it answers afterwards: the clock would start as late as the stream waited, then
        // stand until the sound caught up.
        if (!m_started) return 0.0;
        pa_threaded_mainloop_lock(m_loop);
        const pa_usec_t now = streamTime();
        const pa_usec_t origin = m_origin;
        pa_threaded_mainloop_unlock(m_loop);
        return now > origin ? double(now - origin) / 1e6 : 0.0;
    }

private:
    // The server's playing position, µs; the loop is locked.
    pa_usec_t streamTime() const {
        pa_usec_t t = 0;
        if (pa_stream_get_time(m_stream, &t) < 0) return m_origin;
        return t;
    }

    static void onState(pa_stream* s, void* userdata) {
        auto* self = static_cast<PulseStream*>(userdata);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s))) self->m_lost = true;
        pa_threaded_mainloop_signal(self->m_loop, 0);
    }

    // The server began to play the stream (after a run or a flush, once its buffer filled).
    static void onStarted(pa_stream*, void* userdata) { static_cast<PulseStream*>(userdata)->m_started = true; }

    static void onWrite(pa_stream* s, size_t bytes, void* userdata) {
        auto* self = static_cast<PulseStream*>(userdata);
        const size_t frameBytes = sizeof(float) * channels;
        while (bytes >= frameBytes) {
            void* data = nullptr;
            size_t size = bytes;
            if (pa_stream_begin_write(s, &data, &size) < 0 || !data) return;
            const qsizetype frames = qsizetype(std::min(size, bytes) / frameBytes);
            if (frames == 0) {
                pa_stream_cancel_write(s);
                return;
            }
            self->m_fill(static_cast<float*>(data), frames);
            pa_stream_write(s, data, size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
            bytes -= size_t(frames) * frameBytes;
        }
    }

    std::shared_ptr<PulseConnection> m_connection;
    pa_threaded_mainloop* m_loop;
    Fill m_fill;
    pa_stream* m_stream = nullptr;
    pa_usec_t m_origin = 0;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_started{false};  // the server has played the stream at least once
};

}  // namespace

std::unique_ptr<PlaybackStream> PulsePlayback::open(const QString& title, PlaybackStream::Fill fill) {
    std::shared_ptr<PulseConnection> connection = PulseConnection::shared();
    if (!connection->waitUntilReady(timeoutMs) || !connection->mainloop()) return nullptr;
    auto stream = std::make_unique<PulseStream>(connection, std::move(fill));
    if (!stream->connect(title, timeoutMs)) return nullptr;
    return stream;
}

}  // namespace velto
