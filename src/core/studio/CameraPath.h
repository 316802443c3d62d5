#pragma once

// The studio's virtual camera: how far it zooms into the recorded frame and where it looks, for
// every sixtieth of a second of a recording. Positions are fractions of the recorded area, y from
// the top; times are seconds on the recording's clock.
//
//   CameraPath path(project.track.get(), project.zooms, project.duration, style.follow, style.transition);
//   CameraState now = path.state(12.34);      // interpolated between the two nearest frames
//   Rect shown = now.visibleRect();

#include "core/geometry/Rect.h"
#include "core/studio/CursorTrack.h"
#include "core/studio/ZoomSegment.h"

#include <optional>
#include <vector>

namespace velto {

struct CameraState {
    // 1 shows the whole frame, 2 a square of half its width and height.
    double scale = 1;
    Point center{0.5, 0.5};

    static CameraState full() { return {}; }

    // The shown square (x, y from the top-left, width, height), kept inside the frame: its
    // left and top are at least 0 and then at most 1 − 1/scale.
    Rect visibleRect() const;

    bool operator==(const CameraState&) const = default;
};

// Built once, then only read: safe to sample from any number of threads.
class CameraPath {
public:
    static constexpr int rate = 60;
    // The most frames a path holds (a day's worth), whatever duration a file claims.
    static constexpr long long maxFrames = 24LL * 3600 * rate + 1;

    CameraPath() = default;
    // One state per frame i (time i/60) for max(1, ⌊duration × 60⌋ + 1) frames. The camera is a
    // critically damped spring chasing the pointer (or a zoom's fixed point), blended from the
    // whole frame into the winning zoom by its eased weight. A duration that is not a finite
    // number counts as 0; `follow` below 0.15 (or not a number) counts as 0.15.
    CameraPath(const CursorTrack& track, const std::vector<ZoomSegment>& zooms, double duration, double follow,
               double transition);

    const std::vector<CameraState>& frames() const { return m_frames; }
    double duration() const { return m_duration; }

    // The camera at time t, between the two nearest frames; before 0 (or not a number) frame 0,
    // past the end the last frame; `full` without frames.
    CameraState state(double t) const;

    // The weight of a zoom at time t, none outside start...end (both included): easing in and out
    // over its transition (its own or `transition`, at least 0.2 s, at most half its length) with
    // the quintic 6x⁵ − 15x⁴ + 10x³, 1 in between.
    static std::optional<double> weight(const ZoomSegment& zoom, double t, double transition);
    // The spring's angular frequency for a `follow` value: 4.2 / max(follow, 0.15).
    static double omega(double follow);

private:
    std::vector<CameraState> m_frames;
    double m_duration = 0;
};

}  // namespace velto
