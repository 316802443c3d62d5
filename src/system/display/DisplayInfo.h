#pragma once

#include "core/geometry/ScreenDescriptor.h"

#include <optional>
#include <vector>

namespace velto {

class ScreenList;
struct ScreenInfo;

// The platform's screens as the notch model describes them. This system reports no camera
// housing, so every descriptor has a zero safe-area top and no auxiliary areas.
namespace DisplayInfo {

ScreenDescriptor descriptor(const ScreenInfo& screen);
// Every current screen, primary first.
std::vector<ScreenDescriptor> allDescriptors(const ScreenList& screens);
// The display number of the screen under the pointer.
std::optional<quint32> displayUnderPointer(const ScreenList& screens);

}  // namespace DisplayInfo
}  // namespace velto
