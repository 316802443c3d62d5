#pragma once

#include "ui/modules/calendar/AgendaActions.h"
#include "ui/modules/calendar/CalendarListing.h"

#include <QDate>
#include <QWidget>

#include <vector>

class QMenu;

namespace velto {

class CalendarService;
class Clock;
class ColourBar;
class PlainSymbolButton;
namespace kit {
class KeyedList;
class Text;
}

// One event of the day list: the calendar's colour, the title, the times (or "Dia inteiro") and
// the place; the join icon when it has a meeting link; dimmed once it has ended. Its context
// menu holds every action on the event.
class EventRow : public QWidget {
    Q_OBJECT
public:
    EventRow(const CalendarEvent& event, const QDateTime& now, AgendaCalendar calendar, AgendaActions actions,
             QWidget* parent = nullptr);
    void setEvent(const CalendarEvent& event, const QDateTime& now);
    const CalendarEvent& event() const { return m_event; }

    bool isDimmed() const { return m_dimmed; }
    PlainSymbolButton* joinButton() const { return m_join; }
    kit::Text* titleText() const { return m_title; }
    kit::Text* timeText() const { return m_time; }
    // The context menu as it opens (the caller owns it).
    QMenu* makeMenu();

    static constexpr int kHeight = 32;
    static constexpr double pastOpacity = 0.55;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CalendarEvent m_event;
    AgendaCalendar m_calendar;
    AgendaActions m_actions;
    bool m_dimmed = false;
    ColourBar* m_bar;
    kit::Text* m_title;
    kit::Text* m_time;
    PlainSymbolButton* m_join;
};

// The selected day's list: its title, then its events in the service's order, or
// "Nenhum compromisso.".
class DayAgenda : public QWidget {
    Q_OBJECT
public:
    DayAgenda(CalendarService& service, const QDate& day, Clock& clock, AgendaCalendar calendar, AgendaActions actions,
              QWidget* parent = nullptr);
    void setDay(const QDate& day);
    QDate day() const { return m_day; }
    void refresh();

    kit::Text* title() const { return m_title; }
    kit::Text* emptyText() const { return m_empty; }
    std::vector<EventRow*> rows() const;

private:
    CalendarService& m_service;
    QDate m_day;
    Clock& m_clock;
    AgendaCalendar m_calendar;
    AgendaActions m_actions;
    kit::Text* m_title;
    kit::Text* m_empty;
    kit::KeyedList* m_list;
};

}  // namespace velto
