#pragma once

#include "ui/modules/calendar/CalendarListing.h"

#include <functional>

namespace velto {

class CalendarService;
class MeetingActions;

// What the agenda's buttons and row menus do with an event. Joining, the meeting note and the
// timer go through the meeting actions the module was given.
struct AgendaActions {
    CalendarService* service = nullptr;
    MeetingActions* meetings = nullptr;
    // Hands a draft to the agenda, which opens the editor.
    std::function<void(const EventDraft&)> edit;

    void join(const CalendarEvent& event) const;
    void note(const CalendarEvent& event) const;
    void timer(const CalendarEvent& event) const;
    void perform(RowMenuItem::Action action, const CalendarEvent& event) const;
};

}  // namespace velto
