#pragma once

// One screen recording in the studio: the video, its length, the recorded pointer and keys, the
// zooms, the trimmed range and the look. A plain value, compared field by field with numbers
// compared exactly (the store and the editor's history skip unchanged projects by it); copies
// share the track.
//
//   StudioProject project(QUuid::createUuid(), moviePath, 63.2, std::move(track), StudioStyle(), clock.now());
//   project.sourceSize = Size{2880, 1800};
//   project.regenerateAutoZooms();                // after the zoom motion or the transition changed
//   CameraPath camera = project.cameraPath();

#include "core/studio/CameraPath.h"
#include "core/studio/CursorTrack.h"
#include "core/studio/StudioStyle.h"
#include "core/studio/ZoomSegment.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

namespace velto {

struct StudioProject {
    // The gap that separates bursts of events when the project plans its zooms.
    static constexpr double autoZoomGap = 2.4;

    QUuid id;
    // File-system path of the source video.
    QString videoPath;
    QDateTime createdAt;
    // Seconds.
    double duration = 0;
    SharedTrack track;
    // In the planner's order after creation, by start after regenerateAutoZooms().
    std::vector<ZoomSegment> zooms;
    // Pixel size of the video's first video stream, once known.
    std::optional<Size> sourceSize;
    double trimStart = 0;
    double trimEnd = 0;
    StudioStyle style;

    StudioProject() = default;
    // A new project: no source size, the whole video as its range, and the zooms the planner makes
    // of the track. A duration that is not a finite number counts as 0 (the track is made finite
    // by SharedTrack).
    StudioProject(QUuid id, QString videoPath, double duration, SharedTrack track, StudioStyle style,
                  QDateTime createdAt);

    QUrl videoURL() const { return QUrl::fromLocalFile(videoPath); }

    // The output canvas for the style's aspect and padding over the source size.
    Size canvas(double factor) const;

    // Keeps the user's zooms (in their order) and plans the automatic ones afresh over the whole
    // recording, dropping each planned zoom that overlaps one of the user's (zooms that only touch
    // do not overlap); then sorts by start, the user's first on equal starts.
    void regenerateAutoZooms();

    // The camera of the project, computed anew on every call.
    CameraPath cameraPath() const;

    // Sets every number outside the track that is not finite to 0 (the track is finite already);
    // returns how many there were.
    int makeFinite();

    bool operator==(const StudioProject&) const = default;
};

// Keys "createdAt", "duration", "id", "sourceSize" (a size [width, height], written only when
// known), "style", "track", "trimEnd", "trimStart", "videoPath", "zooms". Strict: apart from the
// style and a zoom's two flags, a missing or mistyped value fails the whole record.
Json toJson(const StudioProject& project);
void fromJson(const Json& j, StudioProject& project);

}  // namespace velto
