#pragma once

#include "core/studio/CursorTrack.h"
#include "core/studio/StudioProject.h"

#include <QObject>
#include <QString>

namespace velto {

class ActivityCenter;
class CaptureModules;
class Clock;
class SettingsStore;
class StudioStore;

// Turns a finished studio-mode recording into a studio project: the movie's duration and size are
// read on a worker (a movie that cannot be read takes the recorded time), then the project is made
// and stored, "Gravação pronta para editar" is posted, and openInEditor asks for the editor when
// the settings want it. Main thread.
//
//   connect(&captureActions, &CaptureActions::studioRecordingFinished, &intake, &StudioIntake::take);
//   connect(&intake, &StudioIntake::openInEditor, &commands, &AppCommandCenter::openStudio);
class StudioIntake : public QObject {
    Q_OBJECT
public:
    // The screen stream of `modules` is asked at each recording, so the recorder's module loads
    // only when one arrives; when it cannot load, the recorded time stands for the duration.
    StudioIntake(const CaptureModules& modules, StudioStore& store, ActivityCenter& activity, SettingsStore& settings,
                 Clock& clock, QObject* parent = nullptr);

public Q_SLOTS:
    void take(const QString& movie, const CursorTrack& track, double recorded);

Q_SIGNALS:
    // The project is stored and its event posted.
    void projectMade(const StudioProject& project);
    void openInEditor(const QString& videoPath);

private:
    const CaptureModules& m_modules;
    StudioStore& m_store;
    ActivityCenter& m_activity;
    SettingsStore& m_settings;
    Clock& m_clock;
};

}  // namespace velto
