#pragma once

// Where the dial's parts go, computed without drawing: the labels' distance outside the ring, the
// separators after each item, the selected sector's highlight, and the nudge of the whole dial
// toward what the pointer designates. Angles are degrees clockwise from 12 o'clock. Main thread.

#include "ui/radial/RadialState.h"

#include <QPointF>

#include <utility>
#include <vector>

namespace velto::RadialDial {

// How far outside the ring a label or tooltip sits at `angle`: clear of the ring indicator at the
// bottom while there are several rings.
double outsideDistance(double angle, int ringCount, double scale);

// One separator after each item: a ring with fewer items than segments draws only those.
std::vector<double> separatorAngles(int itemCount, double sweep);

// The selected sector's highlight, 0.6° inside its borders.
std::pair<double, double> highlight(int segment, double sweep);

// The dial leans 5 points toward an enabled selected item and 8 toward a selected satellite,
// times the scale; nothing otherwise.
QPointF pull(const RadialState& state);

}  // namespace velto::RadialDial
