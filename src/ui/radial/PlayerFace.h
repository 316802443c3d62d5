#pragma once

// What the music ring's face shows, computed without drawing. Main thread.

#include <QDateTime>
#include <QString>

namespace velto::PlayerFace {

// Seconds as "m:ss", minutes not capped ("75:00" for 4500); the fraction dropped.
QString format(double seconds);

// The record's turn, in degrees clockwise: one turn every 5 seconds in a phase set by the clock
// alone (seconds since 1 January 2001), 0 while it does not spin.
double recordAngle(const QDateTime& at, bool spinning);

}  // namespace velto::PlayerFace
