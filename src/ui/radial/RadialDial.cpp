#include "ui/radial/RadialDial.h"

#include <cmath>

namespace velto::RadialDial {

double outsideDistance(double angle, int ringCount, double scale) {
    double off = std::fmod(angle - 180, 360.0);
    if (off > 180) off -= 360;
    if (off < -180) off += 360;
    return (ringCount >= 2 && std::abs(off) < 30 ? 48 : 14) * scale;
}

std::vector<double> separatorAngles(int itemCount, double sweep) {
    std::vector<double> angles;
    for (int i = 0; i < itemCount; ++i) angles.push_back(sweep / 2 + i * sweep);
    return angles;
}

std::pair<double, double> highlight(int segment, double sweep) {
    const double c = segment * sweep;
    return {c - sweep / 2 + 0.6, c + sweep / 2 - 0.6};
}

QPointF pull(const RadialState& state) {
    const RadialGeometry::Selection s = state.selection();
    const RadialGeometry geometry = state.geometry();
    switch (s.kind) {
    case RadialGeometry::Selection::Kind::none: return {};
    case RadialGeometry::Selection::Kind::segment: {
        const RadialItem* item = state.item(s);
        if (!item || !item->isEnabled) return {};
        return RadialGeometry::point(geometry.angleOfSegment(s.segmentIndex), 5 * state.scale());
    }
    case RadialGeometry::Selection::Kind::satellite: {
        const std::vector<double> angles = geometry.satelliteAngles(s.segmentIndex, state.satellites(s.segmentIndex));
        const double angle = s.satelliteIndex >= 0 && s.satelliteIndex < int(angles.size())
                                 ? angles[size_t(s.satelliteIndex)]
                                 : geometry.angleOfSegment(s.segmentIndex);
        return RadialGeometry::point(angle, 8 * state.scale());
    }
    }
    return {};
}

}  // namespace velto::RadialDial
