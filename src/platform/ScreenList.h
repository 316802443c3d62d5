#pragma once

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto {

// One screen as the platform layer reports it. Frames are in the model's global coordinates
// (points, origin at the bottom-left of the primary screen, y up). Linux reports no safe-area
// inset and no auxiliary areas beside a camera housing, so a screen record has none.
struct ScreenInfo {
    quint32 id = 0;        // display number: displayNumber(outputName), 0 when the screen has none
    QString name;          // for people: the monitor's model, else the output name
    QString outputName;    // the window system's name of the screen (RandR monitor/output); empty when none
    QRectF frame;
    QRectF visibleFrame;   // without panels and docks
    QRect nativeGeometry;  // window-system pixels, root coordinates (y down): window bounds compare with it
    bool isBuiltIn = false;
    bool isPrimary = false;

    bool operator==(const ScreenInfo&) const = default;
};

// A screen as the window system describes it, before conversion.
struct NativeScreen {
    QString outputName;         // empty when the screen has no output of its own
    QStringList connectors;     // the outputs that drive it; empty when unknown
    QString model;              // the name for people (monitor model); the output name when empty
    QRectF geometry;            // window-system coordinates in points (y down)
    QRectF availableGeometry;
    QRect nativeGeometry;
    bool isPrimary = false;
};

// FNV-1a (32-bit, offset basis 2166136261, prime 16777619) over the UTF-8 bytes of the output
// name; 0 for an empty name. A hash that happens to be 0 becomes 1, so 0 keeps meaning "none".
quint32 displayNumber(QStringView outputName);

// Built-in panels are driven by embedded connectors: eDP, LVDS, DSI.
bool isBuiltInConnector(QStringView connector);

// Screen records in the window system's order with the primary screen moved to the front (the
// first screen counts as primary when none is marked), frames converted to global coordinates.
std::vector<ScreenInfo> describeScreens(const std::vector<NativeScreen>& screens);

// The first screen containing the point. The left and top edges belong to a screen, the right
// and bottom edges do not, so a pointer pressed against the top of a screen is on it and a point
// on the border of two side-by-side screens is on the right one.
std::optional<ScreenInfo> screenContaining(const std::vector<ScreenInfo>& screens, QPointF globalPoint);

// The current screens and the pointer over them. Main thread.
class ScreenList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Read afresh on every call, primary first; empty when no screen is attached.
    virtual std::vector<ScreenInfo> screens() const = 0;
    // The pointer in global coordinates; none when it cannot be read.
    virtual std::optional<QPointF> pointerLocation() const = 0;

    std::optional<ScreenInfo> screenUnderPointer() const;
    std::optional<ScreenInfo> screen(quint32 id) const;

Q_SIGNALS:
    // A screen was added or removed, or one moved, resized or changed its usable area.
    void screensChanged();
};

}  // namespace velto
