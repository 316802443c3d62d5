#include "core/radial/RadialGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto {

namespace {

constexpr double degreesPerRadian = 180.0 / std::numbers::pi;

// How far inside the outer edge a fan opens, and how far inside it an open fan stays open.
constexpr double fanOpensInside = 4;
constexpr double fanStaysInside = 12;
// Extra degrees by which the current satellite stays selected past half the spacing.
constexpr double satelliteStickiness = 3;

}  // namespace

RadialGeometry::RadialGeometry(int count, double coreRadius, double outerRadius, double satelliteRadius,
                               double satelliteSpacing, double hysteresis)
    : m_count(std::max(count, 1)),
      m_coreRadius(coreRadius),
      m_outerRadius(outerRadius),
      m_satelliteRadius(satelliteRadius),
      m_satelliteSpacing(satelliteSpacing),
      m_hysteresis(hysteresis) {}

double RadialGeometry::angleOf(QPointF vector) {
    double theta = std::atan2(vector.x(), -vector.y()) * degreesPerRadian;
    if (theta < 0) theta += 360;
    // A tiny negative angle rounds up to exactly 360 after the addition.
    return theta >= 360 ? 0 : theta;
}

double RadialGeometry::delta(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

QPointF RadialGeometry::point(double angle, double radius) {
    const double phi = angle / degreesPerRadian;
    return {radius * std::sin(phi), -radius * std::cos(phi)};
}

int RadialGeometry::segmentAt(double angle, std::optional<int> current) const {
    const double width = sweep();
    if (current && *current >= 0 && *current < m_count &&
        std::abs(delta(angle, *current * width)) <= width / 2 + m_hysteresis)
        return *current;
    const auto index = static_cast<long long>(std::floor((angle + width / 2) / width)) % m_count;
    return static_cast<int>(index < 0 ? index + m_count : index);
}

std::vector<double> RadialGeometry::satelliteAngles(int segment, int count) const {
    std::vector<double> angles;
    if (count < 1) return angles;
    angles.reserve(static_cast<std::size_t>(count));
    const double first = angleOfSegment(segment) - m_satelliteSpacing * (count - 1) / 2;
    for (int i = 0; i < count; ++i) angles.push_back(first + m_satelliteSpacing * i);
    return angles;
}

int RadialGeometry::nearest(double angle, const std::vector<double>& angles, std::optional<int> current) const {
    const int n = static_cast<int>(angles.size());
    if (current && *current >= 0 && *current < n &&
        std::abs(delta(angle, angles[static_cast<std::size_t>(*current)])) <=
            m_satelliteSpacing / 2 + satelliteStickiness)
        return *current;
    if (n < 2) return 0;
    int best = 0;
    double bestDistance = std::abs(delta(angle, angles[0]));
    for (int i = 1; i < n; ++i) {
        const double distance = std::abs(delta(angle, angles[static_cast<std::size_t>(i)]));
        if (distance < bestDistance) {  // strict: a tie keeps the lower index
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

RadialGeometry::Selection RadialGeometry::hitTest(QPointF vector, const Selection& current,
                                                  SatelliteCounts satellites) const {
    const double r = std::hypot(vector.x(), vector.y());
    if (r <= m_coreRadius) return Selection::none();
    const double a = angleOf(vector);

    // An open fan stays open while the pointer moves along it, a little further inside than it opens.
    // A segment left over from a larger ring is not asked for its children.
    const std::optional<int> currentSegment = current.segment();
    if (currentSegment && *currentSegment >= 0 && *currentSegment < m_count) {
        const int s = *currentSegment;
        const int n = satellites(s);
        if (n >= 1 && r > m_outerRadius - fanStaysInside &&
            std::abs(delta(a, angleOfSegment(s))) <= m_satelliteSpacing * (n + 1) / 2) {
            const std::optional<int> index = current.kind == Selection::Kind::satellite
                                                 ? std::optional<int>(current.satelliteIndex)
                                                 : std::nullopt;
            return Selection::satellite(s, nearest(a, satelliteAngles(s, n), index));
        }
    }

    const int s = segmentAt(a, currentSegment);
    const int n = satellites(s);
    if (n >= 1 && r > m_outerRadius - fanOpensInside)
        return Selection::satellite(s, nearest(a, satelliteAngles(s, n), std::nullopt));
    return Selection::segment(s);
}

QPointF RadialGeometry::clampedCenter(QPointF cursor, double extent, const QRectF& screen) {
    const double margin = extent + 8;
    const auto clamp = [margin](double value, double low, double high, double mid) {
        if (high - low < 2 * margin) return mid;
        if (value <= low + margin) value = low + margin;
        if (value > high - margin) value = high - margin;
        return value;
    };
    return {clamp(cursor.x(), screen.left(), screen.left() + screen.width(), screen.center().x()),
            clamp(cursor.y(), screen.top(), screen.top() + screen.height(), screen.center().y())};
}

}  // namespace velto
