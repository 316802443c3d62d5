// The meeting timer of the agenda's road: a live activity that ends by itself five minutes after
// the event (at least a minute from now) with "Reunião: " and its length, unless cancelled or
// replaced first.

#include "system/context/MeetingActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryWorkspace.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <tuple>

using namespace velto;

namespace {

struct Fixture {
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC)};
    ActivityCenter activity{std::nullopt, 30, clock};
    MemoryWorkspace workspace;
    MeetingActions meetings{activity, workspace, clock};

    CalendarEvent event(const QString& title, double endsIn, std::optional<QString> link = std::nullopt) {
        CalendarEvent e;
        e.id = title;
        e.title = title;
        e.start = clock.now().addSecs(-600);
        e.end = clock.now().addMSecs(static_cast<qint64>(endsIn * 1000));
        if (link) e.meeting = MeetingLink{MeetingLink::Provider::googleMeet, QUrl(*link)};
        return e;
    }
    const LiveActivity* timer() const {
        for (const LiveActivity& a : activity.live())
            if (a.id == "meeting.timer") return &a;
        return nullptr;
    }
};

}  // namespace

TEST(MeetingActions, ACalendarTimerEndsFiveMinutesAfterTheEventWithItsLength) {
    Fixture f;
    f.meetings.startTimer(f.event("Revisão", 600));
    const LiveActivity* timer = f.timer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->source, "meeting");
    EXPECT_EQ(timer->symbol, "video.fill");
    EXPECT_EQ(timer->title, "Revisão");
    EXPECT_EQ(timer->detail, "Em reunião");
    EXPECT_EQ(timer->priority, 8);
    EXPECT_TRUE(timer->isCancellable);
    EXPECT_EQ(timer->startedAt, f.clock.now());
    EXPECT_TRUE(f.meetings.isTiming());

    f.clock.advance(899);
    EXPECT_NE(f.timer(), nullptr);
    f.clock.advance(1);
    EXPECT_EQ(f.timer(), nullptr);
    ASSERT_FALSE(f.activity.history().isEmpty());
    const ActivityEvent& summary = f.activity.history().front();
    EXPECT_EQ(summary.title, "Reunião: 15:00");
    EXPECT_EQ(summary.detail, "Revisão");
    EXPECT_EQ(summary.symbol, "video.fill");
    EXPECT_EQ(summary.style, FeedbackStyle::success);
    EXPECT_EQ(summary.source, "meeting");
}

TEST(MeetingActions, ATimerForAPastEventRunsOneMinute) {
    Fixture f;
    f.meetings.startTimer(f.event("Ontem", -3600));
    f.clock.advance(59);
    EXPECT_NE(f.timer(), nullptr);
    f.clock.advance(1);
    EXPECT_EQ(f.timer(), nullptr);
    EXPECT_EQ(f.activity.history().front().title, "Reunião: 1:00");
}

TEST(MeetingActions, ALaterTimerReplacesTheEarlierAndOnlyItsOwnEndEndsIt) {
    Fixture f;
    f.meetings.startTimer(f.event("Primeira", 0));  // would end in 300 s
    f.clock.advance(10);
    f.meetings.startTimer(f.event("Segunda", 600));  // ends in 900 s
    ASSERT_EQ(f.activity.live().size(), 1);
    EXPECT_EQ(f.timer()->title, "Segunda");
    f.clock.advance(300);
    EXPECT_NE(f.timer(), nullptr) << "the first timer's end leaves the second alone";
    f.clock.advance(600);
    EXPECT_EQ(f.timer(), nullptr);
    EXPECT_EQ(f.activity.history().front().detail, "Segunda");
}

TEST(MeetingActions, ACancelledTimerEndsWithoutASummaryAndItsEndDoesNothing) {
    Fixture f;
    f.meetings.startTimer(f.event("Revisão", 60));
    f.activity.cancel("meeting.timer");
    EXPECT_EQ(f.timer(), nullptr);
    f.clock.advance(3600);
    EXPECT_TRUE(f.activity.history().isEmpty());
    f.meetings.stopTimer();  // nothing running: nothing posted
    EXPECT_TRUE(f.activity.history().isEmpty());
}

TEST(MeetingActions, JoiningOpensTheMeetingThenTimesIt) {
    Fixture f;
    f.meetings.join(f.event("Daily", 900, QStringLiteral("https://meet.google.com/abc-defg-hij")));
    ASSERT_EQ(f.workspace.opened.size(), 1u);
    EXPECT_EQ(f.workspace.opened.front(), QUrl("https://meet.google.com/abc-defg-hij"));
    EXPECT_NE(f.timer(), nullptr);

    f.meetings.join(f.event("Sem link", 900));
    EXPECT_EQ(f.workspace.opened.size(), 1u);
    EXPECT_EQ(f.timer()->title, "Sem link");
}

TEST(MeetingActions, AMeetingWhoseAddressDidNotOpenGetsNoTimer) {
    Fixture f;
    f.meetings.join(f.event("Sala", 900, QStringLiteral("ftp://example.org/sala")));  // the desktop refuses it
    EXPECT_TRUE(f.workspace.opened.empty());
    EXPECT_EQ(f.timer(), nullptr);
}

TEST(MeetingActions, AMeetingNoteIsMadeOnceSelectedAndTheNotesOpened) {
    Fixture f;
    QStringList opened;
    QObject::connect(&f.meetings, &MeetingActions::openModuleRequested, [&opened](const QString& id) { opened << id; });
    const CalendarEvent event = f.event("Planejamento", 1800);

    f.meetings.meetingNote(event);  // no notes given: nothing made, nothing opened
    EXPECT_TRUE(opened.isEmpty());

    NotesStore notes(std::nullopt, std::nullopt, f.clock);
    MeetingActions meetings{f.activity, f.workspace, f.clock, &notes};
    QObject::connect(&meetings, &MeetingActions::openModuleRequested, [&opened](const QString& id) { opened << id; });
    meetings.meetingNote(event);
    ASSERT_EQ(notes.notes().size(), 1);
    const Note note = notes.notes().front();
    EXPECT_EQ(note.eventID, event.id);
    EXPECT_TRUE(note.text.startsWith("Reunião: Planejamento\n"));
    EXPECT_EQ(notes.pendingSelection(), note.id);
    EXPECT_EQ(opened, QStringList{"notes"});

    // The same event again finds its note rather than making a second.
    std::ignore = notes.consumeSelectionRequest();
    meetings.meetingNote(event);
    EXPECT_EQ(notes.notes().size(), 1);
    EXPECT_EQ(notes.pendingSelection(), note.id);
    EXPECT_EQ(opened, (QStringList{"notes", "notes"}));
}
