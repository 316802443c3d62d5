#pragma once

// The Agenda module's content. While the calendar service has nothing to read it is the
// connection view; once connected, the agenda: on the left the scope switch over the month grid
// or the week strip, on the right the next-event banner over the selected day's list, or the
// event editor; in the top right corner "Novo compromisso" and "Abrir Calendário".
//
//   auto* view = new CalendarRootView(calendar, meetings, permissions, clock);

#include "ui/modules/calendar/AgendaActions.h"
#include "ui/modules/calendar/CalendarListing.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace velto {

class MeetingActions;

class CalendarConnectView;
class CalendarService;
class Clock;
class DayAgenda;
class EventEditor;
class MonthGrid;
class NextEventBanner;
class PermissionsCenter;
class WeekStrip;
enum class CalendarScope { month, week };

namespace kit {
class NotchIconButton;
template <class Value>
class NotchSegmented;
}  // namespace kit

class AgendaView : public QWidget {
    Q_OBJECT
public:
    AgendaView(CalendarService& calendar, MeetingActions& meetings, Clock& clock, QWidget* parent = nullptr);
    ~AgendaView() override;

    QDate selectedDay() const { return m_selectedDay; }
    void setSelectedDay(const QDate& day);
    CalendarScope scope() const { return m_scope; }
    void setScope(CalendarScope scope);
    const std::optional<EventDraft>& editing() const { return m_editing; }
    void setEditing(std::optional<EventDraft> draft);

    kit::NotchSegmented<CalendarScope>* scopePicker() const { return m_scopePicker; }
    MonthGrid* monthGrid() const;
    WeekStrip* weekStrip() const;
    NextEventBanner* banner() const { return m_banner; }
    DayAgenda* dayAgenda() const { return m_day; }
    EventEditor* editor() const;
    kit::NotchIconButton* newEventButton() const { return m_newEvent; }
    kit::NotchIconButton* openCalendarButton() const { return m_openCalendar; }
    QWidget* cornerButtons() const { return m_corner; }

    static constexpr int kLeftColumnWidth = 196;
    static constexpr int kColumnSpacing = 14;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeCorner();

    CalendarService& m_calendar;
    Clock& m_clock;
    AgendaCalendar m_agendaCalendar;
    AgendaActions m_actions;
    QDate m_selectedDay;
    CalendarScope m_scope = CalendarScope::month;
    std::optional<EventDraft> m_editing;

    QWidget* m_left;
    kit::NotchSegmented<CalendarScope>* m_scopePicker;
    QPointer<MonthGrid> m_month;
    QPointer<WeekStrip> m_week;
    QWidget* m_right;
    QWidget* m_list;  // the banner over the day's list
    NextEventBanner* m_banner;
    DayAgenda* m_day;
    QPointer<EventEditor> m_editor;
    QWidget* m_corner;
    kit::NotchIconButton* m_newEvent;
    kit::NotchIconButton* m_openCalendar;
};

class CalendarRootView : public QWidget {
    Q_OBJECT
public:
    CalendarRootView(CalendarService& calendar, MeetingActions& meetings, PermissionsCenter& permissions, Clock& clock,
                     QWidget* parent = nullptr);
    ~CalendarRootView() override;

    CalendarConnectView* connectView() const;
    AgendaView* agenda() const;

private:
    void refresh();

    CalendarService& m_calendar;
    MeetingActions& m_meetings;
    PermissionsCenter& m_permissions;
    Clock& m_clock;
    QPointer<CalendarConnectView> m_connect;
    QPointer<AgendaView> m_agenda;
};

}  // namespace velto
