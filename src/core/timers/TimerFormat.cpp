#include "core/timers/TimerFormat.h"

#include "core/timers/TimerMath.h"

#include <algorithm>

namespace velto::TimerFormat {

QString format(double seconds) {
    // Saturates for a length no 64-bit count of seconds holds (only a hand-edited file has one).
    const long long total = std::max<long long>(timer_math::ceiling(seconds), 0);
    const long long h = total / 3600, m = (total % 3600) / 60, s = total % 60;
    if (total < 3600) return QString::asprintf("%lld:%02lld", m, s);
    return QString::asprintf("%lld:%02lld:%02lld", h, m, s);
}

}  // namespace velto::TimerFormat
