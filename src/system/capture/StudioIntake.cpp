#include "system/capture/StudioIntake.h"

#include "core/activity/ActivityCenter.h"
#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioHandOff.h"
#include "core/studio/StudioStore.h"
#include "core/support/WorkerPools.h"
#include "system/capture/CaptureModules.h"
#include "system/capture/ScreenStream.h"

#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace velto {

StudioIntake::StudioIntake(const CaptureModules& modules, StudioStore& store, ActivityCenter& activity,
                           SettingsStore& settings, Clock& clock, QObject* parent)
    : QObject(parent), m_modules(modules), m_store(store), m_activity(activity), m_settings(settings),
      m_clock(clock) {}

void StudioIntake::take(const QString& movie, const CursorTrack& track, double recorded) {
    FinishedRecording done;
    done.moviePath = movie;
    done.recordedTime = recorded;
    done.track = track;
    ScreenStream* stream = m_modules.screenStream();
    QtConcurrent::run(WorkerPools::files(), [stream, movie]() -> std::optional<MovieInfo> {
        if (!stream) return std::nullopt;
        auto info = stream->inspect(movie);
        if (!info) {
            Log::error(Log::app(), QStringLiteral("Estúdio: duração da gravação ilegível: %1").arg(info.error()));
            return std::nullopt;
        }
        return *info;
    }).then(this, [this, done = std::move(done)](const std::optional<MovieInfo>& info) mutable {
        if (info) {
            done.movieDuration = info->seconds;
            if (info->videoTracks > 0 && !info->videoSize.isEmpty())
                done.sourceSize = Size{double(info->videoSize.width()), double(info->videoSize.height())};
        }
        const StudioHandOff::Result made = StudioHandOff::finish(m_store, std::move(done), m_clock);
        Log::info(Log::app(), QStringLiteral("Estúdio: projeto criado com %1 zoom(s) automáticos")
                                  .arg(made.project.zooms.size()));
        m_activity.post(made.event);
        Q_EMIT projectMade(made.project);
        if (m_settings.settings().studioOpenEditor) Q_EMIT openInEditor(made.project.videoPath);
    });
}

}  // namespace velto
