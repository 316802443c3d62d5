#pragma once

// The settings pane's live preview of the dial at half size: the pointer over its 390-point frame
// selects as it would over the real menu; nothing fires from it. Main thread.

#include "ui/radial/RadialState.h"

#include <QPointF>

#include <optional>

namespace velto::RadialPreview {

inline constexpr double kSide = 390;

// The offset from the dial's centre, in full-size dial points (y downwards), of a pointer at `at`
// from the frame's top-left; none outside the frame.
std::optional<QPointF> dialVector(QPointF at);

// The selection under a pointer at `at` in the frame; none (the pointer left) clears it.
void hover(RadialState& state, std::optional<QPointF> at);

}  // namespace velto::RadialPreview
