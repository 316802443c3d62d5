#include "system/display/DisplayInfo.h"

#include "platform/ScreenList.h"

namespace velto::DisplayInfo {

namespace {
Rect rect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
}  // namespace

ScreenDescriptor descriptor(const ScreenInfo& screen) {
    ScreenDescriptor d;
    d.displayID = screen.id;
    d.name = screen.name;
    d.frame = rect(screen.frame);
    d.visibleFrame = rect(screen.visibleFrame);
    d.isBuiltIn = screen.isBuiltIn;
    d.isPrimary = screen.isPrimary;
    return d;
}

std::vector<ScreenDescriptor> allDescriptors(const ScreenList& screens) {
    std::vector<ScreenDescriptor> list;
    for (const auto& s : screens.screens()) list.push_back(descriptor(s));
    return list;
}

std::optional<quint32> displayUnderPointer(const ScreenList& screens) {
    if (auto s = screens.screenUnderPointer()) return s->id;
    return std::nullopt;
}

}  // namespace velto::DisplayInfo
