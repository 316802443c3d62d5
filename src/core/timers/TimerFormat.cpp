#include "core/timers/TimerFormat.h"

#include <cmath>

namespace velto::TimerFormat {

QString format(double seconds) {
    const long long total = (std::isfinite(seconds) && seconds > 0) ? static_cast<long long>(std::ceil(seconds)) : 0;
    const long long h = total / 3600, m = (total % 3600) / 60, s = total % 60;
    if (total < 3600) return QString::asprintf("%lld:%02lld", m, s);
    return QString::asprintf("%lld:%02lld:%02lld", h, m, s);
}

}  // namespace velto::TimerFormat
