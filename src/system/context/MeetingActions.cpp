#include "system/context/MeetingActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/logging/Log.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "core/timers/TimerFormat.h"
#include "platform/ProcessTree.h"
#include "platform/Workspace.h"
#include "system/context/ContextService.h"
#include "system/devices/DeviceServices.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace velto {


const QString MeetingActions::timerID = QStringLiteral("meeting.timer");

MeetingActions::MeetingActions(ActivityCenter& activity, Workspace& workspace, Clock& clock, NotesStore* notes,
                               QObject* parent)
    : QObject(parent), m_activity(activity), m_workspace(workspace), m_clock(clock), m_notes(notes) {}

MeetingActions::~MeetingActions() {
    for (quint64 id : m_ends) m_clock.cancel(id);
    m_clock.cancel(m_webTimer);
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
    if (!m_notes) {
        Log::info(Log::modules(), QStringLiteral("Nota da reunião: as notas não estão disponíveis"));
        return;
    }
    const Note note = m_notes->meetingNote(event.id, event.title, event.start, event.end);
    m_notes->requestSelection(note.id);
    Q_EMIT openModuleRequested(QStringLiteral("notes"));
}

void MeetingActions::watchWebMeetings(ContextService& context, CaptureDeviceActivity& capture) {
    m_clock.cancel(m_webTimer);
    m_webTimer = 0;
    ++m_watch;
    m_probing = false;
    m_context = &context;
    m_capture = &capture;
    tickWeb();
}

void MeetingActions::nextWebTick() {
    m_webTimer = m_clock.schedule(webTick, [this] {
        m_webTimer = 0;
        tickWeb();
    });
}

void MeetingActions::tickWeb() {
    if (!m_context) return;
    const std::optional<WebMeeting> visible = m_context->webMeeting();
    // Idle: nothing seen and nothing followed costs one read.
    if (!visible && !m_web) return nextWebTick();
    const std::optional<qint64> pid = m_context->meetingBrowserPID();
    std::optional<WebMeeting> stillOpen;
    if (pid) {
        const std::optional<WebMeeting> tracked = m_web ? std::optional(m_web->meeting) : std::nullopt;
        for (const QString& title : m_context->windowTitles(*pid)) {
            const auto found = WebMeeting::detect(title);
            if (found && (!tracked || *found == *tracked)) {
                stillOpen = found;
                break;
            }
        }
    }
    // The sound server's captures and the cameras are looked at off the main thread.
    m_probing = true;
    const quint64 watch = m_watch;
    QtConcurrent::run(WorkerPools::files(), [capture = m_capture, pid] {
        bool recording = false;
        if (pid)
            for (qint64 p : capture->capturingProcesses())
                recording = recording || processtree::isSameOrDescendant(p, *pid);
        return recording || capture->isCameraInUse();
    }).then(this, [this, watch, visible, stillOpen](bool capturing) {
        if (watch != m_watch) return;
        m_probing = false;
        decideWeb(visible, stillOpen, capturing);
        nextWebTick();
    });
}

void MeetingActions::decideWeb(const std::optional<WebMeeting>& visible, const std::optional<WebMeeting>& stillOpen,
                               bool capturing) {
    const QDateTime now = m_clock.now();
    const WebMeetingTracker::Decision decision =
        WebMeetingTracker::decide({visible, stillOpen, capturing}, m_web, m_dismissed, now);
    switch (decision.kind) {
    case WebMeetingTracker::Decision::Kind::start:
        m_web = decision.session;
        showWebTimer(*m_web);
        break;
    case WebMeetingTracker::Decision::Kind::keep:
        m_web = decision.session;
        if (!isTiming()) showWebTimer(*m_web);
        break;
    case WebMeetingTracker::Decision::Kind::finish: {
        m_web = decision.session;
        const double seconds = double(m_web->started.msecsTo(m_web->lastActive)) / 1000.0;
        m_activity.finish(timerID, ActivityEvent::make(m_clock, QStringLiteral("video.fill"),
                                                       QStringLiteral("Reunião: ") + TimerFormat::format(seconds),
                                                       FeedbackStyle::success, QStringLiteral("meeting"),
                                                       WebMeeting::title(m_web->meeting.service)));
        break;
    }
    case WebMeetingTracker::Decision::Kind::none:
        if (m_web && m_web->ended && m_web->lastActive.msecsTo(now) > qint64(WebMeetingTracker::kResumeWithin * 1000))
            m_web.reset();
        break;
    }
}

void MeetingActions::showWebTimer(const WebMeetingTracker::Session& session) {
    LiveActivity timer;
    timer.id = timerID;
    timer.source = QStringLiteral("meeting");
    timer.symbol = QStringLiteral("video.fill");
    timer.title = WebMeeting::title(session.meeting.service);
    timer.detail = session.meeting.name;
    timer.startedAt = session.started;
    timer.priority = 8;
    timer.isCancellable = true;
    // Cancelling forgets the meeting and keeps it untimed until another one is cancelled.
    m_activity.upsert(timer, [this, meeting = session.meeting] {
        m_dismissed = meeting;
        m_web.reset();
    });
}

}  // namespace velto
