#pragma once

#include <QWidget>

namespace velto {

class CalendarService;
class PermissionsCenter;
namespace kit {
class NotchActionButton;
class Text;
}  // namespace kit

// What the Agenda shows while it has nothing to read (no access to the desktop's calendars and
// no feed): how to connect a calendar, the button for the desktop's calendars and the one for
// the Google Agenda window.
class CalendarConnectView : public QWidget {
    Q_OBJECT
public:
    CalendarConnectView(CalendarService& calendar, PermissionsCenter& permissions, QWidget* parent = nullptr);

    kit::Text* heading() const { return m_heading; }
    kit::NotchActionButton* accessButton() const { return m_access; }
    kit::NotchActionButton* googleButton() const { return m_google; }

    static constexpr int kTextWidth = 440;

private:
    void refresh();

    CalendarService& m_calendar;
    PermissionsCenter& m_permissions;
    kit::Text* m_heading;
    kit::NotchActionButton* m_access;
    kit::NotchActionButton* m_google;
};

}  // namespace velto
