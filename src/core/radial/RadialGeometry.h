#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace velto {

// The radial menu's pure geometry, in the view's space (y grows downward). Angles are degrees:
// 0 points straight up and angles grow clockwise, so 90 points right. Segment i is centred on
// i × sweep(); a segment's children are satellites fanned just outside it.
class RadialGeometry {
public:
    // What the pointer selects.
    struct Selection {
        enum class Kind { none, segment, satellite };
        Kind kind = Kind::none;
        int segmentIndex = 0;
        int satelliteIndex = 0;  // only for a satellite

        static Selection none() { return {}; }
        static Selection segment(int s) { return {Kind::segment, s, 0}; }
        static Selection satellite(int s, int index) { return {Kind::satellite, s, index}; }

        // The segment of a segment or satellite selection; nothing for none.
        std::optional<int> segment() const {
            if (kind == Kind::none) return std::nullopt;
            return segmentIndex;
        }

        bool operator==(const Selection& other) const {
            if (kind != other.kind) return false;
            if (kind == Kind::none) return true;
            if (kind == Kind::segment) return segmentIndex == other.segmentIndex;
            return segmentIndex == other.segmentIndex && satelliteIndex == other.satelliteIndex;
        }
    };

    // A count below 1 is kept as 1: a ring always has a segment to select.
    RadialGeometry(int count, double coreRadius, double outerRadius, double satelliteRadius, double satelliteSpacing,
                   double hysteresis);

    int count() const { return m_count; }
    double coreRadius() const { return m_coreRadius; }
    double outerRadius() const { return m_outerRadius; }
    double satelliteRadius() const { return m_satelliteRadius; }
    double satelliteSpacing() const { return m_satelliteSpacing; }
    double hysteresis() const { return m_hysteresis; }

    // The angular width of one segment.
    double sweep() const { return 360.0 / m_count; }
    // The centre angle of a segment, not wrapped.
    double angleOfSegment(int index) const { return sweep() * index; }

    // The direction of a vector, in [0, 360).
    static double angleOf(QPointF vector);
    // The signed shortest difference a − b, in [−180, 180].
    static double delta(double a, double b);
    // The point at this angle and distance from the centre.
    static QPointF point(double angle, double radius);

    // The segment under an angle; the current one stays selected up to hysteresis() past its borders.
    int segmentAt(double angle, std::optional<int> current) const;
    // The centre angles of a fan of `count` satellites around a segment's centre, not wrapped.
    std::vector<double> satelliteAngles(int segment, int count) const;

    // The whole hit test of a pointer at `vector` from the centre. `satellites` gives the number of
    // children of the item in a segment (0 for none); it may be called more than once. It runs on
    // every pointer move, so the callback is borrowed, never copied into a std::function.
    template <typename SatelliteCount>
    Selection selection(QPointF vector, const Selection& current, SatelliteCount&& satellites) const {
        // A plain function becomes an object here, so that it can be borrowed like a lambda.
        const auto counts = [&satellites](int s) { return static_cast<int>(satellites(s)); };
        const auto call = [](const void* context, int s) { return (*static_cast<const decltype(counts)*>(context))(s); };
        return hitTest(vector, current, SatelliteCounts{&counts, call});
    }

    // The menu centre moved so that a menu reaching `extent` around it stays inside `screen`.
    static QPointF clampedCenter(QPointF cursor, double extent, const QRectF& screen);

    bool operator==(const RadialGeometry&) const = default;

private:
    struct SatelliteCounts {
        const void* context;
        int (*call)(const void*, int);
        int operator()(int s) const { return call(context, s); }
    };

    Selection hitTest(QPointF vector, const Selection& current, SatelliteCounts satellites) const;
    int nearest(double angle, const std::vector<double>& angles, std::optional<int> current) const;

    int m_count;
    double m_coreRadius;
    double m_outerRadius;
    double m_satelliteRadius;
    double m_satelliteSpacing;
    double m_hysteresis;
};

}  // namespace velto
