#pragma once

// The radial settings pane's edits of the rings and what its preview shows, each edit one settings
// change. Main thread.

#include "core/settings/AppSettings.h"
#include "ui/radial/RadialItem.h"

#include <vector>

namespace velto::RadialPaneRules {

// A ring switched on joins the end of the scroll order once; switched off, every occurrence goes.
// The start ring is never touched.
void setRing(AppSettings& settings, RadialRingKind kind, bool on);
// Swaps the kind's first occurrence with its neighbour `step` away; nothing when either is outside.
void moveRing(AppSettings& settings, RadialRingKind kind, int step);
// Opens the menu on `kind`, even the context ring, which joins the rings when missing.
void startRing(AppSettings& settings, RadialRingKind kind);

// The ring the preview shows: the first of `kind`, else the first.
int previewIndex(const std::vector<RadialRing>& rings, RadialRingKind kind);
// The preview's dial is a little smaller than the menu's.
inline double previewScale(RadialSize size) { return scale(size) * 0.92; }

}  // namespace velto::RadialPaneRules

namespace velto::RadialPaneRules {

// What "Segurar por" shows: the delay the key monitor uses (kept between 0.1 and 0.5 s, the default
// for a value that is no number), in whole milliseconds, and " ms".
QString holdDelayText(double seconds);

}  // namespace velto::RadialPaneRules
