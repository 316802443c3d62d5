#pragma once

#include "system/capture/CursorTracker.h"

namespace velto::test {

// The keyboard focus as a test sets it: whether one of our windows has the keys.
struct HeldFocus final : KeyboardFocus {
    bool ours = false;
    bool isOurs() const override { return ours; }
};

}  // namespace velto::test
