#include "core/radial/RadialRingLayout.h"

#include <algorithm>

namespace velto::RadialRingLayout {

RadialRingArrangement arrange(const std::vector<RadialRingKind>& rings, RadialRingKind start, bool musicPlaying) {
    if (rings.empty()) return {};
    const RadialRingKind centre = std::ranges::find(rings, start) != rings.end() ? start : rings.front();

    std::vector<RadialRingKind> rest;
    std::ranges::copy_if(rings, std::back_inserter(rest), [centre](RadialRingKind ring) { return ring != centre; });

    std::vector<RadialRingKind> left;
    std::vector<RadialRingKind> right;
    if (musicPlaying) {
        if (const auto music = std::ranges::find(rest, RadialRingKind::music); music != rest.end()) {
            left.push_back(*music);
            rest.erase(music);
        }
    }
    for (const RadialRingKind ring : rest) (left.size() < right.size() ? left : right).push_back(ring);

    RadialRingArrangement result;
    result.order.assign(left.rbegin(), left.rend());
    result.order.push_back(centre);
    result.order.insert(result.order.end(), right.begin(), right.end());
    result.startIndex = static_cast<int>(left.size());
    return result;
}

}  // namespace velto::RadialRingLayout
