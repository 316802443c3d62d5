#pragma once

// The agenda card: once calendars are connected, the next two timed events that have not ended
// (a colour bar, the title, when, and "Entrar" for a meeting within the hour) above a five-day
// strip; before that, the pitch with "Conectar" and "Google".

#include "system/calendar/CalendarEvent.h"
#include "ui/modules/home/CardFrame.h"

#include <QColor>
#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace velto {

class CalendarService;
class Clock;
class MeetingActions;
namespace kit {
class NotchActionButton;
class TimelineClock;
}  // namespace kit

class AgendaCard : public CardFrame {
    Q_OBJECT
public:
    AgendaCard(CalendarService& calendar, MeetingActions* meetings, Clock& clock, const ModuleContext& context,
               QWidget* parent = nullptr);

    // The events listed at `now`: timed, not ended, the first two.
    static std::vector<CalendarEvent> listed(const QList<CalendarEvent>& upcoming, const QDateTime& now);
    // Whether an event shows "Entrar" at `now`: it has a link and starts within the hour (or runs).
    static bool joinable(const CalendarEvent& event, const QDateTime& now);

    QWidget* connectedContent() const { return m_connected; }
    QWidget* pitchContent() const { return m_pitch; }
    // The rows' texts (title, when) as shown, for tests.
    std::vector<std::pair<QString, QString>> rowTexts() const;
    std::vector<kit::HoverButton*> joinButtons() const { return m_joins; }
    kit::NotchActionButton* connectButton() const { return m_connect; }

private:
    // What one row shows.
    struct RowLook {
        QString title, when;
        QColor color;
        bool running = false;
        QString join;  // the join button's tip, none without one
        bool operator==(const RowLook&) const = default;
    };
    void refresh();

    CalendarService& m_calendar;
    MeetingActions* m_meetings;
    Clock& m_clock;
    ModuleContext m_context;
    QWidget* m_connected;
    QWidget* m_pitch;
    QWidget* m_rows;
    QWidget* m_strip;
    QWidget* m_plus;
    kit::NotchActionButton* m_connect;
    std::vector<kit::HoverButton*> m_joins;
    std::vector<CalendarEvent> m_events;
    std::optional<std::vector<RowLook>> m_looks;  // none while not connected
    kit::TimelineClock* m_timeline;
};

}  // namespace velto
