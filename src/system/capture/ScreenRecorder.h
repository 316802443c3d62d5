#pragma once

#include "platform/ScreenList.h"
#include "platform/WindowList.h"
#include "system/capture/ScreenStream.h"

#include <QDateTime>
#include <QObject>
#include <QRect>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace velto {

class AudioOutput;
class CaptureModules;
class Clock;
class UnfinishedOutputs;
class PermissionsCenter;

// What a recording takes: a display, a window, or a rectangle of a display's pixels (as the
// region chooser gives it).
struct RecordingTarget {
    enum class Kind { display, window, region };
    Kind kind = Kind::display;
    quint32 id = 0;  // the display number, or the window
    QRect pixels;    // region only: within the display's picture

    static RecordingTarget display(quint32 screen) { return {Kind::display, screen, {}}; }
    static RecordingTarget window(quint32 window) { return {Kind::window, window, {}}; }
    static RecordingTarget region(QRect pixels, quint32 screen) { return {Kind::region, screen, pixels}; }
    bool operator==(const RecordingTarget&) const = default;
};

struct RecordingOptions {
    bool systemAudio = false;
    bool microphone = false;
    bool showCursor = true;
    bool operator==(const RecordingOptions&) const = default;
};

enum class RecorderError { failed, unavailable, permissionDenied, notFound };
QString describe(RecorderError error);

// A window that can be recorded, for the recording bar's menu.
struct RecordableWindow {
    quint32 id = 0;
    QString title;
    QString app;
    bool operator==(const RecordableWindow&) const = default;
};

// The inputs of one recording and the area it shows, in global points.
struct RecordingSources {
    CaptureInput video;
    std::vector<CaptureInput> audio;
    QRectF area;
};

// What the desktop offers a recording, read when it starts.
struct RecordingDesktop {
    QString display;  // the X11 display name; empty without X11
    std::vector<ScreenInfo> screens;
    std::optional<WindowInfo> window;  // the target window, when it is one
    bool soundServer = false;
    std::optional<QString> microphone;  // the default input's name, none when it is a monitor or absent
};

// The x11grab and pulse inputs for a target: pixels are points × the screen's ratio, truncated,
// then made even; a region is clipped to its display. Pure.
std::expected<RecordingSources, RecorderError> recordingSources(const RecordingTarget& target,
                                                               const RecordingOptions& options,
                                                               const RecordingDesktop& desktop, int framesPerSecond);

// The windows a recording may take: viewable normal windows wider than 120 pixels, not ours,
// named by their WM_CLASS. Pure.
std::vector<RecordableWindow> recordableWindows(const std::vector<WindowInfo>& windows, qint64 ownPid);

// What the desktop offers a recording: the windows it may take, and the inputs for a target.
// Main thread.
class RecordingSourceFinder {
public:
    virtual ~RecordingSourceFinder() = default;
    virtual std::vector<RecordableWindow> windows() const = 0;
    // The inputs of a recording of `target`, read when it starts.
    virtual std::expected<RecordingSources, RecorderError> find(const RecordingTarget& target,
                                                              const RecordingOptions& options, int framesPerSecond) = 0;
};

// The desktop's own inputs (x11grab and pulse), found once the system lets us read the screen.
class DesktopRecordingSources final : public RecordingSourceFinder {
public:
    // `display` is the X11 display, empty without X11; `ownPid` keeps our own windows out.
    DesktopRecordingSources(QString display, ScreenList& screens, WindowList& windows, AudioOutput& audio,
                            PermissionsCenter& permissions, qint64 ownPid);

    std::vector<RecordableWindow> windows() const override;
    std::expected<RecordingSources, RecorderError> find(const RecordingTarget& target, const RecordingOptions& options,
                                                        int framesPerSecond) override;

private:
    QString m_display;
    ScreenList& m_screens;
    WindowList& m_windows;
    AudioOutput& m_audio;
    PermissionsCenter& m_permissions;
    qint64 m_ownPid;
};

// A screen recording in segments: each stretch between start or resume and pause or stop is its
// own file, written on a thread of its own; the stop joins them into one movie without
// re-encoding (on a worker). Segments live in "VeltoDeck-rec-<UUID>" under `segmentRoot` with a
// manifest naming the planned movie, so that a recording cut short by a crash is rescued at the
// next start. Main thread.
class ScreenRecorder : public QObject {
    Q_OBJECT
public:
    enum class State { idle, starting, recording, pausing, paused, stopping };

    static constexpr int kFramesPerSecond = 60;

    // A recording folder left by a process that ended mid-recording, moved beside its movie.
    struct Rescue {
        QString folder;  // where the segments are now
        QString movie;   // the movie the recording was to become
        // The move failed (the movie's folder unmounted, read-only or full): why. `folder` is then
        // the recording's folder under the segment root, where the segments stay for the next try.
        std::optional<QString> error;
    };
    // A recording folder under the segment root that still holds its manifest: its segments are
    // in no movie yet (a recording running, or one cut short and not yet rescued).
    struct Unsaved {
        QString folderName;
        QString movie;  // what it was to become; empty when the manifest does not say
    };

    // The screen stream comes from `modules` at the first recording; `unfinished` notes the hidden
    // joined movie while it is written; segments go under `segmentRoot` (the caches folder).
    ScreenRecorder(Clock& clock, RecordingSourceFinder& sources, const CaptureModules& modules, UnfinishedOutputs& unfinished,
                   QString segmentRoot, int framesPerSecond = kFramesPerSecond, QObject* parent = nullptr);
    // Finishes the running segment (its file stays readable) and waits for it.
    ~ScreenRecorder() override;

    static constexpr const char* kFolderPrefix = "VeltoDeck-rec-";
    static constexpr const char* kManifest = "manifest.json";

    // The movie's name for a start time: "Gravação yyyy-MM-dd às HH.mm.ss.mov".
    static QString movieName(const QDateTime& start);
    // Moves every leftover recording folder under `segmentRoot` beside its planned movie as
    // "<name>.trechos" (the next free name); a folder that cannot be moved is listed with the
    // reason and stays. Blocking: call on a worker before any recording.
    static std::vector<Rescue> rescueLeftovers(const QString& segmentRoot);
    // The recording folders under `segmentRoot` that a cleaning of the caches must keep.
    // Blocking.
    static std::vector<Unsaved> unsavedRecordings(const QString& segmentRoot);
    // "Não foi possível mover os trechos de “<movie>” para “<its folder>” (<reason>). Eles
    // continuam em <folder>, e o Velto Deck tenta de novo ao iniciar."
    static QString rescueFailedText(const Rescue& rescue);
    // "Não foi possível unir a gravação (<reason>). Os trechos foram salvos em “<folder name>”."
    static QString rescueText(const QString& reason, const QString& folder);
    // When the segments could not be moved beside the movie either: "Não foi possível unir a
    // gravação (<reason>). Os trechos continuam em <folder>, e o Velto Deck tenta de novo ao iniciar."
    static QString keptText(const QString& reason, const QString& folder);
    // Why the join failed: a refusal of the disk or the folder in our words ("o disco ficou cheio"),
    // else "Não foi possível unir os trechos da gravação."; FFmpeg's own words go to the log only.
    static QString joinFailureText(int systemErrno);
    // Why a file could not be written or moved, from its errno ("o disco ficou cheio"); the
    // system's and FFmpeg's own words go to the log only.
    static QString writeFailureText(int errnoCode);
    // Why a segment could not begin, in our words: the screen's picture, the encoder, or the file
    // (writeFailureText); FFmpeg's own words go to the log only.
    static QString segmentFailureText(const SegmentFailure& failure);
    // "Não foi possível iniciar a gravação: <reason>."
    static QString startFailedText(const QString& reason);
    // "Não foi possível retomar a gravação: <reason>."
    static QString resumeFailedText(const QString& reason);
    // "Gravação interrompida: <reason>".
    static QString interruptedText(const QString& reason);

    State state() const { return m_state; }
    bool isRecording() const { return m_state != State::idle && m_state != State::starting; }
    bool isPaused() const { return m_state == State::paused || m_state == State::pausing; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    // Why the last recording ended by itself before a stop was asked: its file could not be
    // written (writeFailureText). None while it runs normally; cleared by the next start.
    const std::optional<QString>& interruption() const { return m_interruption; }
    // Recorded time: closed segments plus the running one.
    double elapsed(const QDateTime& at) const;
    // When the recording would have begun had it never paused; none while no segment runs.
    std::optional<QDateTime> startedAt() const;
    const std::optional<QRectF>& captureArea() const { return m_area; }
    const QString& plannedMovie() const { return m_movie; }

    std::vector<RecordableWindow> availableWindows() const;

    // Starts recording into a new movie in `folder`; `done` gets the error when it could not.
    // Nothing happens (and `done` is not called) while a recording runs or starts.
    void start(const RecordingTarget& target, const RecordingOptions& options, const QString& folder,
               std::function<void(std::optional<RecorderError>, QString reason)> done = {});
    void pause();
    // A failure leaves the recording paused with the reason in lastError().
    void resume();
    // Ends the recording and writes the movie; `done` gets its path, or none (lastError() tells why
    // when it was a failure). A stop while stopping or with nothing running does nothing.
    void stop(std::function<void(std::optional<QString> movie)> done = {});

Q_SIGNALS:
    void stateChanged();
    // The video of the running segment ended by itself (a window closed).
    void segmentEnded();
    // The running segment's file could not be written: the recording stops here (interruption()
    // tells why). A stop asked for from here ends it with its own callback; otherwise the
    // recorder stops by itself and the movie of what was recorded is written all the same.
    void interrupted();

private:
    struct Segment;
    // When a segment was asked for: on the wall clock that stamps the pictures, and on ours.
    struct Click {
        qint64 wallMicroseconds = 0;
        QDateTime at;
        static Click now(Clock& clock);
    };

    void setState(State state);
    void openSegment(const Click& click, std::function<void(std::optional<QString> error)> opened);
    // `reason`: why the segment could not begin, in our words; none once it runs.
    void segmentOpened(const std::shared_ptr<Segment>& segment, std::optional<QString> reason);
    void segmentFinished(const std::shared_ptr<Segment>& segment);
    void closeRunning();
    void finishStop();
    void addRunningTime();

    Clock& m_clock;
    RecordingSourceFinder& m_sources;
    const CaptureModules& m_modules;
    UnfinishedOutputs& m_unfinished;
    QString m_segmentRoot;
    int m_framesPerSecond;
    State m_state = State::idle;
    std::optional<QString> m_lastError;
    std::optional<QString> m_interruption;
    std::optional<QRectF> m_area;
    QString m_movie;
    QString m_folder;
    SegmentPlan m_plan;
    ScreenStream* m_stream = nullptr;
    double m_accumulated = 0;
    std::optional<QDateTime> m_segmentStartedAt;
    std::shared_ptr<Segment> m_running;  // opening or recording
    std::vector<QString> m_segments;     // finished segment files, in order
    bool m_stopWhenClosed = false;
    std::function<void(std::optional<QString>)> m_stopDone;
    std::function<void(std::optional<QString>)> m_pendingOpened;
    std::unique_ptr<QThreadPool> m_workers;
};

}  // namespace velto
