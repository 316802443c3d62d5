#pragma once

#include <QString>

#include <vector>

namespace velto {

// What a studio-mode recording keeps about the pointer and the keyboard. Times are seconds of
// recorded time (pauses left out); positions are normalised to the recorded area, x from its left
// edge, y from its top edge, so that 0…1 is inside it.
struct CursorSample {
    double t = 0;
    double x = 0;
    double y = 0;
    bool operator==(const CursorSample&) const = default;
};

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

// Every list in increasing time.
struct CursorTrack {
    std::vector<CursorSample> samples;
    std::vector<ClickEvent> clicks;
    std::vector<TrackKeyEvent> keys;
    bool operator==(const CursorTrack&) const = default;
};

}  // namespace velto
