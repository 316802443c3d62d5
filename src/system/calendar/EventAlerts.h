#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace velto {

class CalendarService;
class Clock;
class SettingsStore;
class SystemNotifier;
struct AppSettings;
struct CalendarEvent;

// The calendar's alerts as desktop notifications, rebuilt whole: every waiting "event."
// notification is withdrawn, then each timed event of the agenda that starts within a day gets
// one `eventAlertMinutes` before it ("Começa em 5 min · Zoom"), when that moment is still ahead.
// Nothing when the setting is below 1 or the calendar is not connected. Main thread.
//
//   connect(&calendar, &CalendarService::refreshed, &alerts, &EventAlerts::schedule);
class EventAlerts : public QObject {
    Q_OBJECT
public:
    EventAlerts(CalendarService& calendar, SystemNotifier& notifier, SettingsStore& settings, Clock& clock,
                QObject* parent = nullptr);

    void schedule();
    // A change of the settings: the alerts again when their lead time changed.
    void settingsChanged(const AppSettings& before, const AppSettings& after);

    static QString body(std::int64_t minutes, const CalendarEvent& event);
    static constexpr double horizon = 86400;

private:
    CalendarService& m_calendar;
    SystemNotifier& m_notifier;
    SettingsStore& m_settings;
    Clock& m_clock;
};

}  // namespace velto
