#include "system/context/MeetingActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/logging/Log.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerFormat.h"
#include "platform/Workspace.h"

#include <cmath>

namespace velto {


const QString MeetingActions::timerID = QStringLiteral("meeting.timer");

MeetingActions::MeetingActions(ActivityCenter& activity, Workspace& workspace, Clock& clock, QObject* parent)
    : QObject(parent), m_activity(activity), m_workspace(workspace), m_clock(clock) {}

MeetingActions::~MeetingActions() {
    for (quint64 id : m_ends) m_clock.cancel(id);
}

bool MeetingActions::isTiming() const {
    for (const LiveActivity& a : m_activity.live())
        if (a.id == timerID) return true;
    return false;
}

void MeetingActions::startTimer(const CalendarEvent& event) {
    const QDateTime now = m_clock.now();
    LiveActivity timer;
    timer.id = timerID;
    timer.source = QStringLiteral("meeting");
    timer.symbol = QStringLiteral("video.fill");
    timer.title = event.title;
    timer.detail = QStringLiteral("Em reunião");
    timer.startedAt = now;
    timer.priority = 8;
    timer.isCancellable = true;
    m_activity.upsert(timer, [] {});

    double wait = static_cast<double>(now.msecsTo(event.end)) / 1000.0 + overrun;
    if (!std::isfinite(wait) || !event.end.isValid()) wait = shortestRun;
    wait = std::max(wait, shortestRun);
    auto id = std::make_shared<quint64>(0);
    // Aimed at a moment: a meeting that ended while the machine slept ends its timer on waking.
    *id = m_clock.scheduleAt(now.addMSecs(static_cast<qint64>(wait * 1000)), [this, id, startedAt = now] {
        std::erase(m_ends, *id);
        // A timer cancelled meanwhile, or replaced by a later one, is left alone.
        for (const LiveActivity& a : m_activity.live())
            if (a.id == timerID) {
                if (a.startedAt == startedAt) stopTimer();
                return;
            }
    });
    m_ends.push_back(*id);
}

void MeetingActions::stopTimer() {
    for (const LiveActivity& a : m_activity.live()) {
        if (a.id != timerID) continue;
        const double seconds = a.startedAt ? static_cast<double>(a.startedAt->msecsTo(m_clock.now())) / 1000.0 : 0;
        m_activity.finish(timerID, ActivityEvent::make(m_clock, QStringLiteral("video.fill"),
                                                       QStringLiteral("Reunião: ") + TimerFormat::format(seconds),
                                                       FeedbackStyle::success, QStringLiteral("meeting"), a.title));
        return;
    }
}

void MeetingActions::join(const CalendarEvent& event) {
    // A meeting whose address did not open is not under way: no timer for it.
    if (event.meeting && !m_workspace.open(event.meeting->url)) {
        Log::info(Log::modules(), QStringLiteral("Reunião: o endereço não abriu; o timer não começa"));
        return;
    }
    startTimer(event);
}

void MeetingActions::meetingNote(const CalendarEvent& event) {
    if (!notes) {
        Log::info(Log::modules(), QStringLiteral("Nota da reunião: as notas não estão disponíveis"));
        return;
    }
    const Note note = notes->meetingNote(event.id, event.title, event.start, event.end);
    notes->requestSelection(note.id);
    if (openModule) openModule(QStringLiteral("notes"));
}

}  // namespace velto
