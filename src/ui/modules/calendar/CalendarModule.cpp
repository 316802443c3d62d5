#include "ui/modules/calendar/CalendarModule.h"

#include "core/permissions/PermissionKind.h"
#include "system/calendar/CalendarService.h"
#include "ui/modules/calendar/CalendarListing.h"
#include "ui/modules/calendar/CalendarView.h"

namespace velto {

const QString CalendarModule::moduleID = calendar_texts::moduleID;

CalendarModule::CalendarModule(CalendarService& calendar, MeetingActions& meetings, PermissionsCenter& permissions,
                               Clock& clock)
    : m_calendar(calendar), m_meetings(meetings), m_permissions(permissions), m_clock(clock) {}

QString CalendarModule::title() const { return calendar_texts::title; }
QString CalendarModule::symbol() const { return calendar_texts::symbol; }
std::vector<PermissionKind> CalendarModule::permissions() const { return {PermissionKind::calendar}; }

QWidget* CalendarModule::makeView(const ModuleContext&) {
    return new CalendarRootView(m_calendar, m_meetings, m_permissions, m_clock);
}

std::optional<double> CalendarModule::contentWidth() const {
    if (m_calendar.isConnected()) return std::nullopt;
    return connectWidth;
}

}  // namespace velto
