#pragma once

// What the studio benchmarks share: a 1080p60 recording with sound made by FFmpeg's command line,
// and a project on it with a pointer that wanders and a zoom every five seconds.

#include "BenchTiming.h"

#include "core/studio/StudioProject.h"

#include <cmath>

namespace velto::bench {

inline void makeStudioClip(const QString& clip, double seconds) {
    runTool("ffmpeg", {"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                       QStringLiteral("testsrc2=s=1920x1080:r=60:d=%1").arg(seconds), "-f", "lavfi", "-i",
                       QStringLiteral("sine=f=440:d=%1").arg(seconds), "-c:v", "libx264", "-preset", "ultrafast",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", clip});
}

inline StudioProject studioProject(const QString& video, double seconds) {
    CursorTrack track;
    for (int i = 0; i <= int(seconds * 60); ++i)
        track.samples.push_back({i / 60.0, 0.5 + 0.3 * std::sin(i / 200.0), 0.5 + 0.2 * std::cos(i / 300.0)});
    StudioProject p(QUuid::createUuid(), video, seconds, std::move(track), StudioStyle(),
                    QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    p.sourceSize = Size{1920, 1080};
    p.zooms.clear();
    for (double s = 1; s + 2 < seconds; s += 5)
        p.zooms.push_back({QUuid::createUuid(), s, s + 2, 2, false, false, Point{0.3, 0.4}, std::nullopt});
    return p;
}

}  // namespace velto::bench
