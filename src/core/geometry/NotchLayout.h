#pragma once

#include "core/geometry/NotchGeometry.h"
#include "core/geometry/PanelSize.h"
#include "core/geometry/Rect.h"
#include "core/state/NotchPresentation.h"

#include <optional>

namespace velto {

// Widths of the content shown left and right of the collapsed notch.
struct CollapsedSides {
    double left = 0;
    double right = 0;
    bool operator==(const CollapsedSides&) const = default;
};

// Everything the notch's outline depends on besides the presentation.
struct NotchLayoutContext {
    NotchMetrics metrics;
    PanelSize panelSize = PanelSize::regular;
    bool hasLiveActivity = false;  // running work or playing media beside the collapsed notch
    bool hasFeedback = false;      // a short result under the collapsed notch
    NonNotchStyle nonNotchStyle = NonNotchStyle::pill;
    bool hasHUD = false;           // the small volume indicator
    bool hasLargeHUD = false;      // the large volume indicator
    bool hasMailBanner = false;
    bool hasContextStrip = false;  // the preview carries the front application's tools
    std::optional<CollapsedSides> collapsedSides;
    std::optional<double> expandedContentWidth;  // what the selected module asks for

    NotchLayoutContext withLargeHUD(bool on) const;
    NotchLayoutContext withMailBanner(bool on) const;
    NotchLayoutContext withExpandedContentWidth(std::optional<double> width) const;

    bool operator==(const NotchLayoutContext&) const = default;
};

// The black outline of one presentation, hanging from the screen's top edge. The two top corners
// curve outward, so the drawn outline is wider than the body by twice the top radius.
struct NotchShapeSpec {
    Size coreSize;
    double topRadius = 0;
    double bottomRadius = 0;
    bool isVisible = true;
    double horizontalOffset = 0;  // shift of the outline's centre from the notch's centre, + is right

    double totalWidth() const { return coreSize.width + 2 * topRadius; }
    double height() const { return coreSize.height; }

    bool operator==(const NotchShapeSpec&) const = default;
};

// The outlines, the window canvas and the pointer zones of a notch window. Rectangles are in
// global coordinates with y up (Rect.h); widths are rounded half away from zero, canvas sizes up.
namespace NotchLayout {

inline constexpr double earWidth = 40;
inline constexpr double feedbackRowHeight = 34;
inline constexpr double hudRowHeight = 52;
inline constexpr double largeHUDHeight = 166;
inline constexpr double largeHUDWidth = 420;
inline constexpr double mailBannerHeight = 126;
inline constexpr double mailBannerWidth = 520;
inline constexpr double previewRowHeight = 54;
inline constexpr double dropResultHeight = 178;
inline constexpr double shadowPadding = 64;

NotchShapeSpec shape(const NotchPresentation& presentation, const NotchLayoutContext& context);

// The least width of the expanded panel: the notch plus 480, rounded.
double minimumExpandedWidth(double notchWidth);

// The window canvas holds every outline the context allows, whatever the presentation.
Size canvasSize(const NotchLayoutContext& context);
Rect canvasFrame(const NotchLayoutContext& context);

Rect shapeFrame(const NotchShapeSpec& shape, const NotchLayoutContext& context);

// Where the pointer counts as over the notch.
Rect hoverZone(const NotchPresentation& presentation, const NotchLayoutContext& context);
// Where the pointer must enter to count as hovering; narrower than the hover zone while the
// collapsed notch carries the mail banner (on every screen) or side content (beside a housing, and
// beside the virtual notch while its outline is the side band's), so the pointer can rest on
// those, and click them, without opening anything.
Rect hoverTriggerZone(const NotchPresentation& presentation, const NotchLayoutContext& context);
// Where a drag counts as aimed at the notch.
Rect dropZone(const NotchPresentation& presentation, const NotchLayoutContext& context);

}  // namespace NotchLayout
}  // namespace velto
