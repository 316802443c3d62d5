#pragma once

// The meeting timer of the notch: one live activity "meeting.timer" that shows a meeting is under
// way and, when it ends, leaves "Reunião: " and its length in the feed and its history. The
// agenda starts it for a calendar event (joining opens the meeting's address first); it ends by
// itself five minutes after the event, or when the user cancels it. A meeting held in a browser tab
// starts, keeps and ends it through the web watcher. Main thread.
//
// The container owns the one instance; the Agenda module takes it in its constructor.
//
//   meetings.join(event);

#include "core/context/WebMeeting.h"
#include "system/calendar/CalendarEvent.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class ActivityCenter;
class CaptureDeviceActivity;
class Clock;
class ContextService;
class NotesStore;
class Workspace;

class MeetingActions : public QObject {
    Q_OBJECT
public:
    static const QString timerID;  // "meeting.timer"
    // How long a calendar timer outlives its event, and the least it runs.
    static constexpr double overrun = 300;
    static constexpr double shortestRun = 60;

    // `notes` holds the meeting notes (none: they are not available and the note does nothing).
    MeetingActions(ActivityCenter& activity, Workspace& workspace, Clock& clock, NotesStore* notes = nullptr,
                   QObject* parent = nullptr);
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

    // The web road: every 3 s the meeting seen in the front browser's window, the meeting still open
    // among the windows of the browser where one was last seen, and whether that browser (or a child
    // process of it: Chromium records in one) records sound or any camera is on, decide through the
    // tracker whether a web meeting's timer starts, goes on or ends. A tick with no meeting visible
    // and none tracked does nothing. A second call replaces the first watcher.
    void watchWebMeetings(ContextService& context, CaptureDeviceActivity& capture);
    static constexpr double webTick = 3;
    // The web meeting followed, and the one whose timer the user cancelled.
    const std::optional<WebMeetingTracker::Session>& webSession() const { return m_web; }
    const std::optional<WebMeeting>& dismissedMeeting() const { return m_dismissed; }
    // A tick is waiting for its look at the recording devices.
    bool isProbing() const { return m_probing; }

Q_SIGNALS:
    // A meeting's note is ready: the panel is to open that module.
    void openModuleRequested(const QString& moduleID);

private:
    void tickWeb();
    void decideWeb(const std::optional<WebMeeting>& visible, const std::optional<WebMeeting>& stillOpen,
                   bool capturing);
    void showWebTimer(const WebMeetingTracker::Session& session);
    void nextWebTick();

    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Clock& m_clock;
    std::vector<quint64> m_ends;
    QPointer<NotesStore> m_notes;
    QPointer<ContextService> m_context;
    CaptureDeviceActivity* m_capture = nullptr;
    quint64 m_webTimer = 0;
    quint64 m_watch = 0;  // bumped by every watchWebMeetings, so an older tick's answer is dropped
    bool m_probing = false;
    std::optional<WebMeetingTracker::Session> m_web;
    std::optional<WebMeeting> m_dismissed;
};

}  // namespace velto
