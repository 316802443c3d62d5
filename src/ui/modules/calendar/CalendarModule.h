#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class CalendarService;
class Clock;
class MeetingActions;
class PermissionsCenter;

// The "calendar" tab, "Agenda": the desktop's calendars and the subscribed feeds by month or
// week, the next meeting and the event editor; the connection view (640 points wide) while
// there is nothing to read.
class CalendarModule final : public NotchModule {
public:
    static const QString moduleID;
    static constexpr double connectWidth = 640;

    CalendarModule(CalendarService& calendar, MeetingActions& meetings, PermissionsCenter& permissions, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    std::vector<PermissionKind> permissions() const override;
    QWidget* makeView(const ModuleContext& context) override;
    // None while connected (the panel's own width); the connection view's width otherwise.
    std::optional<double> contentWidth() const override;

private:
    CalendarService& m_calendar;
    MeetingActions& m_meetings;
    PermissionsCenter& m_permissions;
    Clock& m_clock;
};

}  // namespace velto
