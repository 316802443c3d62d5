#pragma once

#include "core/geometry/ScreenDescriptor.h"
#include "platform/ScreenList.h"

#include <vector>

namespace velto {

// The notch model's record of a screen. Linux reports no camera housing: the safe-area inset is
// 0 and there are no auxiliary areas, so every screen gets the virtual notch.
ScreenDescriptor toDescriptor(const ScreenInfo& screen);
std::vector<ScreenDescriptor> descriptors(const ScreenList& screens);

}  // namespace velto
