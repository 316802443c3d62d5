#pragma once

// A video meeting held in a browser tab, recognised from a window title, and the rule that follows
// it from one observation to the next. Pure; any thread.
//
//   auto meeting = WebMeeting::detect(title);             // {meet, "abc-defg-hij"} or none
//   auto decision = WebMeetingTracker::decide(signal, session, dismissed, clock.now());
//   if (decision.session) session = decision.session;     // start, keep and finish carry one

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace velto {

struct WebMeeting {
    enum class Service { meet, teams, zoom };

    Service service = Service::meet;
    // Meet: the meeting code in lower case; Teams and Zoom: the title without the service's suffix.
    QString name;

    // "Google Meet", "Microsoft Teams", "Zoom".
    static QString title(Service service);
    // The meeting a window title shows, or none.
    static std::optional<WebMeeting> detect(const QString& windowTitle);

    bool operator==(const WebMeeting&) const = default;
};

template <>
struct json::EnumTable<WebMeeting::Service> {
    static constexpr std::array<std::pair<WebMeeting::Service, std::string_view>, 3> entries{{
        {WebMeeting::Service::meet, "meet"},
        {WebMeeting::Service::teams, "teams"},
        {WebMeeting::Service::zoom, "zoom"},
    }};
};

namespace WebMeetingTracker {

// A meeting followed over time; a finished one may still resume.
struct Session {
    WebMeeting meeting;
    QDateTime started;
    QDateTime lastActive;  // the last moment the meeting was seen live
    bool ended = false;
    bool operator==(const Session&) const = default;
};

// What was seen at one moment.
struct Signal {
    // The meeting of the front browser's focused window.
    std::optional<WebMeeting> visible;
    // A meeting among all windows of the browser where one was last seen, in front or not.
    std::optional<WebMeeting> stillOpen;
    // A meeting uses the camera or the microphone.
    bool capturing = false;
};

struct Decision {
    enum class Kind { start, keep, finish, none };
    Kind kind = Kind::none;
    // The session the caller keeps: present for start, keep and finish.
    std::optional<Session> session;

    static Decision none() { return {}; }
    bool operator==(const Decision&) const = default;
};

// A meeting is live only while something captures: the visible one, else the open one; the
// dismissed meeting never is. A live meeting keeps its running session, resumes its ended one
// within 600 s (its start kept), or starts a new one; without one, a running session finishes
// once more than 20 s passed since it was last live.
Decision decide(const Signal& signal, const std::optional<Session>& session,
                const std::optional<WebMeeting>& dismissed, const QDateTime& now);

inline constexpr double kFinishAfter = 20;
inline constexpr double kResumeWithin = 600;

}  // namespace WebMeetingTracker

}  // namespace velto
