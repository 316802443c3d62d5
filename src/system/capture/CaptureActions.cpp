#include "system/capture/CaptureActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/files/CapturesFolder.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerFormat.h"
#include "system/capture/CaptureModules.h"
#include "system/capture/CursorTracker.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenGrabber.h"
#include "system/fileprocessing/ImageText.h"
#include "system/permissions/PermissionsCenter.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace velto {

namespace {

const QString kSource = QStringLiteral("captures");

}  // namespace

CaptureActions::CaptureActions(CaptureStore& captures, ActivityCenter& activity, SettingsStore& settings,
                               PermissionsCenter& permissions, Pasteboard& pasteboard, ScreenList& screens,
                               ScreenGrabber& grabber, TextRecognizer* recognizer, Clock& clock,
                               const CaptureModules& modules, ScreenRecorder* recorder, const CursorTracking& tracking,
                               QObject* parent)
    : QObject(parent), m_captures(captures), m_activity(activity), m_settings(settings), m_permissions(permissions),
      m_pasteboard(pasteboard), m_screens(screens), m_grabber(grabber), m_recognizer(recognizer), m_clock(clock),
      m_modules(modules), m_recorder(recorder), m_tracking(tracking), m_workers(std::make_unique<QThreadPool>()) {
    m_workers->setMaxThreadCount(2);
    m_workers->setExpiryTimeout(5000);
}

CaptureActions::~CaptureActions() { m_workers->waitForDone(); }

void CaptureActions::screenshot(ScreenshotMode mode, std::function<void()> dismiss) {
    if (dismiss) dismiss();
    QPointer<CaptureActions> self(this);
    m_clock.schedule(kSettleSeconds, [self, mode] {
        if (self) self->capture(mode);
    });
}

void CaptureActions::capture(ScreenshotMode mode) {
    // Linux asks nothing: the permission is whether the server lets us read the screen now.
    m_permissions.refresh(PermissionKind::screenRecording);
    if (!m_permissions.status(PermissionKind::screenRecording).isGranted())
        return fail(describe(ScreenshotError::permissionDenied));
    const std::vector<ScreenInfo> screens = m_screens.screens();
    if (screens.empty()) return fail(describe(ScreenshotError::failed));

    if (mode == ScreenshotMode::screen) {
        // The primary screen comes first.
        auto shot = m_grabber.grab(screens.front());
        if (!shot) return fail(describe(ScreenshotError::failed));
        return save(std::move(*shot));
    }

    const bool region = mode == ScreenshotMode::region;
    if (region ? !m_regionChooser : !m_windowChooser) return fail(describe(ScreenshotError::failed));
    std::optional<std::vector<ScreenGrab>> grabbed = grabAll(screens);
    if (!grabbed) return fail(describe(ScreenshotError::failed));
    std::vector<ScreenGrab> grabs = std::move(*grabbed);
    auto chosen = [self = QPointer<CaptureActions>(this), grabs](std::optional<CaptureChoice> choice) {
        if (!self) return;
        if (!choice) {
            Q_EMIT self->screenshotEnded();
            return;
        }
        for (const ScreenGrab& grab : grabs) {
            if (grab.screen.id != choice->screenId) continue;
            const QRect cut = choice->pixels.intersected(grab.image.rect());
            if (cut.isEmpty()) break;
            return self->save(grab.image.copy(cut));
        }
        self->fail(describe(ScreenshotError::failed));
    };
    if (region) m_regionChooser->chooseRegion(std::move(grabs), std::move(chosen));
    else m_windowChooser->chooseWindow(std::move(grabs), std::move(chosen));
}

std::optional<std::vector<ScreenGrab>> CaptureActions::grabAll(const std::vector<ScreenInfo>& screens) {
    std::vector<ScreenGrab> grabs;
    for (const ScreenInfo& screen : screens) {
        auto shot = m_grabber.grab(screen);
        if (!shot) return std::nullopt;
        grabs.push_back({screen, std::move(*shot)});
    }
    return grabs;
}

void CaptureActions::save(QImage image) {
    const AppSettings& settings = m_settings.settings();
    const ScreenshotFileFormat format = settings.screenshotFormat;
    const bool copy = settings.copyScreenshotToClipboard;
    const QString folder = CapturesFolder::resolve(settings.capturesFolderPath);
    const QDateTime when = m_clock.now().toLocalTime();
    ImageCodecs* codecs = format == ScreenshotFileFormat::heic ? m_modules.image() : nullptr;
    QtConcurrent::run(m_workers.get(),
                      [image = std::move(image), format, copy, folder, when, codecs] {
                          auto path = ScreenshotService::save(image, format, folder, when, codecs);
                          const QByteArray png = path && copy ? ScreenshotService::encode(image, "png") : QByteArray();
                          return std::pair(std::move(path), png);
                      })
        .then(this, [this](const std::pair<std::expected<QString, QString>, QByteArray>& result) {
            saved(result.first, result.second);
        });
}

void CaptureActions::saved(const std::expected<QString, QString>& path, const QByteArray& png) {
    if (!path) return fail(path.error());
    CaptureItem item(CaptureItem::Kind::screenshot, *path, m_clock.now());
    const QUuid id = item.id;
    m_captures.add(std::move(item));
    // The title says what the clipboard really got.
    const bool copied = !png.isEmpty();
    if (copied) {
        Pasteboard::Content content;
        content.png = png;
        m_pasteboard.write(content);
    }
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("camera.viewfinder"),
                                        copied ? QStringLiteral("Captura salva e copiada")
                                               : QStringLiteral("Captura salva"),
                                        FeedbackStyle::success, kSource, QFileInfo(*path).fileName(),
                                        {QUrl::fromLocalFile(*path)}));
    Q_EMIT screenshotEnded();
    recognize(*path, id);
}

void CaptureActions::fail(const QString& reason) {
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                        QStringLiteral("Captura não realizada"), FeedbackStyle::error, kSource,
                                        reason));
    Q_EMIT screenshotEnded();
}

void CaptureActions::recognize(const QString& path, const QUuid& id) {
    if (!m_recognizer) {
        Q_EMIT recognitionEnded();
        return;
    }
    QtConcurrent::run(m_workers.get(), [recognizer = m_recognizer, path] {
        return ImageText::recognize(*recognizer, path);
    }).then(this, [this, id](const std::expected<QString, ImageText::Error>& text) {
        // The text itself never reaches the log; a failure is dropped quietly.
        if (text && !text->isEmpty()) m_captures.setRecognizedText(*text, id);
        Q_EMIT recognitionEnded();
    });
}

}  // namespace velto

// ---- Screen recording ----

namespace velto {

namespace {

const QString kRecordingId = QString::fromLatin1(CaptureActions::kRecordingActivity);

}  // namespace

void CaptureActions::startRecording(const RecordingTarget& target) {
    ScreenRecorder* recorder = m_recorder;
    if (!recorder || recorder->state() != ScreenRecorder::State::idle) return;
    const AppSettings& settings = m_settings.settings();
    RecordingOptions options;
    options.systemAudio = settings.recordSystemAudio;
    options.microphone = settings.recordMicrophone;
    // The studio draws its own cursor.
    options.showCursor = !settings.studioMode;
    const bool studio = settings.studioMode;
    const bool keys = settings.studioRecordKeys;
    if (!m_recordingWired) {
        m_recordingWired = true;
        connect(recorder, &ScreenRecorder::stateChanged, this, &CaptureActions::recordingStateChanged);
        // A file that cannot be written ends the recording as the stop button does.
        connect(recorder, &ScreenRecorder::interrupted, this, &CaptureActions::stopRecording);
    }
    QPointer<CaptureActions> self(this);
    recorder->start(target, options, CapturesFolder::resolve(settings.capturesFolderPath), [self, recorder, studio, keys](std::optional<RecorderError> error, const QString& reason) {
        if (!self) return;
        if (error) {
            self->m_activity.post(ActivityEvent::make(self->m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                                      QStringLiteral("Gravação não iniciada"), FeedbackStyle::error,
                                                      kSource, reason));
            Q_EMIT self->recordingStartEnded();
            return;
        }
        if (studio && recorder->captureArea()) {
            // A tracker left from before is stopped first: its monitors must not outlive it.
            if (self->m_tracker) self->m_tracker->stop();
            QPointer<ScreenRecorder> watched(recorder);
            self->m_tracker = self->m_tracking.track(*recorder->captureArea(), keys, [watched, clock = &self->m_clock]() -> std::optional<double> {
                if (!watched || watched->state() != ScreenRecorder::State::recording) return std::nullopt;
                return watched->elapsed(clock->now());
            });
            self->m_tracker->start();
        }
        self->publishRecordingActivity();
        Q_EMIT self->recordingStartEnded();
    });
}

void CaptureActions::recordRegion() {
    if (!m_recorder || m_recorder->state() != ScreenRecorder::State::idle || !m_regionChooser) return;
    const std::vector<ScreenInfo> screens = m_screens.screens();
    std::optional<std::vector<ScreenGrab>> grabs = grabAll(screens);
    if (!grabs || grabs->empty()) return;
    QPointer<CaptureActions> self(this);
    m_regionChooser->chooseRegion(std::move(*grabs), [self](std::optional<CaptureChoice> choice) {
        // A cancelled selection starts nothing.
        if (self && choice) self->startRecording(RecordingTarget::region(choice->pixels, choice->screenId));
    });
}

void CaptureActions::recordingStateChanged() {
    const ScreenRecorder::State state = m_recorder->state();
    if (state == ScreenRecorder::State::recording || state == ScreenRecorder::State::pausing ||
        state == ScreenRecorder::State::paused)
        publishRecordingActivity();
}

void CaptureActions::publishRecordingActivity() {
    ScreenRecorder* recorder = m_recorder;
    if (!recorder || !recorder->isRecording() || recorder->state() == ScreenRecorder::State::stopping) return;
    LiveActivity live;
    live.id = kRecordingId;
    live.source = kSource;
    live.priority = 10;
    live.isCancellable = true;
    if (recorder->isPaused()) {
        live.symbol = QStringLiteral("pause.circle.fill");
        live.title = QStringLiteral("Gravação pausada");
        live.detail = TimerFormat::format(recorder->elapsed(m_clock.now()));
    } else {
        live.symbol = QStringLiteral("record.circle.fill");
        live.title = QStringLiteral("Gravando");
        live.startedAt = recorder->startedAt();
    }
    QPointer<CaptureActions> self(this);
    m_activity.upsert(live, [self] {
        if (self) self->stopRecording();
    });
}

void CaptureActions::pauseRecording() {
    if (!m_recorder) return;
    m_recorder->pause();
    publishRecordingActivity();
}

void CaptureActions::resumeRecording() {
    if (!m_recorder) return;
    // The activity follows once the new segment runs (stateChanged).
    m_recorder->resume();
}

void CaptureActions::togglePauseRecording() {
    if (m_recorder && m_recorder->isPaused()) resumeRecording();
    else pauseRecording();
}

void CaptureActions::stopRecording() {
    ScreenRecorder* recorder = m_recorder;
    if (!recorder) return;
    const ScreenRecorder::State state = recorder->state();
    if (state == ScreenRecorder::State::idle || state == ScreenRecorder::State::stopping ||
        state == ScreenRecorder::State::starting)
        return;
    m_activity.finish(kRecordingId);
    const double recorded = recorder->elapsed(m_clock.now());
    std::optional<CursorTrack> track;
    if (m_tracker) {
        track = m_tracker->stop();
        m_tracker.reset();
    }
    const bool studio = m_settings.settings().studioMode;
    QPointer<CaptureActions> self(this);
    recorder->stop([self, recorded, track, studio](std::optional<QString> movie) {
        if (self) self->recordingStopped(movie, recorded, track, studio);
    });
}

void CaptureActions::recordingStopped(const std::optional<QString>& movie, double recorded,
                                      std::optional<CursorTrack> track, bool studio) {
    const std::optional<QString>& error = m_recorder->lastError();
    const std::optional<QString>& interruption = m_recorder->interruption();
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    if (interruption) {
        // What happened, and what was kept: the movie of what was recorded, or where its pieces are.
        const QString title = ScreenRecorder::interruptedText(*interruption);
        const bool otherError = error && *error != title + QLatin1Char('.');
        std::optional<QString> detail;
        if (movie) detail = QFileInfo(*movie).fileName() + (otherError ? QStringLiteral(" — ") + *error : QString());
        else if (otherError) detail = *error;
        m_activity.post(ActivityEvent::make(m_clock, warning, title, FeedbackStyle::error, kSource, detail,
                                            movie ? QList<QUrl>{QUrl::fromLocalFile(*movie)} : QList<QUrl>{}));
    }
    if (!movie) {
        if (error && !interruption)
            m_activity.post(ActivityEvent::make(m_clock, warning, QStringLiteral("Gravação não salva"),
                                                FeedbackStyle::error, kSource, *error));
        Q_EMIT recordingEnded();
        return;
    }
    m_captures.add(CaptureItem(CaptureItem::Kind::recording, *movie, m_clock.now(), recorded));
    if (studio && track) {
        if (isSignalConnected(QMetaMethod::fromSignal(&CaptureActions::studioRecordingFinished))) {
            Q_EMIT studioRecordingFinished(*movie, *track, recorded);
            Q_EMIT recordingEnded();
            return;
        }
        Log::info(Log::app(), QStringLiteral("Estúdio indisponível: a gravação fica como gravação simples"));
    }
    if (interruption) {
        Q_EMIT recordingEnded();
        return;
    }
    const QString name = QFileInfo(*movie).fileName();
    // A recording that met a failure on the way says so beside its name.
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("video.fill"), QStringLiteral("Gravação salva"),
                                        error ? FeedbackStyle::info : FeedbackStyle::success, kSource,
                                        error ? name + QStringLiteral(" — ") + *error : name,
                                        {QUrl::fromLocalFile(*movie)}));
    Q_EMIT recordingEnded();
}

void CaptureActions::rescueInterruptedRecordings(const QString& segmentRoot) {
    QtConcurrent::run(m_workers.get(), [segmentRoot] { return ScreenRecorder::rescueLeftovers(segmentRoot); })
        .then(this, [this](const std::vector<ScreenRecorder::Rescue>& rescues) {
            for (const ScreenRecorder::Rescue& rescue : rescues) {
                // A folder that could not be moved is the recording's only copy: the user learns where it is.
                const QString detail =
                    rescue.error ? ScreenRecorder::rescueFailedText(rescue)
                                 : ScreenRecorder::rescueText(QStringLiteral("o Velto Deck foi encerrado durante a gravação"),
                                                              QFileInfo(rescue.folder).fileName());
                m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                                    QStringLiteral("Gravação não salva"), FeedbackStyle::error,
                                                    kSource, detail,
                                                    rescue.error ? QList<QUrl>{QUrl::fromLocalFile(rescue.folder)}
                                                                 : QList<QUrl>{}));
            }
            Q_EMIT rescuesPosted();
        });
}

}  // namespace velto
