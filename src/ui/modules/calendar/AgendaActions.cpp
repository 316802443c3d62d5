#include "ui/modules/calendar/AgendaActions.h"

#include "system/calendar/CalendarService.h"
#include "system/context/MeetingActions.h"

namespace velto {

void AgendaActions::join(const CalendarEvent& event) const {
    if (meetings) meetings->join(event);
}

void AgendaActions::note(const CalendarEvent& event) const {
    if (meetings) meetings->meetingNote(event);
}

void AgendaActions::timer(const CalendarEvent& event) const {
    if (meetings) meetings->startTimer(event);
}

void AgendaActions::perform(RowMenuItem::Action action, const CalendarEvent& event) const {
    using A = RowMenuItem::Action;
    switch (action) {
    case A::join: join(event); break;
    case A::note: note(event); break;
    case A::timer: timer(event); break;
    case A::edit:
        if (edit) edit(EventDraft::forEvent(event));
        break;
    case A::remove:
        // A failed deletion shows nothing: the row stays while the service lists the event.
        if (service) service->deleteEvent(event.id, {});
        break;
    case A::openCalendar:
        if (service) service->openCalendarApp();
        break;
    }
}

}  // namespace velto
