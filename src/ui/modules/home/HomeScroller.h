#pragma once

// The Home row's scrolling, as pure functions of positions and widths: the view holds the scroll
// area and the animations and asks these what to do. Positions are the scroll area's horizontal
// offset (0 at the start); `overscroll` is the rubber band's shift of the content (positive to
// the right).

#include <optional>

namespace velto::home {

struct ScrollBox {
    double origin = 0;         // the current offset
    double clipWidth = 0;      // the visible width
    double documentWidth = 0;  // the row's width
    double largest() const { return documentWidth - clipWidth; }
};

// What the view does after a gesture step: move to `position` (animated over 0.35 s ease-out
// when `animated`), and set the band to `overscroll` at once or let it spring back.
struct ScrollStep {
    std::optional<double> position;
    bool animated = false;
    double overscroll = 0;
    // The band springs back to 0 (after `springDelay` seconds) rather than staying put.
    bool springBack = false;
    double springDelay = 0;
    double springResponse = 0.5;
    double springDamping = 0.55;
};

// `x` held within [0, largest], largest never below 0.
double clampPosition(double x, const ScrollBox& box);

// The band for an excess beyond the scrollable range: approaches 0.35 × the clip width however
// far the pointer goes, against the pull.
double rubberBand(double excess, double clipWidth);

// A drag whose translation is `translation` since it began at `start`.
ScrollStep drag(double start, double translation, const ScrollBox& box);

// The release of a drag: with the band out, it only springs back; otherwise the position moves
// on by 0.6 × `predicted` (the travel still to come), bouncing 18 points at an edge it passes.
ScrollStep endDrag(double overscroll, double predicted, const ScrollBox& box);

// The travel a release still carries: its velocity over the last 100 ms × 0.25 s.
double predictedTravel(double velocity);

// Ctrl+←/→: 0.6 of the visible width towards `direction` (−1 start, +1 end), bouncing 16 points
// at an edge.
ScrollStep page(int direction, const ScrollBox& box);

// Where a card lies against the visible area: 0 fully in view, towards −1 as it leaves on the
// start side and +1 on the end side.
double scrollPhase(double cardLeft, double cardWidth, const ScrollBox& box);
// The card's scale and opacity for a phase.
double phaseScale(double phase);
double phaseOpacity(double phase);

}  // namespace velto::home
