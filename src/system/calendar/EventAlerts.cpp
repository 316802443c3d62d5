#include "system/calendar/EventAlerts.h"

#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "system/notifications/SystemNotifier.h"

#include <QPointer>

namespace velto {

EventAlerts::EventAlerts(CalendarService& calendar, SystemNotifier& notifier, SettingsStore& settings, Clock& clock,
                         QObject* parent)
    : QObject(parent), m_calendar(calendar), m_notifier(notifier), m_settings(settings), m_clock(clock) {}

QString EventAlerts::body(std::int64_t minutes, const CalendarEvent& event) {
    QString text = QStringLiteral("Começa em %1 min").arg(minutes);
    if (event.meeting) text += QStringLiteral(" · ") + MeetingLink::rawValue(event.meeting->provider);
    return text;
}

void EventAlerts::settingsChanged(const AppSettings& before, const AppSettings& after) {
    if (before.eventAlertMinutes != after.eventAlertMinutes) schedule();
}

void EventAlerts::schedule() {
    m_notifier.cancelPending(QStringLiteral("event."), [this, alive = QPointer<EventAlerts>(this)] {
        if (!alive) return;
        const std::int64_t minutes = m_settings.settings().eventAlertMinutes;
        if (minutes < 1) return;
        if (!m_calendar.isConnected()) return;
        const QDateTime now = m_clock.now();
        const QDateTime until = now.addSecs(static_cast<qint64>(horizon));
        for (const CalendarEvent& event : m_calendar.upcoming()) {
            if (event.isAllDay || !(event.start < until)) continue;
            const QDateTime fire = event.start.addSecs(-60 * minutes);
            if (fire <= now) continue;
            m_notifier.schedule(QStringLiteral("event.") + event.id, event.title, body(minutes, event), fire);
        }
    });
}

}  // namespace velto
