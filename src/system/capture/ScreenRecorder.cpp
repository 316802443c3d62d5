#include "system/capture/ScreenRecorder.h"

#include "core/files/CapturesFolder.h"
#include "core/files/FileFailure.h"
#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/logging/Log.h"
#include "core/persistence/AtomicFile.h"
#include "core/support/Clock.h"
#include "platform/AudioOutput.h"
#include "system/capture/CaptureModules.h"
#include "system/permissions/PermissionsCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace velto {

namespace {

constexpr int kMinimumWindowWidth = 120;
// A joined movie may differ from its segments' sum by the seam of each segment's sound.
constexpr double kLengthSlack = 0.5;

int even(double pixels) { return int(std::trunc(pixels)) & ~1; }

double ratioOf(const ScreenInfo& screen) {
    return screen.frame.width() > 0 ? double(screen.nativeGeometry.width()) / screen.frame.width() : 1.0;
}

// Window-system pixels (y down) to global points (y up) through the screen holding them.
QRectF toPoints(const QRect& pixels, const std::vector<ScreenInfo>& screens) {
    const ScreenInfo* holder = screens.empty() ? nullptr : &screens.front();
    for (const ScreenInfo& s : screens)
        if (s.nativeGeometry.contains(pixels.center())) holder = &s;
    if (!holder) return QRectF(pixels);
    const double r = ratioOf(*holder);
    const QRect& n = holder->nativeGeometry;
    const double x = holder->frame.x() + (pixels.x() - n.x()) / r;
    const double top = (pixels.y() - n.y()) / r;
    return QRectF(x, holder->frame.bottom() - top - pixels.height() / r, pixels.width() / r, pixels.height() / r);
}

CaptureInput screenInput(const QString& display, QRect pixels, bool cursor, int fps) {
    CaptureInput input;
    input.format = QStringLiteral("x11grab");
    input.url = display + QStringLiteral("+%1,%2").arg(pixels.x()).arg(pixels.y());
    input.options = {{QStringLiteral("video_size"), QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height())},
                     {QStringLiteral("framerate"), QString::number(fps)},
                     {QStringLiteral("draw_mouse"), cursor ? QStringLiteral("1") : QStringLiteral("0")}};
    return input;
}

CaptureInput soundInput(const QString& source) {
    return {QStringLiteral("pulse"), source,
            {{QStringLiteral("sample_rate"), QStringLiteral("48000")}, {QStringLiteral("channels"), QStringLiteral("2")}},
            true};
}

// Why a file could not be moved, in our words; the system's own go to the log.
QString moveFailureText(const FileError& error) {
    Log::error(Log::app(), QStringLiteral("Gravação não movida: %1").arg(error.description));
    return ScreenRecorder::writeFailureText(error.code);
}

// Moves a recording's folder beside its movie as "<name>.trechos" (the next free name).
std::expected<QString, QString> rescueFolder(const QString& folder, const QString& movie) {
    const QString target = FileNaming::folderOf(movie) + QLatin1Char('/') + FileNaming::baseNameOf(movie) +
                           QStringLiteral(".trechos");
    if (auto ready = CapturesFolder::prepare(FileNaming::folderOf(movie)); !ready) return std::unexpected(ready.error());
    auto moved = OutputFile::moveToFreeName(folder, target);
    if (!moved) return std::unexpected(moveFailureText(moved.error()));
    return *moved;
}

struct Finished {
    std::optional<QString> movie;
    std::optional<QString> error;
};

// Turns the segments into the movie: one is moved, more are joined under a hidden name and then
// moved; the folder goes only once the movie reads back whole. Worker thread.
Finished finishMovie(ScreenStream* stream, const std::vector<QString>& segments, const QString& movie,
                     const QString& folder, UnfinishedOutputs& unfinished) {
    QStringList usable;
    int audioTracks = 0;
    double total = 0;
    for (const QString& path : segments) {
        const auto info = stream->inspect(path);
        if (!info || info->videoTracks == 0 || info->seconds <= 0) continue;
        usable << path;
        total += info->seconds;
        audioTracks = std::max(audioTracks, info->audioTracks);
    }
    auto rescued = [&](const QString& reason) -> Finished {
        auto moved = rescueFolder(folder, movie);
        // The folder keeps its manifest where it is: the next start tries the move again.
        if (!moved) return {std::nullopt, ScreenRecorder::keptText(reason, folder)};
        return {std::nullopt, ScreenRecorder::rescueText(reason, FileNaming::fileNameOf(*moved))};
    };
    if (usable.isEmpty()) return rescued(QStringLiteral("nenhum trecho pôde ser lido"));
    if (auto ready = CapturesFolder::prepare(FileNaming::folderOf(movie)); !ready) return rescued(ready.error());
    if (usable.size() == 1) {
        if (auto moved = OutputFile::moveTo(usable.front(), movie); !moved) return rescued(moveFailureText(moved.error()));
    } else {
        const QString hidden = UnfinishedOutputs::hiddenPath(UnfinishedOutputs::Kind::joined, FileNaming::folderOf(movie));
        // Noted first: a crash in the join leaves a file as large as the recording, which the next start removes.
        unfinished.note(hidden);
        const auto discard = [&] {
            QFile::remove(hidden);
            unfinished.forget(hidden);
        };
        if (auto joined = stream->join(usable, hidden); !joined) {
            Log::error(Log::app(), QStringLiteral("Trechos de gravação não unidos: %1").arg(joined.error().words));
            discard();
            return rescued(ScreenRecorder::joinFailureText(joined.error().systemErrno));
        }
        if (auto moved = OutputFile::moveTo(hidden, movie); !moved) {
            discard();
            return rescued(moveFailureText(moved.error()));
        }
        unfinished.forget(hidden);
    }
    const auto info = stream->inspect(movie);
    const bool whole = info && info->videoTracks >= 1 && info->audioTracks >= audioTracks &&
                       std::abs(info->seconds - total) <= kLengthSlack;
    if (!whole) {
        Finished out = rescued(QStringLiteral("o filme não ficou completo"));
        out.movie = movie;
        return out;
    }
    QDir(folder).removeRecursively();
    return {movie, std::nullopt};
}

}  // namespace

QString describe(RecorderError error) {
    switch (error) {
    case RecorderError::failed: return QStringLiteral("A gravação não foi concluída.");
    case RecorderError::unavailable: return QStringLiteral("A gravação de tela requer uma sessão X11.");
    case RecorderError::permissionDenied:
        return QStringLiteral("Permita “Gravação de tela e áudio do sistema” para o Velto Deck em Configurações › Privacidade.");
    case RecorderError::notFound: return QStringLiteral("A tela ou janela escolhida não está mais disponível.");
    }
    return {};
}

std::expected<RecordingSources, RecorderError> recordingSources(const RecordingTarget& target,
                                                               const RecordingOptions& options,
                                                               const RecordingDesktop& desktop, int fps) {
    if (desktop.display.isEmpty()) return std::unexpected(RecorderError::unavailable);
    RecordingSources out;
    switch (target.kind) {
    case RecordingTarget::Kind::display:
    case RecordingTarget::Kind::region: {
        const ScreenInfo* screen = nullptr;
        for (const ScreenInfo& s : desktop.screens)
            if (s.id == target.id) screen = &s;
        if (!screen) return std::unexpected(RecorderError::notFound);
        const QRect native = screen->nativeGeometry;
        QRect pixels(QPoint(0, 0), native.size());
        if (target.kind == RecordingTarget::Kind::region) pixels = target.pixels.intersected(pixels);
        pixels = QRect(pixels.topLeft() + native.topLeft(), QSize(even(pixels.width()), even(pixels.height())));
        if (pixels.isEmpty()) return std::unexpected(RecorderError::notFound);
        out.video = screenInput(desktop.display, pixels, options.showCursor, fps);
        out.area = toPoints(pixels, desktop.screens);
        break;
    }
    case RecordingTarget::Kind::window: {
        if (!desktop.window || desktop.window->id != target.id || !desktop.window->isViewable)
            return std::unexpected(RecorderError::notFound);
        const QRect bounds = desktop.window->bounds;
        if (even(bounds.width()) <= 0 || even(bounds.height()) <= 0) return std::unexpected(RecorderError::notFound);
        out.video.format = QStringLiteral("x11grab");
        out.video.url = desktop.display;
        out.video.options = {
            {QStringLiteral("window_id"), QString::number(target.id)},
            {QStringLiteral("video_size"), QStringLiteral("%1x%2").arg(even(bounds.width())).arg(even(bounds.height()))},
            {QStringLiteral("framerate"), QString::number(fps)},
            {QStringLiteral("draw_mouse"), options.showCursor ? QStringLiteral("1") : QStringLiteral("0")}};
        out.area = toPoints(desktop.window->frameBounds(), desktop.screens);
        break;
    }
    }
    if (desktop.soundServer) {
        if (options.systemAudio) out.audio.push_back(soundInput(QStringLiteral("@DEFAULT_MONITOR@")));
        if (options.microphone && desktop.microphone) out.audio.push_back(soundInput(*desktop.microphone));
    }
    return out;
}

std::vector<RecordableWindow> recordableWindows(const std::vector<WindowInfo>& windows, qint64 ownPid) {
    std::vector<RecordableWindow> out;
    for (const WindowInfo& w : windows) {
        if (!w.isViewable || w.type != WindowInfo::Type::normal || w.bounds.width() <= kMinimumWindowWidth) continue;
        if (ownPid != 0 && w.pid == ownPid) continue;
        if (w.wmClass.isEmpty()) continue;
        out.push_back({w.id, w.title, w.wmClass});
    }
    return out;
}

struct ScreenRecorder::Segment {
    QString path;
    ScreenStream* stream = nullptr;  // the module, once its thread loaded it
    std::atomic<bool> stop{false};
    bool opened = false;
    SegmentOutcome outcome;
    std::thread thread;
};

DesktopRecordingSources::DesktopRecordingSources(QString display, ScreenList& screens, WindowList& windows,
                                                 AudioOutput& audio, PermissionsCenter& permissions, qint64 ownPid)
    : m_display(std::move(display)), m_screens(screens), m_windows(windows), m_audio(audio),
      m_permissions(permissions), m_ownPid(ownPid) {}

std::vector<RecordableWindow> DesktopRecordingSources::windows() const {
    if (!m_windows.isAvailable()) return {};
    return recordableWindows(m_windows.windows(), m_ownPid);
}

std::expected<RecordingSources, RecorderError> DesktopRecordingSources::find(const RecordingTarget& target,
                                                                             const RecordingOptions& options,
                                                                             int framesPerSecond) {
    m_permissions.refresh(PermissionKind::screenRecording);
    if (!m_permissions.status(PermissionKind::screenRecording).isGranted())
        return std::unexpected(RecorderError::permissionDenied);
    RecordingDesktop desktop;
    desktop.display = m_display;
    desktop.screens = m_screens.screens();
    if (target.kind == RecordingTarget::Kind::window) desktop.window = m_windows.window(target.id);
    desktop.soundServer = true;
    if (const auto input = m_audio.defaultInput(); input && !input->isMonitor) desktop.microphone = input->name;
    return recordingSources(target, options, desktop, framesPerSecond);
}

ScreenRecorder::ScreenRecorder(Clock& clock, RecordingSourceFinder& sources, const CaptureModules& modules,
                               UnfinishedOutputs& unfinished, QString segmentRoot, int framesPerSecond, QObject* parent)
    : QObject(parent), m_clock(clock), m_sources(sources), m_modules(modules), m_unfinished(unfinished),
      m_segmentRoot(std::move(segmentRoot)), m_framesPerSecond(framesPerSecond),
      m_workers(std::make_unique<QThreadPool>()) {
    m_workers->setMaxThreadCount(1);
}

ScreenRecorder::~ScreenRecorder() {
    if (m_running) {
        m_running->stop = true;
        if (m_running->thread.joinable()) m_running->thread.join();
    }
    m_workers->waitForDone();
}

QString ScreenRecorder::movieName(const QDateTime& start) {
    return QStringLiteral("Gravação ") + start.toString(QStringLiteral("yyyy-MM-dd 'às' HH.mm.ss")) +
           QStringLiteral(".mov");
}

QString ScreenRecorder::joinFailureText(int systemErrno) {
    return FileFailure::writeReason(systemErrno).value_or(QStringLiteral("Não foi possível unir os trechos da gravação."));
}

QString ScreenRecorder::writeFailureText(int errnoCode) {
    return FileFailure::writeReason(errnoCode).value_or(QStringLiteral("não foi possível gravar o arquivo"));
}

QString ScreenRecorder::segmentFailureText(const SegmentFailure& failure) {
    switch (failure.stage) {
    case SegmentFailure::Stage::picture: return QStringLiteral("a imagem da tela não pôde ser lida");
    case SegmentFailure::Stage::encoder: return QStringLiteral("o codificador de vídeo não pôde ser aberto");
    case SegmentFailure::Stage::file: break;
    }
    return writeFailureText(failure.systemErrno);
}

QString ScreenRecorder::startFailedText(const QString& reason) {
    return QStringLiteral("Não foi possível iniciar a gravação: ") + reason + QLatin1Char('.');
}

QString ScreenRecorder::resumeFailedText(const QString& reason) {
    return QStringLiteral("Não foi possível retomar a gravação: ") + reason + QLatin1Char('.');
}

QString ScreenRecorder::interruptedText(const QString& reason) { return QStringLiteral("Gravação interrompida: ") + reason; }

QString ScreenRecorder::rescueText(const QString& reason, const QString& folder) {
    return QStringLiteral("Não foi possível unir a gravação (") + reason +
           QStringLiteral("). Os trechos foram salvos em “") + folder + QStringLiteral("”.");
}

QString ScreenRecorder::keptText(const QString& reason, const QString& folder) {
    return QStringLiteral("Não foi possível unir a gravação (") + reason + QStringLiteral("). Os trechos continuam em ") +
           folder + QStringLiteral(", e o Velto Deck tenta de novo ao iniciar.");
}

namespace {

// The movie a recording folder's manifest names: none without a readable manifest, an empty
// text when it names none usable.
std::optional<QString> manifestMovie(const QString& folder) {
    QFile manifest(folder + QLatin1Char('/') + QLatin1String(ScreenRecorder::kManifest));
    if (!manifest.open(QIODevice::ReadOnly)) return std::nullopt;
    if (manifest.size() > 64 * 1024) return QString();
    const QString movie = QJsonDocument::fromJson(manifest.readAll()).object().value(QStringLiteral("movie")).toString();
    return QDir::isAbsolutePath(movie) ? movie : QString();
}

QStringList recordingFolders(const QString& segmentRoot) {
    return QDir(segmentRoot).entryList({QLatin1String(ScreenRecorder::kFolderPrefix) + QLatin1Char('*')},
                                      QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
}

}  // namespace

std::vector<ScreenRecorder::Rescue> ScreenRecorder::rescueLeftovers(const QString& segmentRoot) {
    std::vector<Rescue> out;
    const QDir root(segmentRoot);
    for (const QString& name : recordingFolders(segmentRoot)) {
        const QString folder = root.filePath(name);
        const std::optional<QString> movie = manifestMovie(folder);
        if (!movie || movie->isEmpty()) continue;
        auto moved = rescueFolder(folder, *movie);
        if (!moved) {
            Log::error(Log::app(), QStringLiteral("Trechos de gravação não movidos: %1").arg(moved.error()));
            out.push_back({folder, *movie, moved.error()});
            continue;
        }
        out.push_back({*moved, *movie, std::nullopt});
    }
    return out;
}

std::vector<ScreenRecorder::Unsaved> ScreenRecorder::unsavedRecordings(const QString& segmentRoot) {
    std::vector<Unsaved> out;
    const QDir root(segmentRoot);
    for (const QString& name : recordingFolders(segmentRoot)) {
        // Any manifest keeps its folder, even one that cannot be read: it marks a recording's only copy.
        const QString manifest = root.filePath(name) + QLatin1Char('/') + QLatin1String(kManifest);
        if (!QFileInfo::exists(manifest) && !QFileInfo(manifest).isSymLink()) continue;
        out.push_back({name, manifestMovie(root.filePath(name)).value_or(QString())});
    }
    return out;
}

QString ScreenRecorder::rescueFailedText(const Rescue& rescue) {
    return QStringLiteral("Não foi possível mover os trechos de “") + FileNaming::fileNameOf(rescue.movie) +
           QStringLiteral("” para “") + FileNaming::folderOf(rescue.movie) + QStringLiteral("” (") +
           rescue.error.value_or(QString()) + QStringLiteral("). Eles continuam em ") + rescue.folder +
           QStringLiteral(", e o Velto Deck tenta de novo ao iniciar.");
}

double ScreenRecorder::elapsed(const QDateTime& at) const {
    if (!m_segmentStartedAt) return m_accumulated;
    return m_accumulated + std::max<qint64>(0, m_segmentStartedAt->msecsTo(at)) / 1000.0;
}

std::optional<QDateTime> ScreenRecorder::startedAt() const {
    if (!m_segmentStartedAt) return std::nullopt;
    return m_segmentStartedAt->addMSecs(-qint64(std::llround(m_accumulated * 1000)));
}

std::vector<RecordableWindow> ScreenRecorder::availableWindows() const { return m_sources.windows(); }

void ScreenRecorder::setState(State state) {
    if (state == m_state) return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ScreenRecorder::start(const RecordingTarget& target, const RecordingOptions& options, const QString& folder,
                           std::function<void(std::optional<RecorderError>, QString)> done) {
    if (m_state != State::idle) return;
    // The recording runs from here, the click: loading the module and opening the inputs take a
    // moment that the first picture fills.
    const Click click = Click::now(m_clock);
    auto fail = [&done](RecorderError error, const QString& reason = {}) {
        if (done) done(error, reason.isEmpty() ? describe(error) : reason);
    };
    const std::expected<RecordingSources, RecorderError> sources = m_sources.find(target, options, m_framesPerSecond);
    if (!sources) return fail(sources.error());
    if (auto ready = CapturesFolder::prepare(folder); !ready) return fail(RecorderError::failed, ready.error());

    const QDateTime now = m_clock.now();
    const QString segmentFolder = QDir(m_segmentRoot).filePath(
        QLatin1String(kFolderPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    int refused = 0;
    if (auto root = AtomicFile::makeFolder(m_segmentRoot, 0777); !root) refused = root.error().code;
    else if (::mkdir(QFile::encodeName(segmentFolder).constData(), 0700) != 0) refused = errno ? errno : EIO;
    if (refused) {
        Log::error(Log::app(), QStringLiteral("Pasta dos trechos não criada: %1").arg(FileError::fromErrno(refused, segmentFolder).description));
        return fail(RecorderError::failed,
                    QStringLiteral("Não foi possível criar a pasta dos trechos: ") + writeFailureText(refused) + QLatin1Char('.'));
    }
    const QString movie = FileNaming::uniqueURL(QDir(folder).filePath(movieName(now.toLocalTime())));
    QFile manifest(segmentFolder + QLatin1Char('/') + QLatin1String(kManifest));
    const QJsonObject plan{{QStringLiteral("movie"), movie},
                           {QStringLiteral("started"), now.toUTC().toString(Qt::ISODateWithMs)}};
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        manifest.write(QJsonDocument(plan).toJson(QJsonDocument::Compact)) < 0) {
        QDir(segmentFolder).removeRecursively();
        return fail(RecorderError::failed, QStringLiteral("Não foi possível criar a pasta dos trechos."));
    }
    manifest.close();

    m_lastError.reset();
    m_interruption.reset();
    m_area = sources->area;
    m_movie = movie;
    m_folder = segmentFolder;
    m_plan = SegmentPlan{sources->video, sources->audio, QString(), m_framesPerSecond};
    m_accumulated = 0;
    m_segmentStartedAt.reset();
    m_segments.clear();
    m_stopWhenClosed = false;
    setState(State::starting);
    openSegment(click, [this, done](std::optional<QString> error) {
        if (!error) {
            if (done) done(std::nullopt, {});
            return;
        }
        QDir(m_folder).removeRecursively();
        m_folder.clear();
        setState(State::idle);
        if (done) done(RecorderError::failed, *error);
    });
}

ScreenRecorder::Click ScreenRecorder::Click::now(Clock& clock) {
    return {std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count(),
            clock.now()};
}

void ScreenRecorder::openSegment(const Click& click, std::function<void(std::optional<QString>)> opened) {
    auto segment = std::make_shared<Segment>();
    segment->path = QDir(m_folder).filePath(QStringLiteral("parte-%1.mov").arg(m_segments.size() + 1));
    m_running = segment;
    SegmentPlan plan = m_plan;
    plan.path = segment->path;
    // The segment runs from the click: its inputs open meanwhile, and its first picture stands
    // from there.
    plan.startsAt = click.wallMicroseconds;
    m_segmentStartedAt = click.at;
    ScreenStream* loaded = m_stream;
    m_pendingOpened = std::move(opened);
    // The first recording loads the module here, away from the main thread.
    segment->thread = std::thread([this, segment, loaded, modules = &m_modules, plan] {
        ScreenStream* stream = loaded ? loaded : modules->screenStream();
        segment->stream = stream;
        if (!stream) {
            const QString reason = QStringLiteral("o módulo de gravação não pôde ser carregado");
            QMetaObject::invokeMethod(this, [this, segment, reason] { segmentOpened(segment, reason); }, Qt::QueuedConnection);
            return;
        }
        auto open = stream->open(plan);
        if (!open) {
            // FFmpeg's words go to the log; the reason shown is ours.
            Log::error(Log::app(), QStringLiteral("Trecho de gravação não iniciado: %1").arg(open.error().words));
            const QString reason = segmentFailureText(open.error());
            QMetaObject::invokeMethod(this, [this, segment, reason] { segmentOpened(segment, reason); }, Qt::QueuedConnection);
            return;
        }
        segment->opened = true;
        QMetaObject::invokeMethod(this, [this, segment] { segmentOpened(segment, std::nullopt); }, Qt::QueuedConnection);
        segment->outcome = (*open)->run(segment->stop);
        open->reset();
        QMetaObject::invokeMethod(this, [this, segment] { segmentFinished(segment); }, Qt::QueuedConnection);
    });
}

void ScreenRecorder::segmentOpened(const std::shared_ptr<Segment>& segment, std::optional<QString> reason) {
    auto opened = std::exchange(m_pendingOpened, {});
    if (reason) {
        if (segment->thread.joinable()) segment->thread.join();
        if (m_running == segment) m_running.reset();
        // Nothing was recorded since the click.
        m_segmentStartedAt.reset();
        if (m_state == State::starting) {
            if (opened) opened(startFailedText(*reason));
            return;
        }
        if (m_state == State::stopping) {
            finishStop();
            return;
        }
        // A resume that could not open stays paused.
        m_lastError = resumeFailedText(*reason);
        Q_EMIT stateChanged();
        return;
    }
    if (!m_stream) m_stream = segment->stream;
    if (m_state == State::starting || m_state == State::paused) setState(State::recording);
    else Q_EMIT stateChanged();
    if (opened) opened(std::nullopt);
}

void ScreenRecorder::segmentFinished(const std::shared_ptr<Segment>& segment) {
    if (segment->thread.joinable()) segment->thread.join();
    const bool byItself = !segment->stop;
    if (m_running == segment) {
        m_running.reset();
        if (byItself) addRunningTime();
    }
    // Whatever reached the file before a failure reads to its last whole fragment: it stays.
    m_segments.push_back(segment->path);
    const SegmentOutcome& outcome = segment->outcome;
    if (outcome.writeErrno != 0) {
        Log::error(Log::app(), QStringLiteral("Trecho de gravação não gravado: %1").arg(outcome.writeError));
        const QString reason = writeFailureText(outcome.writeErrno);
        m_interruption = reason;
        m_lastError = interruptedText(reason) + QLatin1Char('.');
        if (m_state == State::stopping) return finishStop();
        Q_EMIT interrupted();
        // Nobody stopped it from the signal: it stops here, and its movie is written all the same.
        if (m_state != State::stopping && m_state != State::idle) stop();
        return;
    }
    if (byItself && !outcome.videoEnded.isEmpty()) {
        Log::info(Log::app(), QStringLiteral("A imagem da gravação terminou: %1").arg(outcome.videoEnded));
        m_lastError = describe(RecorderError::notFound);
    }
    if (m_state == State::stopping) return finishStop();
    if (m_state == State::recording || m_state == State::pausing) setState(State::paused);
    if (byItself) Q_EMIT segmentEnded();
}

void ScreenRecorder::addRunningTime() {
    if (!m_segmentStartedAt) return;
    m_accumulated = elapsed(m_clock.now());
    m_segmentStartedAt.reset();
}

void ScreenRecorder::closeRunning() {
    if (!m_running) return;
    addRunningTime();
    m_running->stop = true;
}

void ScreenRecorder::pause() {
    if (m_state != State::recording || !m_running) return;
    closeRunning();
    setState(State::pausing);
}

void ScreenRecorder::resume() {
    if (m_state != State::paused || m_running) return;
    openSegment(Click::now(m_clock), {});
}

void ScreenRecorder::stop(std::function<void(std::optional<QString>)> done) {
    if (m_state == State::idle || m_state == State::stopping) return;
    m_stopDone = std::move(done);
    const bool waiting = m_running != nullptr;
    closeRunning();
    setState(State::stopping);
    // A segment still opening or finishing ends the stop when it is done.
    if (!waiting) finishStop();
}

void ScreenRecorder::finishStop() {
    const std::vector<QString> segments = std::exchange(m_segments, {});
    const QString folder = std::exchange(m_folder, {});
    const QString movie = m_movie;
    ScreenStream* stream = m_stream;
    if (segments.empty() || folder.isEmpty()) {
        if (!folder.isEmpty()) QDir(folder).removeRecursively();
        setState(State::idle);
        if (auto done = std::exchange(m_stopDone, {})) done(std::nullopt);
        return;
    }
    QtConcurrent::run(m_workers.get(), [stream, segments, movie, folder, unfinished = &m_unfinished] {
        return finishMovie(stream, segments, movie, folder, *unfinished);
    }).then(this, [this](const Finished& finished) {
        if (finished.error) m_lastError = finished.error;
        setState(State::idle);
        if (auto done = std::exchange(m_stopDone, {})) done(finished.movie);
    });
}

}  // namespace velto
