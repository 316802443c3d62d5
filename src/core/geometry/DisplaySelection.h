#pragma once

#include "core/geometry/DisplayMode.h"
#include "core/geometry/ScreenDescriptor.h"

#include <cstdint>
#include <vector>

namespace velto {

// Which of the attached screens get a notch window.
namespace DisplaySelection {

// The display numbers chosen by `mode` among `screens` (in the window system's order). Every mode
// but `all` yields at most one number; a `specific` screen that is not attached falls back to
// `automatic` without changing the stored choice, so it is picked again once it returns.
std::vector<std::uint32_t> targets(const DisplayMode& mode, const std::vector<ScreenDescriptor>& screens);

}  // namespace DisplaySelection
}  // namespace velto
