#include "system/studio/StudioPlayer.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "core/support/WorkerDrain.h"
#include "core/support/WorkerPools.h"
#include "platform/AudioPlayback.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace velto {

namespace {

// Decoded pictures held ahead of the clock, and the sound held ahead of it.
constexpr size_t picturesAhead = 4;
constexpr double soundAhead = 0.4;
// A picture is drawn this early so that it is on screen at its time.
constexpr double drawLead = 0.012;

}  // namespace

// The decoding and drawing thread, and the sound it hands to the stream. The main thread sets
// requests under `lock`; the stream's thread takes sound under `soundLock`. Lock order: the
// stream's own lock (held around fill) before `soundLock`; never the other way.
struct StudioPlayer::Worker {
    StudioPlayer* owner;
    Clock& clock;

    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    bool playing = false;
    std::optional<StudioProject> project;  // a new look (or video) to take
    std::optional<QSize> view;             // a new size to draw at
    QString video;                         // the open video, as the main thread last asked
    std::optional<double> seekTo;
    quint64 seekGeneration = 0;

    // The sound not yet taken by the stream: frame `soundStart` is the first in `sound`;
    // `soundTaken` is the next frame the stream takes. Frame 0 is the playhead of the last seek.
    std::mutex soundLock;
    std::deque<float> sound;
    qint64 soundStart = 0;
    qint64 soundTaken = 0;

    // The clock: `base` is the time of frame 0; without a stream, monotonic seconds count instead.
    std::unique_ptr<PlaybackStream> stream;
    mutable std::mutex clockLock;
    double base = 0;
    quint64 clockGeneration = 0;          // the seek the clock was last restarted for
    double heldFor = 0;                   // seconds played before the last start, without a stream
    std::optional<double> runningSince;   // clock.elapsed() at the last start, without a stream
    bool streamLost = false;

    std::thread thread;

    Worker(StudioPlayer* player, Clock& c) : owner(player), clock(c) {}

    // --- any thread ---
    // Seconds played since the clock's restart; clockLock is held.
    double playedLocked() const {
        if (stream && !streamLost) {
            if (const auto heard = stream->played()) return *heard;
        }
        return heldFor + (runningSince ? std::max(0.0, clock.elapsed() - *runningSince) : 0.0);
    }
    double now() const {
        std::lock_guard guard(clockLock);
        return base + playedLocked();
    }
    // The time, once the clock runs from the seek numbered `generation`; none before.
    std::optional<double> nowSince(quint64 generation) const {
        std::lock_guard guard(clockLock);
        if (clockGeneration != generation) return std::nullopt;
        return base + playedLocked();
    }

    // --- the stream's thread ---
    void fill(float* out, qsizetype frames) {
        std::lock_guard guard(soundLock);
        const qint64 held = qint64(sound.size() / 2);
        for (qsizetype i = 0; i < frames; ++i) {
            const qint64 at = soundTaken + i - soundStart;
            const bool have = at >= 0 && at < held;
            out[2 * i] = have ? sound[size_t(2 * at)] : 0.f;
            out[2 * i + 1] = have ? sound[size_t(2 * at + 1)] : 0.f;
        }
        soundTaken += frames;
        const qint64 spent = std::clamp<qint64>(soundTaken - soundStart, 0, held);
        sound.erase(sound.begin(), sound.begin() + std::ptrdiff_t(spent * 2));
        soundStart += spent;
    }

    // --- main thread ---
    void setRunning(bool running) {
        std::lock_guard guard(clockLock);
        if (stream) stream->setRunning(running);
        if (running && !runningSince) runningSince = clock.elapsed();
        if (!running && runningSince) {
            heldFor += std::max(0.0, clock.elapsed() - *runningSince);
            runningSince.reset();
        }
    }

    // Frame 0 of the sound is now `seconds`, and `first` its beginning: handed over right after
    // the server dropped what it held, before it asks again.
    void restartClock(double seconds, const std::vector<float>& first, quint64 generation) {
        {
            std::lock_guard guard(clockLock);
            if (stream) stream->flush();
            base = seconds;
            clockGeneration = generation;
            heldFor = 0;
            if (runningSince) runningSince = clock.elapsed();
        }
        std::lock_guard guard(soundLock);
        sound.assign(first.begin(), first.end());
        soundStart = soundTaken = 0;
    }

    // Drops the sound not yet taken: the stream plays silence until the next restart.
    void holdSound() {
        std::lock_guard guard(soundLock);
        sound.clear();
        soundStart = soundTaken;
    }

    void post(std::function<void(StudioPlayer*)> call) {
        StudioPlayer* player = owner;
        QMetaObject::invokeMethod(player, [player, call = std::move(call)] { call(player); }, Qt::QueuedConnection);
    }

    // --- the worker's thread ---
    void run() {
        StudioMedia* media = StudioMedia::instance();
        std::unique_ptr<StudioMedia::Reader> reader;
        QString openVideo;
        std::shared_ptr<const StudioRenderer> renderer;
        std::deque<StudioMedia::Frame> ahead;
        std::optional<StudioMedia::Frame> shown;
        double shownAt = 0;
        std::optional<StudioProject> current;  // the look drawn
        QSize viewSize;
        bool ended = false;
        std::optional<quint64> seekToAnnounce;
        std::vector<float> decoded;

        const auto draw = [&](const StudioMedia::Frame& source, double at) {
            if (!renderer) return;
            const QImage picture(reinterpret_cast<const uchar*>(source.pixels.constData()), source.width,
                                 source.height, source.width * 4, QImage::Format_RGB32);
            QImage finished = renderer->render(picture, at);
            post([finished = std::move(finished), at](StudioPlayer* p) {
                p->m_frame = finished;
                Q_EMIT p->frameChanged(finished, at);
            });
        };
        // The next picture.
        const auto read = [&]() -> bool {
            auto got = reader->next();
            if (!got) {
                const QString message = got.error();
                post([message](StudioPlayer* p) { Q_EMIT p->failed(message); });
                ended = true;
                return false;
            }
            if (!*got) {
                ended = true;
                return false;
            }
            ahead.push_back(std::move(**got));
            return true;
        };
        const auto soundHeld = [&] {
            std::lock_guard guard(soundLock);
            return double(soundStart + qint64(sound.size() / 2) - soundTaken) / PlaybackStream::rate;
        };
        // Sound for the stream (none without one), read ahead of the clock on its own.
        bool soundEnded = false;
        const auto readSound = [&] {
            constexpr qsizetype block = PlaybackStream::rate / 20;
            while (!soundEnded && stream && soundHeld() < soundAhead) {
                decoded.clear();
                const qsizetype got = reader->sound(decoded, block);
                {
                    std::lock_guard guard(soundLock);
                    sound.insert(sound.end(), decoded.begin(), decoded.end());
                }
                soundEnded = got < block;
            }
        };

        for (;;) {
            std::optional<StudioProject> look;
            std::optional<QSize> resized;
            std::optional<double> seek;
            quint64 generation = 0;
            bool isPlaying = false;
            {
                std::unique_lock guard(lock);
                if (stopping) return;
                look = std::move(project);
                project.reset();
                resized = view;
                view.reset();
                seek = seekTo;
                seekTo.reset();
                generation = seekGeneration;
                isPlaying = playing;
            }
            if (look) {
                if (!reader || look->videoPath != openVideo) {
                    reader.reset();
                    ahead.clear();
                    shown.reset();
                    openVideo = look->videoPath;
                    auto opened = media ? media->open(openVideo)
                                        : std::expected<std::unique_ptr<StudioMedia::Reader>, QString>(
                                              std::unexpected(QStringLiteral("The studio media module is missing")));
                    if (!opened) {
                        const QString message = opened.error();
                        Log::notice(Log::app(), QStringLiteral("Estúdio: não foi possível abrir %1: %2").arg(openVideo, message));
                        post([message](StudioPlayer* p) { Q_EMIT p->failed(message); });
                    } else {
                        reader = std::move(*opened);
                        const double length = reader->duration();
                        post([length](StudioPlayer* p) {
                            if (p->m_duration <= 0) p->m_duration = length;
                        });
                    }
                }
                if (reader) {
                    const auto volume = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 4.0) : 1.0; };
                    reader->setVolumes(volume(look->style.systemVolume), volume(look->style.micVolume));
                }
                current = std::move(*look);
            }
            if (resized) viewSize = *resized;
            if ((look || resized) && current) {
                // Pictures are decoded whole and drawn at the view's size: the renderer's
                // scaling is cheap next to what scaling in the decoder costs.
                renderer = std::make_shared<const StudioRenderer>(*current, previewFactor(*current, viewSize));
                // Paused, the same picture in the new look or size.
                if (!isPlaying && shown && !seek) draw(*shown, shownAt);
            }
            if (seek && reader) {
                // Until the clock restarts the stream plays silence, not the sound of the time
                // left behind.
                holdSound();
                reader->seek(*seek);
                ahead.clear();
                ended = false;
                soundEnded = false;
                decoded.clear();
                // The picture first: the clock (and the sound) start from it once it is drawn, so
                // that a slow first picture (a video just opened, a busy machine) is not played
                // past unseen while the time runs on.
                if (read()) {
                    shown = std::move(ahead.front());
                    ahead.pop_front();
                    shownAt = *seek;
                    draw(*shown, shownAt);
                }
                if (stream) {
                    const auto wanted = qsizetype(soundAhead * PlaybackStream::rate);
                    soundEnded = reader->sound(decoded, wanted) < wanted;
                }
                restartClock(*seek, decoded, generation);
                seekToAnnounce = generation;
            }
            if (seekToAnnounce) {
                const quint64 g = *seekToAnnounce;
                const double at = shownAt;
                post([g, at](StudioPlayer* p) {
                    if (p->m_seekGeneration == g) Q_EMIT p->seekFinished(at);
                });
                seekToAnnounce.reset();
            }

            if (!isPlaying || !reader) {
                std::unique_lock guard(lock);
                wake.wait(guard, [&] { return stopping || project || view || seekTo || (playing && reader); });
                continue;
            }

            // Playing: keep sound and pictures ahead of the clock, draw the picture that is due.
            readSound();
            const double t = now();
            while (!ended && ahead.size() < picturesAhead) read();
            std::optional<size_t> due;
            for (size_t i = 0; i < ahead.size() && ahead[i].time <= t + drawLead; ++i) due = i;
            if (due) {
                // Pictures passed over while drawing a late one are never drawn.
                for (size_t i = 0; i < *due; ++i) ahead.pop_front();
                shown = std::move(ahead.front());
                ahead.pop_front();
                shownAt = shown->time;
                draw(*shown, shownAt);
                continue;
            }
            double wait = 0.005;
            if (!ahead.empty()) wait = std::clamp(ahead.front().time - drawLead - t, 0.001, 0.02);
            else if (ended) wait = 0.02;
            std::unique_lock guard(lock);
            wake.wait_for(guard, std::chrono::duration<double>(wait),
                          [&] { return stopping || project || view || seekTo || !playing; });
        }
    }
};

StudioPlayer::StudioPlayer(AudioPlayback& playback, Clock& clock, QObject* parent)
    : QObject(parent), m_playback(playback), m_clock(clock) {}

StudioPlayer::~StudioPlayer() {
    stopTicking();
    if (!m_worker) return;
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->stopping = true;
    }
    m_worker->wake.notify_all();
    if (m_worker->thread.joinable()) m_worker->thread.join();
    // The stream calls into the worker until it is gone.
    std::lock_guard guard(m_worker->clockLock);
    m_worker->stream.reset();
}

void StudioPlayer::setProject(const StudioProject& project) {
    const bool opening = !m_worker || project.videoPath != m_video;
    if (!m_worker) {
        m_worker = std::make_shared<Worker>(this, m_clock);
        Worker* worker = m_worker.get();
        m_worker->stream =
            m_playback.open(QStringLiteral("Velto Deck Estúdio"), [worker](float* out, qsizetype frames) { worker->fill(out, frames); });
        if (!m_worker->stream) Log::notice(Log::app(), QStringLiteral("Estúdio: sem servidor de som; prévia sem som"));
        m_worker->thread = std::thread([worker] { worker->run(); });
    }
    m_video = project.videoPath;
    if (opening) {
        m_duration = std::isfinite(project.duration) && project.duration > 0 ? project.duration : 0;
        if (m_playing) pause();
    } else if (std::isfinite(project.duration) && project.duration > 0) {
        m_duration = project.duration;
    }
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->project = project;
        m_worker->video = project.videoPath;
        if (opening && !m_viewSize.isEmpty()) m_worker->view = m_viewSize;
    }
    m_worker->wake.notify_all();
    if (opening) seek(std::isfinite(project.trimStart) ? project.trimStart : 0);
}

bool StudioPlayer::hasProject() const { return m_worker != nullptr; }

void StudioPlayer::setViewSize(QSize pixels) {
    if (pixels.isEmpty()) pixels = QSize();
    if (pixels == m_viewSize) return;
    m_viewSize = pixels;
    if (!m_worker) return;
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->view = pixels;
    }
    m_worker->wake.notify_all();
}

double StudioPlayer::previewFactor(const StudioProject& project, QSize view) {
    if (view.isEmpty()) return 1;
    const Size canvas = project.canvas(1);
    if (!(canvas.width > 0) || !(canvas.height > 0) || !std::isfinite(canvas.width) || !std::isfinite(canvas.height))
        return 1;
    // Small views still get a picture that shows something.
    return std::clamp(std::min(view.width() / canvas.width, view.height() / canvas.height), 0.05, 1.0);
}

void StudioPlayer::play() {
    if (!m_worker || m_playing) return;
    if (m_duration > 0 && m_time >= m_duration) seek(0);
    m_playing = true;
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->playing = true;
    }
    m_worker->setRunning(true);
    m_worker->wake.notify_all();
    Q_EMIT playingChanged(true);
    scheduleTick();
}

void StudioPlayer::pause() {
    if (!m_worker || !m_playing) return;
    m_playing = false;
    stopTicking();
    m_worker->setRunning(false);
    {
        std::lock_guard guard(m_worker->lock);
        m_worker->playing = false;
    }
    m_worker->wake.notify_all();
    m_time = clockTime();
    Q_EMIT playingChanged(false);
    Q_EMIT timeChanged(m_time);
}

bool StudioPlayer::isPlaying() const { return m_playing; }

void StudioPlayer::seek(double seconds) {
    double t = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (m_duration > 0) t = std::min(t, m_duration);
    m_time = t;
    ++m_seekGeneration;
    if (m_worker) {
        {
            std::lock_guard guard(m_worker->lock);
            m_worker->seekTo = t;
            m_worker->seekGeneration = m_seekGeneration;
        }
        m_worker->wake.notify_all();
    }
    Q_EMIT timeChanged(t);
}

double StudioPlayer::time() const { return m_time; }
double StudioPlayer::duration() const { return m_duration; }
QImage StudioPlayer::frame() const { return m_frame; }

double StudioPlayer::clockTime() const {
    if (!m_worker) return m_time;
    // Until the worker has restarted its clock at the last seek, that clock still runs from the
    // time before: the seek's time stands.
    const double t = m_worker->nowSince(m_seekGeneration).value_or(m_time);
    return m_duration > 0 ? std::min(t, m_duration) : t;
}

void StudioPlayer::scheduleTick() {
    stopTicking();
    m_tick = m_clock.schedule(tickInterval, [this] {
        m_tick = 0;
        tick();
    });
}

void StudioPlayer::stopTicking() {
    if (m_tick) m_clock.cancel(m_tick);
    m_tick = 0;
}

void StudioPlayer::tick() {
    if (!m_playing) return;
    m_time = clockTime();
    Q_EMIT timeChanged(m_time);
    if (m_duration > 0 && m_time >= m_duration) {
        pause();
        Q_EMIT ended();
        return;
    }
    scheduleTick();
}

QList<QImage> StudioPlayer::thumbnails(const QString& video, double duration) {
    QList<QImage> made;
    StudioMedia* media = StudioMedia::instance();
    if (!media) return made;
    auto reader = media->open(video);
    if (!reader) return made;
    const double length = std::isfinite(duration) && duration > 0 ? duration : 0;
    for (int i = 0; i < thumbnailCount; ++i) {
        // Nobody will see them once the program ends.
        if (workersStopping()) break;
        (*reader)->seek((i + 0.5) * length / thumbnailCount);
        auto frame = (*reader)->next();
        if (!frame || !*frame) continue;
        const QImage image = StudioMedia::image(**frame);
        if (image.isNull()) continue;
        const bool fits = image.width() <= thumbnailBound.width() && image.height() <= thumbnailBound.height();
        made << (fits ? image : image.scaled(thumbnailBound, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return made;
}

void StudioPlayer::loadThumbnails() {
    QPointer<StudioPlayer> self(this);
    const QString video = m_video;
    const double length = m_duration;
    WorkerPools::files()->start([self, video, length] {
        QList<QImage> made = thumbnails(video, length);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, made = std::move(made)] {
                if (self) Q_EMIT self->thumbnailsReady(made);
            },
            Qt::QueuedConnection);
    });
}

std::expected<QImage, QString> StudioPlayer::renderedFrame(const StudioProject& project, double seconds, double factor) {
    StudioMedia* media = StudioMedia::instance();
    if (!media) return std::unexpected(QStringLiteral("The studio media module is missing"));
    auto frame = media->frameAt(project.videoPath, seconds);
    if (!frame) return std::unexpected(frame.error());
    const StudioRenderer renderer(project, factor);
    return renderer.render(StudioMedia::image(*frame), std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
}

}  // namespace velto
