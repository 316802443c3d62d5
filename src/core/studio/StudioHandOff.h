#pragma once

// What becomes of a studio-mode recording once it stopped: a studio project of the movie, with the
// recorded track and the default look, kept in the studio store, and the event that tells the
// user. The caller reads the movie's duration and size off the main thread and calls finish()
// back on it.
//
//   FinishedRecording done{moviePath, durationRead, sizeRead, recordedSeconds, std::move(track)};
//   auto result = StudioHandOff::finish(services.studio(), std::move(done), clock);
//   services.activity().post(result.event);

#include "core/activity/ActivityEvent.h"
#include "core/geometry/Rect.h"
#include "core/studio/CursorTrack.h"
#include "core/studio/StudioProject.h"

#include <QString>

#include <optional>

namespace velto {

class Clock;
class StudioStore;

struct FinishedRecording {
    QString moviePath;
    // Seconds, read from the movie file; none when it could not be read.
    std::optional<double> movieDuration;
    // The pixel size of the movie's first video stream; none when unknown.
    std::optional<Size> sourceSize;
    // The recorded time without the pauses, taken before the recorder stopped.
    double recordedTime = 0;
    CursorTrack track;
};

namespace StudioHandOff {

// The project of a finished recording, made now with a fresh id: the movie's own duration (the
// recorded time when it could not be read or is not a finite number), the track, the default
// style, the zooms planned from the track, and the source size.
StudioProject project(FinishedRecording recording, const Clock& clock);

// "Gravação pronta para editar", "<n> zoom(s) automáticos", source "studio", the movie as its file.
ActivityEvent readyEvent(const StudioProject& project, const Clock& clock);

struct Result {
    StudioProject project;
    ActivityEvent event;
};
// Makes the project, saves it in `studio` (a failed write is the store's to report) and gives the
// event to post in place of "Gravação salva".
Result finish(StudioStore& studio, FinishedRecording recording, const Clock& clock);

}  // namespace StudioHandOff

}  // namespace velto
