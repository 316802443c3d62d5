#include "core/geometry/DisplaySelection.h"

#include <algorithm>

namespace velto::DisplaySelection {

namespace {

const ScreenDescriptor& fallbackScreen(const std::vector<ScreenDescriptor>& screens) {
    const auto it = std::ranges::find_if(screens, &ScreenDescriptor::isPrimary);
    return it != screens.end() ? *it : screens.front();
}

std::uint32_t automaticTarget(const std::vector<ScreenDescriptor>& screens) {
    const ScreenDescriptor* firstNotched = nullptr;
    for (const auto& screen : screens) {
        if (!screen.hasHardwareNotch()) continue;
        if (screen.isBuiltIn) return screen.displayID;
        if (!firstNotched) firstNotched = &screen;
    }
    return firstNotched ? firstNotched->displayID : fallbackScreen(screens).displayID;
}

}  // namespace

std::vector<std::uint32_t> targets(const DisplayMode& mode, const std::vector<ScreenDescriptor>& screens) {
    if (screens.empty()) return {};
    switch (mode.kind) {
    case DisplayMode::Kind::all: {
        std::vector<std::uint32_t> ids;
        ids.reserve(screens.size());
        for (const auto& screen : screens) ids.push_back(screen.displayID);
        return ids;
    }
    case DisplayMode::Kind::primary:
        return {fallbackScreen(screens).displayID};
    case DisplayMode::Kind::specific:
        // Matched by number only: the stored name may be stale.
        if (std::ranges::any_of(screens, [&](const auto& s) { return s.displayID == mode.displayID; }))
            return {mode.displayID};
        return {automaticTarget(screens)};
    case DisplayMode::Kind::automatic:
        break;
    }
    return {automaticTarget(screens)};
}

}  // namespace velto::DisplaySelection
