#include "core/activity/LiveActivity.h"

#include <algorithm>

namespace velto {

namespace {
double secondsBetween(const QDateTime& from, const QDateTime& to) {
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}
}  // namespace

std::optional<double> LiveActivity::progressAt(const QDateTime& t) const {
    if (!countdown) return progress;
    const double total = secondsBetween(countdown->start, countdown->end);
    if (!(total > 0)) return 1.0;
    const double f = std::max(0.0, secondsBetween(countdown->start, t) / total);
    return std::min(f, 1.0);
}

std::optional<double> LiveActivity::remainingAt(const QDateTime& t) const {
    if (!countdown) return std::nullopt;
    return std::max(0.0, secondsBetween(t, countdown->end));
}

}  // namespace velto
