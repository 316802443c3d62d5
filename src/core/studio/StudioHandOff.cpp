#include "core/studio/StudioHandOff.h"

#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"

#include <cmath>

namespace velto::StudioHandOff {

StudioProject project(FinishedRecording recording, const Clock& clock) {
    const double duration = recording.movieDuration && std::isfinite(*recording.movieDuration)
                                ? *recording.movieDuration
                                : recording.recordedTime;
    StudioProject made(QUuid::createUuid(), recording.moviePath, duration, std::move(recording.track), StudioStyle(),
                       clock.now());
    made.sourceSize = recording.sourceSize;
    return made;
}

ActivityEvent readyEvent(const StudioProject& project, const Clock& clock) {
    return ActivityEvent::make(clock, QStringLiteral("film.stack"), QStringLiteral("Gravação pronta para editar"),
                               FeedbackStyle::success, QStringLiteral("studio"),
                               QStringLiteral("%1 zoom(s) automáticos").arg(project.zooms.size()),
                               {project.videoURL()});
}

Result finish(StudioStore& studio, FinishedRecording recording, const Clock& clock) {
    StudioProject made = project(std::move(recording), clock);
    studio.save(made);
    ActivityEvent event = readyEvent(made, clock);
    return {std::move(made), std::move(event)};
}

}  // namespace velto::StudioHandOff
