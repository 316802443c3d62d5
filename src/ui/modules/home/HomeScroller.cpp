#include "ui/modules/home/HomeScroller.h"

#include <algorithm>
#include <cmath>

namespace velto::home {

namespace {
// The kick an edge gives a travel to `target`, `size` points against it; 0 inside the range.
double edgeKick(double target, const ScrollBox& box, double size) {
    if (target < 0) return size;
    const double largest = box.largest();
    if (largest >= 0) return target > largest ? -size : 0;
    return target == 0 ? 0 : -size;  // nothing to scroll
}
}  // namespace

double clampPosition(double x, const ScrollBox& box) { return std::clamp(x, 0.0, std::max(0.0, box.largest())); }

double rubberBand(double excess, double clipWidth) {
    const double w = std::max(clipWidth, 1.0);
    double r = 1 - 1 / (std::abs(excess) * 0.55 / w + 1);
    if (excess < 0) r = -r;
    return w * r * -0.35;
}

ScrollStep drag(double start, double translation, const ScrollBox& box) {
    const double target = start - translation;
    double excess = target;
    if (target >= 0 && box.largest() >= 0) excess = std::max(0.0, target - box.largest());
    ScrollStep step;
    step.position = clampPosition(target, box);
    step.overscroll = rubberBand(excess, box.clipWidth);
    return step;
}

ScrollStep endDrag(double overscroll, double predicted, const ScrollBox& box) {
    ScrollStep step;
    if (overscroll != 0) {
        step.overscroll = overscroll;
        step.springBack = true;
        step.springResponse = 0.45;
        step.springDamping = 0.62;
        return step;
    }
    const double target = box.origin - 0.6 * predicted;
    step.position = clampPosition(target, box);
    step.animated = true;
    step.overscroll = edgeKick(target, box, 18);
    step.springBack = step.overscroll != 0;
    step.springDelay = 0.08;
    return step;
}

double predictedTravel(double velocity) { return velocity * 0.25; }

ScrollStep page(int direction, const ScrollBox& box) {
    const double target = box.origin + box.clipWidth * direction * 0.6;
    ScrollStep step;
    step.position = clampPosition(target, box);
    step.animated = true;
    if (edgeKick(target, box, 16) != 0) step.overscroll = direction < 0 ? 16 : -16;
    step.springBack = step.overscroll != 0;
    step.springDelay = 0.1;
    return step;
}

double scrollPhase(double cardLeft, double cardWidth, const ScrollBox& box) {
    const double left = cardLeft - box.origin;
    const double right = left + cardWidth;
    const double w = std::max(cardWidth, 1.0);
    if (left < 0) return std::max(-1.0, left / w);
    if (right > box.clipWidth) return std::min(1.0, (right - box.clipWidth) / w);
    return 0;
}

double phaseScale(double phase) { return 1 - 0.05 * std::abs(phase); }
double phaseOpacity(double phase) { return 1 - 0.35 * std::abs(phase); }

}  // namespace velto::home
