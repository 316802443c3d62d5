#pragma once

// The studio's self-check: a recording given on the command line becomes a project with a
// made-up pointer track on the wallpaper path as written, and the frame renderer draws its
// picture at 2.4 s to "<output without its extension>.quadro.png". Headless; it writes no report
// and never fails (a file that is no video gives no frame).
//
//   StudioProbe::run(output, video, [] { QCoreApplication::exit(0); });

#include "core/studio/StudioProject.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto::StudioProbe {

inline constexpr double fallbackDuration = 4;
inline constexpr double frameTime = 2.4;
inline const QString wallpaper = QStringLiteral("/System/Library/Desktop Pictures/Sonoma.heic");

// A sample every 1/30 s from 0 up to and including `duration`, on an ellipse around (0.3, 0.4);
// left clicks at 1.2 s on (0.4, 0.4) and at 2.0 s on (0.42, 0.42); no keys.
CursorTrack madeUpTrack(double duration);

// The output's folder and name without its last extension, then ".quadro.png".
QString framePath(const QString& output);

// The project the run draws: the recording's duration (4 s when it cannot be read) and picture
// size, the made-up track, the default style on the wallpaper.
StudioProject project(const QString& video, std::optional<double> duration, std::optional<Size> sourceSize,
                      const QDateTime& now);

// Reads, renders and writes on a worker; `done` is called on the main thread afterwards.
void run(const QString& output, const QString& video, std::function<void()> done);

}  // namespace velto::StudioProbe
