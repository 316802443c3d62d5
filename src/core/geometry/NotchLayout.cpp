#include "core/geometry/NotchLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto {

NotchLayoutContext NotchLayoutContext::withLargeHUD(bool on) const {
    auto copy = *this;
    copy.hasLargeHUD = on;
    return copy;
}

NotchLayoutContext NotchLayoutContext::withMailBanner(bool on) const {
    auto copy = *this;
    copy.hasMailBanner = on;
    return copy;
}

NotchLayoutContext NotchLayoutContext::withExpandedContentWidth(std::optional<double> width) const {
    auto copy = *this;
    copy.expandedContentWidth = width;
    return copy;
}

namespace NotchLayout {

namespace {

using P = NotchPresentation;

// std::round rounds halves away from zero.
double rounded(double value) { return std::round(value); }

double notchWidth(const NotchLayoutContext& c) { return c.metrics.notchSize.width; }
double notchHeight(const NotchLayoutContext& c) { return c.metrics.notchSize.height; }

// The width the panel may take on this screen: the screen less its margins, never below the notch.
double availableWidth(const NotchLayoutContext& c) {
    const double available = c.metrics.screenFrame.width - 24 - 28;
    return std::max(available, notchWidth(c));
}

NotchShapeSpec make(double width, double height, double topRadius, double bottomRadius) {
    return {{rounded(width), height}, topRadius, bottomRadius, true, 0};
}

// The collapsed outline is the one of the content beside the notch (row 5 of the collapsed rows).
bool showsSideBand(const NotchLayoutContext& c) {
    return !c.hasLargeHUD && !c.hasHUD && !c.hasMailBanner && !c.hasFeedback && c.collapsedSides &&
           c.collapsedSides->left + c.collapsedSides->right > 0;
}

NotchShapeSpec collapsedShape(const NotchLayoutContext& c) {
    const double N = notchWidth(c), H = notchHeight(c), A = availableWidth(c);
    if (c.hasLargeHUD) return make(std::min(A, std::max(N + 80, largeHUDWidth)), H + largeHUDHeight, 10, 30);
    if (c.hasHUD) return make(std::min(A, std::max(N + 80 + 200, 500.0)), H + hudRowHeight, 8, 20);
    if (c.hasMailBanner) return make(std::min(A, std::max(N + 80, mailBannerWidth)), H + mailBannerHeight, 10, 26);
    if (c.hasFeedback) return make(std::min(A, std::max(N + 80, 300.0)), H + feedbackRowHeight, 8, 18);

    const double bottom = c.metrics.hasHardwareNotch ? 10 : std::min(H / 2, 12.0);
    if (c.collapsedSides && c.collapsedSides->left + c.collapsedSides->right > 0) {
        const double room = (A - N) / 2;
        const double left = std::min(room, c.collapsedSides->left);
        const double right = std::min(room, c.collapsedSides->right);
        auto spec = make(N + left + right, H, 6, bottom);
        // Unequal sides shift the outline towards the wider one.
        spec.horizontalOffset = rounded((right - left) / 2);
        return spec;
    }
    auto spec = make(c.hasLiveActivity ? std::min(A, N + 80) : std::min(A, N), H, 6, bottom);
    spec.isVisible = c.metrics.hasHardwareNotch || c.nonNotchStyle == NonNotchStyle::pill || c.hasLiveActivity;
    return spec;
}

NotchShapeSpec expandedShape(const NotchLayoutContext& c) {
    double target = expandedWidth(c.panelSize);
    if (c.expandedContentWidth)
        target = std::min(std::max(*c.expandedContentWidth, minimumExpandedWidth(notchWidth(c))), target);
    return make(std::min(availableWidth(c), target), notchHeight(c) + contentHeight(c.panelSize), 12, 28);
}

}  // namespace

double minimumExpandedWidth(double notchWidth) { return rounded(notchWidth + 480); }

NotchShapeSpec shape(const NotchPresentation& presentation, const NotchLayoutContext& c) {
    const double N = notchWidth(c), H = notchHeight(c), A = availableWidth(c);
    switch (presentation.kind()) {
    case P::Kind::collapsed:
        return collapsedShape(c);
    case P::Kind::preview:
        if (c.hasContextStrip) return make(std::min(A, std::max(N + 780, 960.0)), H + previewRowHeight, 10, 22);
        return make(std::min(A, std::max(N + 230, 420.0)), H + previewRowHeight, 10, 22);
    case P::Kind::expanded:
        return expandedShape(c);
    case P::Kind::contextual:
        if (presentation.context() == ContextKind::dropTarget)
            return expandedShape(c.withExpandedContentWidth(std::nullopt));
        return make(std::min(A, dropResultWidth(c.panelSize)), H + dropResultHeight, 12, 30);
    }
    return collapsedShape(c);
}

Size canvasSize(const NotchLayoutContext& c) {
    std::vector<NotchShapeSpec> shapes;
    shapes.reserve(8);

    auto busy = c;
    busy.hasLiveActivity = busy.hasFeedback = busy.hasHUD = busy.hasContextStrip = true;
    for (const auto& presentation : P::allCases) shapes.push_back(shape(presentation, busy));

    shapes.push_back(shape(P::collapsed(), c.withLargeHUD(true)));
    shapes.push_back(shape(P::collapsed(), c.withMailBanner(true)));

    // The widest side content the screen could ever carry.
    auto sides = c;
    sides.hasLiveActivity = true;
    sides.hasFeedback = false;
    sides.hasHUD = false;
    sides.hasContextStrip = true;
    const double side = (c.metrics.screenFrame.width - notchWidth(c)) / 2;
    sides.collapsedSides = CollapsedSides{side, side};
    shapes.push_back(shape(P::collapsed(), sides));

    double width = 0, height = 0;
    for (const auto& s : shapes) {
        width = std::max(width, s.coreSize.width + 2 * s.topRadius + 2 * std::abs(s.horizontalOffset));
        height = std::max(height, s.coreSize.height);
    }
    // The shadow needs room on both sides but only below: the outline hangs from the top edge.
    width = std::min(width + 2 * shadowPadding, c.metrics.screenFrame.width);
    return {std::ceil(width), std::ceil(height + shadowPadding)};
}

Rect canvasFrame(const NotchLayoutContext& c) {
    const Size size = canvasSize(c);
    const Rect& screen = c.metrics.screenFrame;
    double x = c.metrics.centerX - size.width / 2;
    if (x < screen.minX()) x = screen.minX();
    if (x > screen.maxX() - size.width) x = screen.maxX() - size.width;
    return {rounded(x), c.metrics.topY - size.height, size.width, size.height};
}

Rect shapeFrame(const NotchShapeSpec& s, const NotchLayoutContext& c) {
    return {c.metrics.centerX + s.horizontalOffset - s.totalWidth() / 2, c.metrics.topY - s.height(), s.totalWidth(),
            s.height()};
}

Rect hoverZone(const NotchPresentation& presentation, const NotchLayoutContext& c) {
    const NotchShapeSpec s = shape(presentation, c);
    const Rect f = shapeFrame(s, c);
    if (presentation.kind() != P::Kind::collapsed) return f.outset(6, 6);
    if (s.isVisible) {
        const double pad = c.metrics.hasHardwareNotch ? 4 : 10;
        return {f.x - pad, f.y - 6, f.width + 2 * pad, f.height + 6};
    }
    // Nothing drawn: a thin band at the top edge where the notch would be.
    const double N = notchWidth(c);
    return {c.metrics.centerX - N / 2, c.metrics.topY - 6, N, 6};
}

Rect hoverTriggerZone(const NotchPresentation& presentation, const NotchLayoutContext& c) {
    const Rect hover = hoverZone(presentation, c);
    if (presentation.kind() != P::Kind::collapsed) return hover;
    // Beside a housing the pointer rests on side content without opening the panel. The keys and
    // the chevron beside the virtual notch are buttons too: resting on one to click it must not
    // open the panel over it. The banner hangs below every notch, the virtual one too: pointing
    // at its buttons must not open it.
    const bool besideHousing = c.metrics.hasHardwareNotch && c.collapsedSides;
    if (!besideHousing && !showsSideBand(c) && !c.hasMailBanner) return hover;
    const double N = notchWidth(c), H = notchHeight(c);
    Rect trigger{c.metrics.centerX - (N + 8) / 2, hover.y, N + 8, hover.height};
    if (c.hasMailBanner) {
        trigger.y = c.metrics.topY - H - 6;
        trigger.height = H + 6;
    }
    return trigger;
}

Rect dropZone(const NotchPresentation& presentation, const NotchLayoutContext& c) {
    const Rect f = shapeFrame(shape(presentation, c), c);
    const auto kind = presentation.kind();
    // The small presentations get a generous catch area, mostly below, so a drag finds them.
    if (kind == P::Kind::collapsed || kind == P::Kind::preview) return {f.x - 80, f.y - 70, f.width + 160, f.height + 70};
    return f.outset(20, 20);
}

}  // namespace NotchLayout
}  // namespace velto
