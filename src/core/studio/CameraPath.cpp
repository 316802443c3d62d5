#include "core/studio/CameraPath.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

constexpr double kStep = 1.0 / CameraPath::rate;
constexpr double kShortestTransition = 0.2;
constexpr double kSlowestFollow = 0.15;
constexpr Point kMiddle{0.5, 0.5};

// 6x⁵ − 15x⁴ + 10x³ over x clamped to 0...1.
double ease(double x) {
    if (x > 1) x = 1;
    else if (x <= 0) x = 0;
    const double x3 = x * x * x;
    const double x4 = x3 * x;
    const double x5 = x4 * x;
    return 6 * x5 - 15 * x4 + 10 * x3;
}

double clampedInside(double value, double half) { return std::min(1 - half, std::max(half, value)); }

}  // namespace

Rect CameraState::visibleRect() const {
    const double w = 1 / scale;
    const auto edge = [w](double centre) {
        const double c = centre - w / 2;
        return std::min(1 - w, c <= 0 ? 0.0 : c);
    };
    return {edge(center.x), edge(center.y), w, w};
}

std::optional<double> CameraPath::weight(const ZoomSegment& zoom, double t, double transition) {
    double T = std::max(zoom.transition.value_or(transition), kShortestTransition);
    T = std::min(T, (zoom.end - zoom.start) / 2);
    if (!(zoom.start <= t && t <= zoom.end)) return std::nullopt;
    if (t < zoom.start + T) return ease((t - zoom.start) / T);
    if (zoom.end - T < t) return ease((zoom.end - t) / T);
    return 1.0;
}

double CameraPath::omega(double follow) {
    const double slowness = std::isnan(follow) || follow < kSlowestFollow ? kSlowestFollow : follow;
    return 4.2 / slowness;
}

CameraPath::CameraPath(const CursorTrack& track, const std::vector<ZoomSegment>& zooms, double duration,
                       double follow, double transition) {
    m_duration = std::isfinite(duration) ? duration : 0;
    // ⌊duration × 60⌋ + 1, truncated toward zero, at least one frame and never more than a day's.
    const double count = std::trunc(m_duration * rate) + 1;
    const auto frames = count < 1 ? 1LL : count > double(maxFrames) ? maxFrames : static_cast<long long>(count);
    m_frames.reserve(static_cast<size_t>(frames));

    const double w0 = omega(follow);
    const double k = w0 * w0;
    const double c = 2 * w0;
    const double dt = kStep;
    const auto pointerAt = [&track](double t) { return track.position(t).value_or(kMiddle); };

    Point P = kMiddle;
    Point V{0, 0};
    double R = 1.8;
    for (long long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) * kStep;
        double best = 0;
        const ZoomSegment* winner = nullptr;
        for (const ZoomSegment& z : zooms) {
            const auto w = weight(z, t, transition);
            if (!w) continue;
            // The greatest weight wins; on equal weight the greater scale, then the earlier zoom.
            const bool wins = best < *w || (*w == best && (winner ? winner->scale < z.scale : z.scale > 0));
            if (wins) {
                winner = &z;
                best = *w;
            }
        }
        if (winner) R = winner->scale;

        Point target;
        if (winner && !winner->followsCursor) target = winner->focus ? *winner->focus : pointerAt(winner->start);
        else target = pointerAt(t);
        // Never chase a point where a square of scale R would leave the frame.
        const double h = 0.5 / R;
        target = {clampedInside(target.x, h), clampedInside(target.y, h)};

        // Semi-implicit Euler, velocity first.
        V.x = V.x + (k * (target.x - P.x) - c * V.x) * dt;
        V.y = V.y + (k * (target.y - P.y) - c * V.y) * dt;
        P.x = P.x + V.x * dt;
        P.y = P.y + V.y * dt;

        m_frames.push_back({1 + best * (R - 1), {0.5 + best * (P.x - 0.5), 0.5 + best * (P.y - 0.5)}});
    }
}

CameraState CameraPath::state(double t) const {
    if (m_frames.empty()) return CameraState::full();
    const double last = static_cast<double>(m_frames.size() - 1);
    double f = t * rate;
    if (!(f > 0)) f = 0;
    if (f > last) f = last;
    const auto i = static_cast<size_t>(std::floor(f));
    const size_t j = std::min(i + 1, m_frames.size() - 1);
    const double u = f - static_cast<double>(i);
    const CameraState& a = m_frames[i];
    const CameraState& b = m_frames[j];
    return {a.scale + (b.scale - a.scale) * u,
            {a.center.x + (b.center.x - a.center.x) * u, a.center.y + (b.center.y - a.center.y) * u}};
}

}  // namespace velto
