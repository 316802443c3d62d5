#pragma once

#include "core/state/NotchBehavior.h"
#include "core/state/NotchEvent.h"
#include "core/state/NotchState.h"

namespace velto {

// The one place where a notch's presentation changes: pure and total, with no clock; delays,
// animation and reactions belong to the callers.
namespace NotchStateMachine {

NotchState reduce(const NotchState& state, NotchEvent event, const NotchBehavior& behavior);

}  // namespace NotchStateMachine
}  // namespace velto
