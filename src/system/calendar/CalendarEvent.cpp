#include "system/calendar/CalendarEvent.h"

namespace velto {

double CalendarEvent::duration() const { return static_cast<double>(start.msecsTo(end)) / 1000.0; }

bool CalendarEvent::isHappening(const QDateTime& at) const { return start <= at && at < end; }

QString CalendarEvent::feedID(const QString& subscriptionID, const QString& uid, const QDateTime& start) {
    // Whole seconds, the fraction dropped toward zero (also before 1970).
    const qint64 ms = start.toMSecsSinceEpoch();
    const qint64 seconds = ms / 1000;
    return QStringLiteral("ics:") + subscriptionID + QLatin1Char(':') + uid + QLatin1Char(':') +
           QString::number(seconds);
}

}  // namespace velto
