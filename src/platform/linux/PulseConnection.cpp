#include "platform/linux/PulseConnection.h"

#include "core/logging/Log.h"

#include <pulse/pulseaudio.h>

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace velto {

namespace {
constexpr int firstRetryMs = 1000;
constexpr int longestRetryMs = 30000;

float volumeOf(const pa_cvolume& v) {
    if (!pa_cvolume_valid(&v)) return 0;
    const double ratio = double(pa_cvolume_max(&v)) / double(PA_VOLUME_NORM);
    return float(std::clamp(ratio, 0.0, 1.0));
}
}  // namespace

// Everything below with a pa_ prefix runs on the client library's thread, or on the main thread
// while holding the loop's lock; the snapshot has a lock of its own so that reads never wait for
// the library.
struct PulseConnection::Impl {
    PulseConnection* q;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_context* context = nullptr;
    bool started = false;
    bool ready = false;
    bool reportedAbsent = false;
    int retryMs = firstRetryMs;

    // Library thread only.
    std::string defaultSinkName;
    std::string defaultSourceName;
    std::optional<uint32_t> sinkIndex;
    pa_cvolume sinkVolume{};
    std::map<uint32_t, bool> isMonitor;  // source index → copy of an output
    std::map<uint32_t, bool> collectingSources;
    std::optional<bool> collectingDefaultRunning;
    std::optional<AudioInputDevice> collectingDefaultSource;
    struct Stream {
        uint32_t source;
        bool corked;
        QString name;
        qint64 pid;  // 0 when the client did not say
    };
    std::vector<Stream> streams;
    std::vector<Stream> collectingStreams;

    mutable std::mutex mutex;
    Snapshot snap;

    explicit Impl(PulseConnection* owner) : q(owner) {}

    // --- notices to the main thread ---
    void post(void (PulseConnection::*signal)()) {
        PulseConnection* target = q;
        QMetaObject::invokeMethod(target, [target, signal] { Q_EMIT(target->*signal)(); }, Qt::QueuedConnection);
    }

    // --- connecting ---
    void connect() {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Velto Deck");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "app.veltodeck.VeltoDeck");
        context = pa_context_new_with_proplist(api, "Velto Deck", props);
        pa_proplist_free(props);
        if (!context) return;
        pa_context_set_state_callback(context, &Impl::onState, this);
        pa_context_set_subscribe_callback(context, &Impl::onEvent, this);
        // Never start a server of our own; wait for one that is not there yet.
        if (pa_context_connect(context, nullptr, pa_context_flags_t(PA_CONTEXT_NOAUTOSPAWN | PA_CONTEXT_NOFAIL),
                               nullptr) < 0)
            failed();
    }

    static void onState(pa_context* c, void* userdata) {
        auto* d = static_cast<Impl*>(userdata);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY: d->becameReady(); break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: d->failed(); break;
        default: break;
        }
        pa_threaded_mainloop_signal(d->loop, 0);
    }

    void becameReady() {
        ready = true;
        retryMs = firstRetryMs;
        if (reportedAbsent) Log::info(Log::app(), QStringLiteral("Servidor de som conectado"));
        reportedAbsent = false;
        {
            std::lock_guard lock(mutex);
            snap.ready = true;
        }
        pa_operation_unref(pa_context_subscribe(
            context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                   PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr));
        readServer();
        readSources();
        readStreams();
    }

    // The server went away (or never came): forget its state and try again later.
    void failed() {
        const bool wasReady = ready;
        ready = false;
        if (!reportedAbsent) {
            Log::info(Log::app(), QStringLiteral("Servidor de som indisponível: %1")
                                      .arg(QString::fromUtf8(pa_strerror(context ? pa_context_errno(context) : 0))));
            reportedAbsent = true;
        }
        defaultSinkName.clear();
        defaultSourceName.clear();
        sinkIndex.reset();
        isMonitor.clear();
        streams.clear();
        bool had = false;
        {
            std::lock_guard lock(mutex);
            had = snap.defaultSink.has_value() || !snap.capturing.isEmpty() || wasReady;
            snap = Snapshot{};
        }
        if (had) {
            post(&PulseConnection::defaultSinkChanged);
            post(&PulseConnection::captureChanged);
        }
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
        }
        timeval when;
        gettimeofday(&when, nullptr);
        pa_timeval_add(&when, pa_usec_t(retryMs) * 1000);
        retryMs = std::min(retryMs * 2, longestRetryMs);
        api->time_new(api, &when, &Impl::onRetry, this);
    }

    static void onRetry(pa_mainloop_api* a, pa_time_event* e, const timeval*, void* userdata) {
        auto* d = static_cast<Impl*>(userdata);
        a->time_free(e);
        if (d->context) {
            pa_context_disconnect(d->context);
            pa_context_unref(d->context);
            d->context = nullptr;
        }
        d->connect();
    }

    // --- reading ---
    void readServer() { pa_operation_unref(pa_context_get_server_info(context, &Impl::onServer, this)); }
    void readSources() { pa_operation_unref(pa_context_get_source_info_list(context, &Impl::onSource, this)); }
    void readStreams() {
        pa_operation_unref(pa_context_get_source_output_info_list(context, &Impl::onStream, this));
    }

    static void onEvent(pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* userdata) {
        auto* d = static_cast<Impl*>(userdata);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        switch (facility) {
        case PA_SUBSCRIPTION_EVENT_SERVER: d->readServer(); break;
        case PA_SUBSCRIPTION_EVENT_SINK:
            if (d->sinkIndex && *d->sinkIndex == index) {
                if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) d->readServer();
                else pa_operation_unref(pa_context_get_sink_info_by_index(c, index, &Impl::onSink, d));
            } else if (!d->sinkIndex && kind == PA_SUBSCRIPTION_EVENT_NEW) {
                d->readServer();
            }
            break;
        case PA_SUBSCRIPTION_EVENT_SOURCE: d->readSources(); break;
        case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT: d->readStreams(); break;
        default: break;
        }
    }

    static void onServer(pa_context* c, const pa_server_info* info, void* userdata) {
        auto* d = static_cast<Impl*>(userdata);
        if (!info) return;
        const std::string sink = info->default_sink_name ? info->default_sink_name : "";
        const std::string source = info->default_source_name ? info->default_source_name : "";
        if (source != d->defaultSourceName) {
            d->defaultSourceName = source;
            d->readSources();
        }
        if (sink == d->defaultSinkName && d->sinkIndex) return;
        d->defaultSinkName = sink;
        if (sink.empty()) d->setSink(nullptr);
        else pa_operation_unref(pa_context_get_sink_info_by_name(c, sink.c_str(), &Impl::onSink, d));
    }

    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
        auto* d = static_cast<Impl*>(userdata);
        if (eol < 0) {
            // The default named a device that is gone; its replacement is announced next.
            d->setSink(nullptr);
            return;
        }
        if (eol > 0 || !info) return;
        if (!info->name || info->name != d->defaultSinkName) return;
        d->setSink(info);
    }

    void setSink(const pa_sink_info* info) {
        std::optional<AudioOutputDevice> device;
        if (info) {
            AudioOutputDevice dev;
            dev.id = info->index;
            dev.name = QString::fromUtf8(info->description ? info->description : "");
            dev.volume = volumeOf(info->volume);
            dev.muted = info->mute != 0;
            dev.canSetVolume = pa_cvolume_valid(&info->volume) != 0;
            device = dev;
            sinkIndex = info->index;
            sinkVolume = info->volume;
        } else {
            sinkIndex.reset();
        }
        void (PulseConnection::*notice)() = nullptr;
        {
            std::lock_guard lock(mutex);
            const auto& old = snap.defaultSink;
            if (old.has_value() != device.has_value() || (old && old->id != device->id))
                notice = &PulseConnection::defaultSinkChanged;
            else if (old && (old->volume != device->volume || old->muted != device->muted))
                notice = &PulseConnection::sinkChanged;
            snap.defaultSink = device;
        }
        if (notice) post(notice);
    }

    static void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
        auto* d = static_cast<Impl*>(userdata);
        if (eol != 0) {
            if (eol > 0) d->sourcesRead();
            else d->collectingSources.clear();
            return;
        }
        if (!info) return;
        d->collectingSources[info->index] = info->monitor_of_sink != PA_INVALID_INDEX;
        if (info->name && info->name == d->defaultSourceName)
        {
            d->collectingDefaultRunning = info->state == PA_SOURCE_RUNNING;
            d->collectingDefaultSource =
                AudioInputDevice{QString::fromUtf8(info->name), info->monitor_of_sink != PA_INVALID_INDEX};
        }
    }

    void sourcesRead() {
        isMonitor.swap(collectingSources);
        collectingSources.clear();
        const std::optional<bool> running = defaultSourceName.empty() ? std::nullopt : collectingDefaultRunning;
        collectingDefaultRunning.reset();
        const std::optional<AudioInputDevice> source = defaultSourceName.empty() ? std::nullopt : collectingDefaultSource;
        collectingDefaultSource.reset();
        bool changed = false;
        {
            std::lock_guard lock(mutex);
            snap.defaultSource = source;
            changed = snap.defaultSourceRunning != running;
            snap.defaultSourceRunning = running;
        }
        if (changed) post(&PulseConnection::captureChanged);
        publishCapture();
    }

    static void onStream(pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
        auto* d = static_cast<Impl*>(userdata);
        if (eol != 0) {
            if (eol > 0) {
                d->streams.swap(d->collectingStreams);
                d->publishCapture();
            }
            d->collectingStreams.clear();
            return;
        }
        if (!info) return;
        const char* id = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_ID);
        if (!id || !*id) id = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
        const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        d->collectingStreams.push_back(
            {info->source, info->corked != 0, QString::fromUtf8(id ? id : ""), pid ? QByteArray(pid).toLongLong() : 0});
    }

    void publishCapture() {
        QStringList capturing;
        std::vector<qint64> pids;
        for (const Stream& s : streams) {
            if (s.corked) continue;
            const auto monitor = isMonitor.find(s.source);
            if (monitor != isMonitor.end() && monitor->second) continue;
            if (s.pid > 0 && std::find(pids.begin(), pids.end(), s.pid) == pids.end()) pids.push_back(s.pid);
            if (!s.name.isEmpty() && !capturing.contains(s.name)) capturing.append(s.name);
        }
        bool changed = false;
        {
            std::lock_guard lock(mutex);
            changed = snap.capturing != capturing || snap.capturingPids != pids;
            snap.capturing = capturing;
            snap.capturingPids = pids;
        }
        if (changed) post(&PulseConnection::captureChanged);
    }

    // --- writing, from the main thread ---
    struct Wait {
        pa_threaded_mainloop* loop;
        bool done = false;
        bool success = false;
        bool timedOut = false;
    };
    static void onSuccess(pa_context*, int success, void* userdata) {
        auto* w = static_cast<Wait*>(userdata);
        w->done = true;
        w->success = success != 0;
        pa_threaded_mainloop_signal(w->loop, 0);
    }
    static void onTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
        auto* w = static_cast<Wait*>(userdata);
        w->timedOut = true;
        pa_threaded_mainloop_signal(w->loop, 0);
    }

    // Runs one operation and waits for its answer; the caller holds the loop's lock.
    bool await(pa_operation* op, Wait& w, int milliseconds) {
        if (!op) return false;
        timeval when;
        gettimeofday(&when, nullptr);
        pa_timeval_add(&when, pa_usec_t(std::max(1, milliseconds)) * 1000);
        pa_time_event* timer = api->time_new(api, &when, &Impl::onTimeout, &w);
        while (!w.done && !w.timedOut) pa_threaded_mainloop_wait(loop);
        api->time_free(timer);
        if (!w.done) pa_operation_cancel(op);
        pa_operation_unref(op);
        return w.done && w.success;
    }
};

std::shared_ptr<PulseConnection> PulseConnection::shared() {
    static std::weak_ptr<PulseConnection> current;
    if (auto existing = current.lock()) return existing;
    std::shared_ptr<PulseConnection> made(new PulseConnection());
    current = made;
    return made;
}

PulseConnection::PulseConnection() : d(std::make_unique<Impl>(this)) {}

PulseConnection::~PulseConnection() {
    if (!d->loop) return;
    pa_threaded_mainloop_stop(d->loop);
    if (d->context) {
        pa_context_set_state_callback(d->context, nullptr, nullptr);
        pa_context_disconnect(d->context);
        pa_context_unref(d->context);
    }
    pa_threaded_mainloop_free(d->loop);
}

void PulseConnection::start() {
    if (d->started) return;
    d->started = true;
    d->loop = pa_threaded_mainloop_new();
    if (!d->loop) return;
    d->api = pa_threaded_mainloop_get_api(d->loop);
    pa_threaded_mainloop_set_name(d->loop, "velto-som");
    pa_threaded_mainloop_lock(d->loop);
    d->connect();
    pa_threaded_mainloop_unlock(d->loop);
    if (pa_threaded_mainloop_start(d->loop) < 0) {
        Log::error(Log::app(), QStringLiteral("Não foi possível iniciar a conexão com o servidor de som"));
        pa_threaded_mainloop_free(d->loop);
        d->loop = nullptr;
    }
}

bool PulseConnection::waitUntilReady(int milliseconds) {
    start();
    if (!d->loop) return false;
    pa_threaded_mainloop_lock(d->loop);
    if (!d->ready) {
        Impl::Wait w{d->loop};
        timeval when;
        gettimeofday(&when, nullptr);
        pa_timeval_add(&when, pa_usec_t(std::max(1, milliseconds)) * 1000);
        pa_time_event* timer = d->api->time_new(d->api, &when, &Impl::onTimeout, &w);
        while (!d->ready && !w.timedOut) pa_threaded_mainloop_wait(d->loop);
        d->api->time_free(timer);
    }
    const bool ready = d->ready;
    pa_threaded_mainloop_unlock(d->loop);
    return ready;
}

pa_threaded_mainloop* PulseConnection::mainloop() const { return d->loop; }

pa_context* PulseConnection::readyContext() const { return d->ready ? d->context : nullptr; }

PulseConnection::Snapshot PulseConnection::snapshot() const {
    std::lock_guard lock(d->mutex);
    return d->snap;
}

bool PulseConnection::setSinkVolume(quint32 index, float volume, int milliseconds) {
    if (!d->loop) return false;
    pa_threaded_mainloop_lock(d->loop);
    bool ok = false;
    if (d->ready && d->sinkIndex && *d->sinkIndex == index && pa_cvolume_valid(&d->sinkVolume)) {
        pa_cvolume target = d->sinkVolume;
        // Scaling keeps the balance between the channels.
        pa_cvolume_scale(&target, pa_volume_t(std::lround(std::clamp(volume, 0.0f, 1.0f) * PA_VOLUME_NORM)));
        Impl::Wait w{d->loop};
        ok = d->await(pa_context_set_sink_volume_by_index(d->context, index, &target, &Impl::onSuccess, &w), w,
                      milliseconds);
        if (ok && d->sinkIndex && *d->sinkIndex == index) {
            // The server's own notice of this change then finds nothing new.
            d->sinkVolume = target;
            std::lock_guard lock(d->mutex);
            if (d->snap.defaultSink && d->snap.defaultSink->id == index) d->snap.defaultSink->volume = volumeOf(target);
        }
    }
    pa_threaded_mainloop_unlock(d->loop);
    return ok;
}

bool PulseConnection::setSinkMute(quint32 index, bool muted, int milliseconds) {
    if (!d->loop) return false;
    pa_threaded_mainloop_lock(d->loop);
    bool ok = false;
    if (d->ready) {
        Impl::Wait w{d->loop};
        ok = d->await(pa_context_set_sink_mute_by_index(d->context, index, muted ? 1 : 0, &Impl::onSuccess, &w), w,
                      milliseconds);
        if (ok) {
            std::lock_guard lock(d->mutex);
            if (d->snap.defaultSink && d->snap.defaultSink->id == index) d->snap.defaultSink->muted = muted;
        }
    }
    pa_threaded_mainloop_unlock(d->loop);
    return ok;
}

}  // namespace velto
