#pragma once

#include "ui/modules/calendar/CalendarListing.h"

#include <functional>

namespace velto {

class CalendarService;

// What the agenda's buttons and row menus do with an event. Joining, the meeting note and the
// timer go through the meeting actions the service wiring shares; without them (before start-up
// ends, or a view shown on its own) those three do nothing.
struct AgendaActions {
    CalendarService* service = nullptr;
    // Hands a draft to the agenda, which opens the editor.
    std::function<void(const EventDraft&)> edit;

    void join(const CalendarEvent& event) const;
    void note(const CalendarEvent& event) const;
    void timer(const CalendarEvent& event) const;
    void perform(RowMenuItem::Action action, const CalendarEvent& event) const;
};

}  // namespace velto
