#include "platform/ScreenDescriptors.h"

namespace velto {

namespace {
Rect toRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
}  // namespace

ScreenDescriptor toDescriptor(const ScreenInfo& s) {
    ScreenDescriptor d;
    d.displayID = s.id;
    d.name = s.name;
    d.frame = toRect(s.frame);
    d.visibleFrame = toRect(s.visibleFrame);
    d.isBuiltIn = s.isBuiltIn;
    d.isPrimary = s.isPrimary;
    return d;
}

std::vector<ScreenDescriptor> descriptors(const ScreenList& screens) {
    std::vector<ScreenDescriptor> result;
    for (const auto& s : screens.screens()) result.push_back(toDescriptor(s));
    return result;
}

}  // namespace velto
