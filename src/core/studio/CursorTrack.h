#pragma once

// What a studio-mode recording keeps of the pointer and the keyboard, beside the video. Times are
// seconds of recorded time (pauses left out); positions are normalised to the recorded area, x
// from its left edge, y from its top edge, so that 0…1 is inside it (outside while the pointer was
// outside the area; clicks lie within -0.02…1.02).
//
//   CursorTrack track = tracker.stop();             // filled by the cursor tracker
//   SharedTrack shared(std::move(track));           // what a project holds: made once, never changed
//   std::optional<Point> at = shared->position(2.5);

#include "core/geometry/Rect.h"
#include "core/persistence/JsonCoding.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

struct CursorSample {
    double t = 0;
    double x = 0;
    double y = 0;
    bool operator==(const CursorSample&) const = default;
};

// One mouse-button press; `isRight` for the secondary button.
struct ClickEvent {
    double t = 0;
    double x = 0;
    double y = 0;
    bool isRight = false;
    bool operator==(const ClickEvent&) const = default;
};

// A key combination: its badge label, the held modifiers' symbols in the order ⌃ ⌥ ⇧ ⌘, then the
// key's name ("⌘C", "⌃Espaço"). This is the stored form of a project's track (⌘ is Super, ⌥ Alt,
// ⌃ Ctrl); what the studio draws for the user is written the Linux way ("Super+C", "Ctrl+Espaço").
struct TrackKeyEvent {
    double t = 0;
    QString label;
    bool operator==(const TrackKeyEvent&) const = default;
};

// A stored badge label as the user reads it: "⌃⌥←" is "Ctrl+Alt+←", "⌘C" "Super+C".
QString shownKeyLabel(const QString& storedLabel);

// Every list in increasing time; any of them may be empty (a video recorded without tracking).
struct CursorTrack {
    std::vector<CursorSample> samples;
    std::vector<ClickEvent> clicks;
    std::vector<TrackKeyEvent> keys;

    // The pointer at time `t`, interpolated between the two samples around it (the first sample's
    // point before it, the last one's from it on); none without samples.
    std::optional<Point> position(double t) const;

    // Whether every time and position is a finite number.
    bool isFinite() const;
    // The track without the samples and events that carry a number that is not finite.
    CursorTrack finite() const;

    bool operator==(const CursorTrack&) const = default;
};

// A recorded track held by a project. A track is never edited, so every copy of a project (undo
// steps, renderers, an export) shares one; the samples are copied only when a track is made.
// What enters here is finite: samples and events with a number that is not finite are left out,
// so that they can neither derail the planner nor stop the projects' file from being written.
class SharedTrack {
public:
    // The empty track.
    SharedTrack();
    SharedTrack(CursorTrack track);  // NOLINT: a track converts to its shared form

    const CursorTrack& operator*() const { return *m_track; }
    const CursorTrack* operator->() const { return m_track.get(); }
    const CursorTrack& get() const { return *m_track; }

    // Equal tracks, whether shared or not.
    bool operator==(const SharedTrack& other) const {
        return m_track == other.m_track || *m_track == *other.m_track;
    }

private:
    std::shared_ptr<const CursorTrack> m_track;
};

// Keys "t", "x", "y" (and "isRight", "label"), all required. A number that is not finite is
// written as 0.
Json toJson(const CursorSample& sample);
void fromJson(const Json& j, CursorSample& sample);
Json toJson(const ClickEvent& click);
void fromJson(const Json& j, ClickEvent& click);
Json toJson(const TrackKeyEvent& key);
void fromJson(const Json& j, TrackKeyEvent& key);
// Keys "clicks", "keys", "samples", all required.
Json toJson(const CursorTrack& track);
void fromJson(const Json& j, CursorTrack& track);
Json toJson(const SharedTrack& track);
void fromJson(const Json& j, SharedTrack& track);

}  // namespace velto
