#include "platform/CalendarStore.h"

#include "core/calendar/ICSWriter.h"

namespace velto {

std::pair<QDate, QDate> CalendarStore::wholeDays(const Change& change) {
    return ics::wholeDays(change.start, change.end);
}

}  // namespace velto
