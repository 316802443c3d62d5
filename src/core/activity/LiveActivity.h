#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

// A closed span of time; start is never after end.
struct DateRange {
    QDateTime start;
    QDateTime end;
    bool operator==(const DateRange&) const = default;
};

// One running item shown beside the collapsed notch: progress, a countdown or an elapsed time.
// Never stored.
struct LiveActivity {
    QString id;  // one live entry per id
    QString source;
    QString symbol;
    QString title;
    std::optional<QString> detail;
    std::optional<double> progress;  // 0…1
    std::optional<DateRange> countdown;
    std::optional<QDateTime> startedAt;
    std::int64_t priority = 0;  // higher first
    bool isCancellable = false;

    // With a countdown, the share of it already elapsed (0 before it starts, 1 once over or when it
    // has no length); otherwise the stored progress.
    std::optional<double> progressAt(const QDateTime& t) const;
    // Seconds left of the countdown, never below 0; none without one.
    std::optional<double> remainingAt(const QDateTime& t) const;

    bool operator==(const LiveActivity&) const = default;
};

}  // namespace velto
