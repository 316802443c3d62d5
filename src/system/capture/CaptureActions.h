#pragma once

#include "core/studio/CursorTrack.h"
#include "system/capture/CaptureChooser.h"
#include "system/capture/ScreenRecorder.h"
#include "system/capture/ScreenshotService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

namespace velto {

class ActivityCenter;
class CaptureModules;
class CaptureStore;
class Clock;
class CursorTracker;
class CursorTracking;
class Pasteboard;
class PermissionsCenter;
class ScreenGrabber;
class SettingsStore;
class TextRecognizer;

// The one road to a screenshot: the panel leaves, the pixels are grabbed (the chooser lets the
// user pick a region or a window first), the file is written under a fresh name in the captures
// folder on a worker, listed in the captures, copied when the settings ask, reported in the feed,
// and its recognised text stored with it. Main thread.
//
// Also the road of a screen recording: the settings' sound and mode given to the recorder, the
// live activity "recording" while it runs, the cursor track beside a studio-mode recording, and at
// the stop the movie listed and reported (or handed to the studio).
class CaptureActions : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kRecordingActivity = "recording";

    // How long the panel and menus get to leave the screen.
    static constexpr double kSettleSeconds = 0.35;

    // Files go to the settings' captures folder (or the default one), read at each capture; HEIC
    // is written through the image module, PNG when it cannot be loaded. `recognizer` none: no
    // text is recognised. `recorder` none: the recording commands do nothing.
    CaptureActions(CaptureStore& captures, ActivityCenter& activity, SettingsStore& settings,
                   PermissionsCenter& permissions, Pasteboard& pasteboard, ScreenList& screens, ScreenGrabber& grabber,
                   TextRecognizer* recognizer, Clock& clock, const CaptureModules& modules, ScreenRecorder* recorder,
                   const CursorTracking& tracking, QObject* parent = nullptr);
    ~CaptureActions() override;

    // Handed over at start-up; without them, region and window captures fail.
    void setRegionChooser(RegionChooser* chooser) { m_regionChooser = chooser; }
    void setWindowChooser(WindowChooser* chooser) { m_windowChooser = chooser; }

    // Calls `dismiss` at once and returns; the capture follows.
    void screenshot(ScreenshotMode mode, std::function<void()> dismiss);

    ScreenRecorder* recorder() const { return m_recorder; }
    // Starts recording `target` with the settings' sound and mode; a failure is posted.
    void startRecording(const RecordingTarget& target);
    // Lets the user drag out a region of a screen, then records it; a cancel starts nothing.
    void recordRegion();
    // Ends the running recording; the movie is listed and reported. Nothing while none runs.
    void stopRecording();
    void pauseRecording();
    void resumeRecording();
    // Resumes a paused recording, pauses a running one: the one pause button's action.
    void togglePauseRecording();
    // The live activity from the recorder's state: "Gravando" or "Gravação pausada".
    void publishRecordingActivity();
    // Moves recordings cut short by an earlier end of the program beside their movies and posts
    // "Gravação não salva" for each; one that could not be moved is posted with the place where
    // its segments stay. The work runs on a worker.
    void rescueInterruptedRecordings(const QString& segmentRoot);

Q_SIGNALS:
    // A screenshot's road ended: saved (its text may still be on the way), cancelled or failed.
    void screenshotEnded();
    // Its recognised text was stored, or found empty, or could not be read.
    void recognitionEnded();
    // A recording's stop ended: listed, handed over or reported.
    void recordingEnded();
    // A start ended: recording, or reported as failed.
    void recordingStartEnded();
    void rescuesPosted();
    // A studio-mode recording stopped with its movie: the movie, its cursor track and the recorded
    // seconds, for the studio (which reports it). While nothing is connected, a studio recording
    // ends as a simple one.
    void studioRecordingFinished(const QString& movie, const CursorTrack& track, double recorded);

private:
    void capture(ScreenshotMode mode);
    void save(QImage image);
    void saved(const std::expected<QString, QString>& path, const QByteArray& png);
    void fail(const QString& reason);
    void recognize(const QString& path, const QUuid& id);

    std::optional<std::vector<ScreenGrab>> grabAll(const std::vector<ScreenInfo>& screens);
    void recordingStateChanged();
    void recordingStopped(const std::optional<QString>& movie, double recorded, std::optional<CursorTrack> track,
                          bool studio);

    CaptureStore& m_captures;
    ActivityCenter& m_activity;
    SettingsStore& m_settings;
    PermissionsCenter& m_permissions;
    Pasteboard& m_pasteboard;
    ScreenList& m_screens;
    ScreenGrabber& m_grabber;
    TextRecognizer* m_recognizer;
    Clock& m_clock;
    const CaptureModules& m_modules;
    ScreenRecorder* m_recorder;
    const CursorTracking& m_tracking;
    std::unique_ptr<CursorTracker> m_tracker;
    bool m_recordingWired = false;
    RegionChooser* m_regionChooser = nullptr;
    WindowChooser* m_windowChooser = nullptr;
    std::unique_ptr<QThreadPool> m_workers;
};

}  // namespace velto
