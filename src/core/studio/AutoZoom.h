#pragma once

// The automatic zooms of a studio recording, planned from what the user did: every click (right
// clicks included) and every key combination is an event worth a closer look. Events closer than
// `gap` form a burst; each burst gets one zoom from a little before its first event until a hold
// after the pointer stops moving, at least 2 × transition + 0.6 s long; zooms less than 0.9 s
// apart merge. Pure: the same input gives the same starts, ends and scales (only the ids differ).
//
//   auto zooms = AutoZoom::plan(track, duration, ZoomMotion::balanced, 2.4, style.transition);

#include "core/studio/CursorTrack.h"
#include "core/studio/StudioStyle.h"
#include "core/studio/ZoomSegment.h"

#include <vector>

namespace velto {

namespace AutoZoom {

// Seconds before the first event and after the activity, per motion.
double lead(ZoomMotion motion);
double hold(ZoomMotion motion);

// Zooms ordered by start, each starting at least 0.9 s after the previous one ends, each with a
// new id, `isAuto` and `followsCursor` true, no focus and no transition of its own. Events outside
// 0...duration are ignored; a recording of at most one second (or whose duration is not a finite
// number) gets none.
std::vector<ZoomSegment> plan(const CursorTrack& track, double duration, ZoomMotion motion, double gap,
                              double transition);

}  // namespace AutoZoom

}  // namespace velto
