#include "core/studio/AutoZoom.h"

#include <algorithm>
#include <cmath>

namespace velto::AutoZoom {

namespace {
constexpr double kProbeStep = 0.2;
constexpr double kMotionThreshold = 0.012;
// The pointer's motion keeps a burst going through pauses up to this long.
constexpr double kLongestPause = 1.0;
constexpr double kMergeGap = 0.9;
constexpr double kShortestRecording = 1.0;
constexpr double kExtraLength = 0.6;

struct Burst {
    double first;
    double last;
};

// The probe times p = 0, 0.2, 0.4, ... (each the previous plus 0.2) at which the pointer moves
// more than the threshold within the next 0.2 s. Past the last sample the pointer stands still,
// so the probes stop there.
std::vector<double> movingProbes(const CursorTrack& track, double duration) {
    std::vector<double> moving;
    if (track.samples.empty()) return moving;
    const double lastSample = track.samples.back().t;
    for (double p = 0; p < duration && p < lastSample; p += kProbeStep) {
        const Point a = *track.position(p);
        const Point b = *track.position(p + kProbeStep);
        if (std::hypot(b.x - a.x, b.y - a.y) > kMotionThreshold) moving.push_back(p);
    }
    return moving;
}
}  // namespace

double lead(ZoomMotion motion) {
    switch (motion) {
    case ZoomMotion::roomy: return 0.3;
    case ZoomMotion::balanced: return 0.2;
    case ZoomMotion::tight: return 0.15;
    }
    return 0.2;
}

double hold(ZoomMotion motion) {
    switch (motion) {
    case ZoomMotion::roomy: return 1.6;
    case ZoomMotion::balanced: return 1.2;
    case ZoomMotion::tight: return 0.9;
    }
    return 1.2;
}

std::vector<ZoomSegment> plan(const CursorTrack& track, double duration, ZoomMotion motion, double gap,
                              double transition) {
    std::vector<double> times;
    times.reserve(track.clicks.size() + track.keys.size());
    for (const ClickEvent& click : track.clicks)
        if (0 <= click.t && click.t <= duration) times.push_back(click.t);
    for (const TrackKeyEvent& key : track.keys)
        if (0 <= key.t && key.t <= duration) times.push_back(key.t);
    std::stable_sort(times.begin(), times.end());
    if (times.empty() || !std::isfinite(duration) || !(duration > kShortestRecording)) return {};

    std::vector<Burst> bursts;
    for (const double t : times) {
        if (bursts.empty() || t - bursts.back().last > gap) bursts.push_back({t, t});
        else bursts.back().last = t;
    }

    const std::vector<double> moving = movingProbes(track, duration);
    const double shortest = 2 * transition + kExtraLength;
    std::vector<ZoomSegment> zooms;
    for (const Burst& burst : bursts) {
        double start = std::max(burst.first - lead(motion), 0.0);
        double active = burst.last;
        for (auto m = std::upper_bound(moving.begin(), moving.end(), active);
             m != moving.end() && *m - active <= kLongestPause; ++m)
            active = *m;
        double end = std::min(active + hold(motion) + transition, duration);
        if (end - start < shortest) {
            end = std::min(start + shortest, duration);
            start = std::max(0.0, end - shortest);
        }
        if (!zooms.empty() && start - zooms.back().end < kMergeGap) {
            zooms.back().end = std::max(zooms.back().end, end);
            continue;
        }
        zooms.push_back({QUuid::createUuid(), start, end, zoomMotion::scale(motion), true, true, std::nullopt,
                         std::nullopt});
    }
    return zooms;
}

}  // namespace velto::AutoZoom
