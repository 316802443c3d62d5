#include "ui/settings/RadialPaneRules.h"

#include "system/radial/RadialKeyMonitor.h"

#include <algorithm>
#include <cmath>

namespace velto::RadialPaneRules {

void setRing(AppSettings& settings, RadialRingKind kind, bool on) {
    auto& rings = settings.radialRings;
    if (!on) {
        std::erase(rings, kind);
        return;
    }
    if (std::find(rings.begin(), rings.end(), kind) == rings.end()) rings.push_back(kind);
}

void moveRing(AppSettings& settings, RadialRingKind kind, int step) {
    auto& rings = settings.radialRings;
    const auto at = std::find(rings.begin(), rings.end(), kind);
    if (at == rings.end()) return;
    const auto i = at - rings.begin();
    const auto j = i + step;
    if (j < 0 || j >= std::ssize(rings)) return;
    std::swap(rings[size_t(i)], rings[size_t(j)]);
}

void startRing(AppSettings& settings, RadialRingKind kind) {
    settings.radialStartRing = kind;
    // Without it the menu would open on the general ring in place of the context ring.
    settings.radialContextual = true;
    setRing(settings, kind, true);
}

int previewIndex(const std::vector<RadialRing>& rings, RadialRingKind kind) {
    const auto at = std::find_if(rings.begin(), rings.end(), [kind](const RadialRing& r) { return r.kind == kind; });
    return at == rings.end() ? 0 : int(at - rings.begin());
}

}  // namespace velto::RadialPaneRules

namespace velto::RadialPaneRules {

QString holdDelayText(double seconds) {
    const double used = std::isfinite(seconds) ? std::clamp(seconds, RadialKeyMonitor::shortestHoldDelay, RadialKeyMonitor::longestHoldDelay)
                                               : RadialKeyMonitor::defaultHoldDelay;
    // A tiny epsilon keeps 0.18 × 1000 from reading 179.
    return QStringLiteral("%1 ms").arg(static_cast<int>(std::floor(used * 1000 + 1e-6)));
}

}  // namespace velto::RadialPaneRules
