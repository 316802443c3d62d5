#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace velto {

struct ScreenInfo;
struct WindowInfo;

// What the full-screen decision needs of one on-screen window. Bounds are in the window list's
// coordinates (y down), the same space as the display bounds.
struct WindowDescription {
    std::optional<int> layer;
    std::optional<QRectF> bounds;
    qint64 ownerPid = 0;
    QString name;
    QString ownerName;
};

struct DisplayBounds {
    quint32 id = 0;
    QRectF bounds;            // y down, the windows' coordinates
    double notchHeight = 0;   // top inset of the screen's safe area
};

namespace fullscreen {

constexpr int normalWindowLayer = 0;
constexpr int mainMenuWindowLevel = 8;
constexpr int dockWindowLayer = 20;

// The displays on which another application shows a full-screen window: a window as wide as
// the display reaching its bottom and (within the notch) its top, together with either a
// window covering the whole display from its top or a menu-bar strip at its top-left corner.
// Windows of `ownPid` never count.
std::set<quint32> detect(const std::vector<WindowDescription>& windows, const std::vector<DisplayBounds>& displays,
                         qint64 ownPid);

// How a listed window enters the decision: none for windows that are not on screen and for the
// desktop; docks and panels get a layer of their own, every other window the normal layer.
std::optional<WindowDescription> describe(const WindowInfo& window);

// The displays' bounds in the window list's coordinates; Linux screens have no notch.
std::vector<DisplayBounds> displayBounds(const std::vector<ScreenInfo>& screens);

}  // namespace fullscreen

}  // namespace velto
