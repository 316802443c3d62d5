#pragma once

#include "ui/kit/HoverButton.h"
#include "ui/kit/Observable.h"
#include "ui/modules/calendar/CalendarListing.h"

#include <QDate>
#include <QWidget>

#include <vector>

namespace velto {

class CalendarService;
class Clock;
class PlainSymbolButton;
namespace kit {
class Text;
}

// One day of the week strip: its abbreviated weekday and day, and how many events start on it.
class WeekDayRow : public kit::HoverButton {
    Q_OBJECT
public:
    struct Look {
        QDate day;
        QString text;    // "seg., 5"
        int count = 0;   // shown from 1
        bool selected = false;
        bool isToday = false;
        bool operator==(const Look&) const = default;
    };
    explicit WeekDayRow(std::function<void()> action, QWidget* parent = nullptr);
    void setLook(const Look& look);
    const Look& look() const { return m_look; }
    // 18 for the row and the 4 to the next one; shorter, down to kMinimumHeight, in a panel too
    // short for seven such rows.
    static constexpr int kHeight = 22;
    static constexpr int kMinimumHeight = 13;
    QSize sizeHint() const override { return {196, kHeight}; }
    QSize minimumSizeHint() const override { return {40, kMinimumHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look m_look;
};

// The week of the selected day, one row per day, under "Semana 12" between two chevrons that
// move the selected day by a week.
class WeekStrip : public QWidget {
    Q_OBJECT
public:
    WeekStrip(CalendarService& service, kit::Binding<QDate> selectedDay, Clock& clock,
              AgendaCalendar calendar = AgendaCalendar::forLocale(), QWidget* parent = nullptr);

    void refresh();
    QDate weekStart() const;
    const std::vector<WeekDayRow*>& rows() const { return m_rows; }
    kit::Text* title() const { return m_title; }
    PlainSymbolButton* previousButton() const { return m_previous; }
    PlainSymbolButton* nextButton() const { return m_next; }

private:
    CalendarService& m_service;
    kit::Binding<QDate> m_selected;
    Clock& m_clock;
    AgendaCalendar m_calendar;
    kit::Text* m_title;
    PlainSymbolButton* m_previous;
    PlainSymbolButton* m_next;
    std::vector<WeekDayRow*> m_rows;
};

}  // namespace velto
