#pragma once

#include <QString>

namespace velto::TimerFormat {

// A running time or a countdown as the timer centre shows it: whole seconds rounded up,
// "m:ss" under an hour, else "h:mm:ss". Negative and undefined amounts read as 0:00.
QString format(double seconds);

}  // namespace velto::TimerFormat
