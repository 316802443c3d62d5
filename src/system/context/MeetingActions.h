#pragma once

// The meeting timer of the notch: one live activity "meeting.timer" that shows a meeting is under
// way and, when it ends, leaves "Reunião: " and its length in the feed and its history. The
// agenda starts it for a calendar event (joining opens the meeting's address first); it ends by
// itself five minutes after the event, or when the user cancels it. Main thread.
//
// The container owns the one instance; the Agenda module takes it in its constructor.
//
//   meetings.join(event);

#include "system/calendar/CalendarEvent.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace velto {

class ActivityCenter;
class Clock;
class NotesStore;
class Workspace;

class MeetingActions : public QObject {
    Q_OBJECT
public:
    static const QString timerID;  // "meeting.timer"
    // How long a calendar timer outlives its event, and the least it runs.
    static constexpr double overrun = 300;
    static constexpr double shortestRun = 60;

    MeetingActions(ActivityCenter& activity, Workspace& workspace, Clock& clock, QObject* parent = nullptr);
    ~MeetingActions() override;

    // Shows the timer for the event (replacing any meeting timer) and ends it 300 s after the
    // event's end, at least 60 s from now, unless it was cancelled or replaced by then.
    void startTimer(const CalendarEvent& event);
    // Ends the running meeting timer with its summary.
    void stopTimer();
    bool isTiming() const;
    // Opens the meeting's address (when it has one), then times the meeting; a meeting whose
    // address the desktop did not open gets no timer.
    void join(const CalendarEvent& event);
    // The event's note in the notes (made when missing), selected, and the Notes module opened.
    void meetingNote(const CalendarEvent& event);

    // Opens a module of the panel, and the notes the meeting notes go to; set by the service wiring.
    std::function<void(const QString& moduleID)> openModule;
    QPointer<NotesStore> notes;

private:
    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Clock& m_clock;
    std::vector<quint64> m_ends;
};

}  // namespace velto
