#pragma once

// The studio's self-check: a recording given on the command line becomes a project with a
// made-up pointer track on the wallpaper path as written. The editor opens over a copy of it in a
// private container (a fresh "VeltoDeckStudioProbe-<id>" folder in the temporary folder), at
// 1.6 s on the frame tab with the first zoom selected, laid out at 1240 × 800 without showing on
// any screen; 4 s later its picture goes to `output`, and the frame renderer draws the project's
// picture at 2.4 s to "<output without its extension>.quadro.png". The editor's last save leaves
// the project in the container's studio.json. Headless; it writes no report and never fails (a
// file that is no video gives the snapshot and no frame).
//
//   StudioProbe::run(output, video, clock, [] { QCoreApplication::exit(0); });

#include "core/studio/StudioProject.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto {
class Clock;
}

namespace velto::StudioProbe {

inline constexpr double fallbackDuration = 4;
inline constexpr double frameTime = 2.4;
inline constexpr double editorTime = 1.6;
inline constexpr double snapshotWait = 4;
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

// Reads and renders on workers, shows the editor on the main thread; `done` is called on the main
// thread once both pictures are written (or left out).
void run(const QString& output, const QString& video, Clock& clock, std::function<void()> done);

}  // namespace velto::StudioProbe
