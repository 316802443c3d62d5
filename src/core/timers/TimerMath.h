#pragma once

// Arithmetic on the timers' seconds and dates that holds for any value a hand-edited file can
// carry (1e300, negative lengths): conversions to 64 bits saturate instead of overflowing, and
// dates stay within the four-digit years that the timers file can store and read back.

#include <QDateTime>

#include <cstdint>

namespace velto::timer_math {

// The first and last instants a stored date can hold: 0001-01-01T00:00:00Z, 9999-12-31T23:59:59Z.
QDateTime earliestDate();
QDateTime latestDate();

// `date` moved by `seconds`, held within the stored range; NaN moves nothing.
QDateTime addSeconds(const QDateTime& date, double seconds);
// Seconds from `from` to `to` (negative when `to` is earlier).
double secondsBetween(const QDateTime& from, const QDateTime& to);

// Toward zero, and the ceiling, held within the 64-bit range; NaN gives 0.
std::int64_t truncated(double value);
std::int64_t ceiling(double value);
// a × b held within the 64-bit range.
std::int64_t multiplied(std::int64_t a, std::int64_t b);

}  // namespace velto::timer_math
