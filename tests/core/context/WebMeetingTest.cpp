// Meetings recognised in browser window titles, and the decisions that follow one over time.

#include "core/context/WebMeeting.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::WebMeetingTracker;

namespace {

using S = WebMeeting::Service;

const WebMeeting daily{S::zoom, "Daily call"};
const WebMeeting weekly{S::meet, "abc-defg-hij"};
const QDateTime t0(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

QDateTime at(double seconds) { return t0.addMSecs(qint64(seconds * 1000)); }

Signal live(const WebMeeting& m) { return Signal{m, std::nullopt, true}; }
const Signal nothing{};

}  // namespace

TEST(WebMeeting, TitlesAndWhatTheyShow) {
    const struct {
        const char* title;
        std::optional<WebMeeting> meeting;
    } cases[] = {
        {"Meet - abc-defg-hij", WebMeeting{S::meet, "abc-defg-hij"}},
        {"Google Meet: ABC-DEFG-HIJ", WebMeeting{S::meet, "abc-defg-hij"}},
        {"  meet – xyz-abcd-efg e mais  \n", WebMeeting{S::meet, "xyz-abcd-efg"}},
        {"abc-defg-hij", std::nullopt},
        {"Meet - abcd-efgh-ijk", std::nullopt},
        // An accented letter is part of the word: no boundary before the code.
        {"Meet - éabc-defg-hij", std::nullopt},
        {"Reunião semanal | Microsoft Teams", WebMeeting{S::teams, "Reunião semanal"}},
        {"Weekly sync | Microsoft Teams", std::nullopt},
        {"Chamada - Microsoft Teams", WebMeeting{S::teams, "Chamada"}},
        // Stripping is case-sensitive.
        {"Reunião | microsoft teams", WebMeeting{S::teams, "Reunião | microsoft teams"}},
        // Teams before Zoom.
        {"Zoom meeting review | Microsoft Teams", WebMeeting{S::teams, "Zoom meeting review"}},
        {"Zoom Meeting", WebMeeting{S::zoom, "Zoom Meeting"}},
        {"Daily call - Zoom", WebMeeting{S::zoom, "Daily call"}},
        {"Llamada | Zoom", WebMeeting{S::zoom, "Llamada"}},
        // The suffixes are cut in their order: "- Zoom", then "| Zoom".
        {"Reunión semanal - Zoom | Zoom", WebMeeting{S::zoom, "Reunión semanal - Zoom"}},
        {"Reunión semanal | Zoom - Zoom", WebMeeting{S::zoom, "Reunión semanal | Zoom"}},
        {"Recall notes - Zoom", WebMeeting{S::zoom, "Recall notes"}},
        {"Join our meeting: zoom.us/j/123456", std::nullopt},
        {"Join our meeting: zoom.us", WebMeeting{S::zoom, "Join our meeting: zoom.us"}},
        {"Zoom - Home", std::nullopt},
        {" \n\t\n ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WebMeeting::detect(QString::fromUtf8(c.title)), c.meeting) << c.title;
    EXPECT_EQ(WebMeeting::title(S::meet), "Google Meet");
    EXPECT_EQ(WebMeeting::title(S::teams), "Microsoft Teams");
    EXPECT_EQ(WebMeeting::title(S::zoom), "Zoom");
}

TEST(WebMeetingTracker, ALiveMeetingStartsAndKeepsItsSession) {
    const Decision first = decide(live(daily), std::nullopt, std::nullopt, at(0));
    EXPECT_EQ(first, (Decision{Decision::Kind::start, Session{daily, at(0), at(0), false}}));
    const Decision second = decide(live(daily), first.session, std::nullopt, at(3));
    EXPECT_EQ(second, (Decision{Decision::Kind::keep, Session{daily, at(0), at(3), false}}));
    // Another meeting replaces the session without a finish.
    EXPECT_EQ(decide(live(weekly), second.session, std::nullopt, at(6)),
              (Decision{Decision::Kind::start, Session{weekly, at(6), at(6), false}}));
    // Open in another window while the user works elsewhere, and capturing: still live.
    EXPECT_EQ(decide(Signal{std::nullopt, daily, true}, second.session, std::nullopt, at(9)).kind, Decision::Kind::keep);
    // The visible one wins over the open one.
    EXPECT_EQ(decide(Signal{weekly, daily, true}, second.session, std::nullopt, at(9)).session->meeting, weekly);
}

TEST(WebMeetingTracker, WithoutCaptureNothingIsLiveAndASessionFinishesJustAfterTwentySeconds) {
    const Session running{daily, at(0), at(100), false};
    const Signal lobby{daily, daily, false};
    EXPECT_EQ(decide(lobby, std::nullopt, std::nullopt, at(100)), Decision::none());
    EXPECT_EQ(decide(lobby, running, std::nullopt, at(120)), Decision::none());
    Session ended = running;
    ended.ended = true;
    EXPECT_EQ(decide(lobby, running, std::nullopt, at(120.001)), (Decision{Decision::Kind::finish, ended}));
    EXPECT_EQ(decide(nothing, running, std::nullopt, at(500)), (Decision{Decision::Kind::finish, ended}));
    // An ended session is not finished again.
    EXPECT_EQ(decide(nothing, ended, std::nullopt, at(500)), Decision::none());
}

TEST(WebMeetingTracker, AnEndedSessionResumesWithinSixHundredSeconds) {
    const Session ended{daily, at(0), at(100), true};
    EXPECT_EQ(decide(live(daily), ended, std::nullopt, at(699)),
              (Decision{Decision::Kind::start, Session{daily, at(0), at(699), false}}));
    EXPECT_EQ(decide(live(daily), ended, std::nullopt, at(700)),
              (Decision{Decision::Kind::start, Session{daily, at(700), at(700), false}}));
    EXPECT_EQ(decide(live(weekly), ended, std::nullopt, at(200)),
              (Decision{Decision::Kind::start, Session{weekly, at(200), at(200), false}}));
}

TEST(WebMeetingTracker, TheDismissedMeetingIsNeverLive) {
    EXPECT_EQ(decide(live(daily), std::nullopt, daily, at(0)), Decision::none());
    const Session running{daily, at(0), at(10), false};
    EXPECT_EQ(decide(live(daily), running, daily, at(30)), Decision::none());
    EXPECT_EQ(decide(live(daily), running, daily, at(31)).kind, Decision::Kind::finish);
    // Another meeting is live whatever was dismissed.
    EXPECT_EQ(decide(live(weekly), running, daily, at(31)).kind, Decision::Kind::start);
    // Dismissed means the same service and name.
    EXPECT_EQ(decide(live(daily), running, WebMeeting{S::teams, "Daily call"}, at(31)).kind, Decision::Kind::keep);
}
