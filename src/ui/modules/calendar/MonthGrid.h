#pragma once

#include "ui/kit/Observable.h"
#include "ui/modules/calendar/CalendarListing.h"

#include <QDate>
#include <QWidget>

#include <vector>

namespace velto {

class CalendarService;
class Clock;
class DayCell;
class PlainSymbolButton;
namespace kit {
class Text;
}

// The month page of the agenda's left column: the month's name and year between two chevrons,
// the weekday initials, then six weeks of day cells with a dot on every day an event starts.
// Opens on the current month whatever the selected day; the chevrons change only the month
// shown, a cell selects its day (also one of a neighbouring month).
class MonthGrid : public QWidget {
    Q_OBJECT
public:
    MonthGrid(CalendarService& service, kit::Binding<QDate> selectedDay, Clock& clock,
              AgendaCalendar calendar = AgendaCalendar::forLocale(), QWidget* parent = nullptr);

    // The 42 days shown for the month holding `month`.
    static std::vector<QDate> days(const QDate& month, const AgendaCalendar& calendar);

    // Reads the service and the selected day again.
    void refresh();
    // The first day of the month shown.
    QDate month() const { return m_month; }
    void showMonth(const QDate& month);

    const std::vector<DayCell*>& cells() const { return m_cells; }
    kit::Text* title() const { return m_title; }
    QStringList weekdayHeader() const;
    PlainSymbolButton* previousButton() const { return m_previous; }
    PlainSymbolButton* nextButton() const { return m_next; }

private:
    CalendarService& m_service;
    kit::Binding<QDate> m_selected;
    Clock& m_clock;
    AgendaCalendar m_calendar;
    QDate m_month;
    kit::Text* m_title;
    PlainSymbolButton* m_previous;
    PlainSymbolButton* m_next;
    std::vector<kit::Text*> m_weekdays;
    std::vector<DayCell*> m_cells;
};

}  // namespace velto
