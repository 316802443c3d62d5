#include "platform/CalendarStore.h"

namespace velto {

std::pair<QDate, QDate> CalendarStore::wholeDays(const Change& change) {
    const QDateTime start = change.start.toLocalTime();
    const QDateTime end = change.end.toLocalTime();
    const QDate first = start.date();
    QDate last = end.date();
    if (end.time() != QTime(0, 0)) last = last.addDays(1);
    if (last <= first) last = first.addDays(1);
    return {first, last};
}

}  // namespace velto
