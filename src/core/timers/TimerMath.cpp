#include "core/timers/TimerMath.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::timer_math {

namespace {
constexpr double kMaxInt64 = 9223372036854775807.0;  // rounds to 2^63
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

std::int64_t held(double whole) {
    if (std::isnan(whole)) return 0;
    // 2^63 itself does not fit; -2^63 does.
    if (whole >= kMaxInt64) return kLargest;
    if (whole <= -kMaxInt64) return kSmallest;
    return static_cast<std::int64_t>(whole);
}
}  // namespace

QDateTime earliestDate() { return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()); }

QDateTime latestDate() { return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()); }

QDateTime addSeconds(const QDateTime& date, double seconds) {
    static const double first = static_cast<double>(earliestDate().toMSecsSinceEpoch());
    static const double last = static_cast<double>(latestDate().toMSecsSinceEpoch());
    if (std::isnan(seconds)) seconds = 0;
    const double ms = std::clamp(static_cast<double>(date.toMSecsSinceEpoch()) + seconds * 1000.0, first, last);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(ms)), QTimeZone::utc());
}

double secondsBetween(const QDateTime& from, const QDateTime& to) {
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

std::int64_t truncated(double value) { return held(std::trunc(value)); }

std::int64_t ceiling(double value) { return held(std::ceil(value)); }

std::int64_t multiplied(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return ((a < 0) != (b < 0)) ? kSmallest : kLargest;
}

}  // namespace velto::timer_math
