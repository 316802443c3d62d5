#pragma once

#include "platform/SharedStart.h"

#include <QObject>
#include <QPointF>

#include <optional>

class QWindow;

namespace velto {

// One thing the pointer did anywhere on screen.
struct PointerEvent {
    enum class Kind { moved, pressed, released };
    Kind kind = Kind::moved;
    // The pointer's location when the event is handed out, in global coordinates (y up).
    QPointF location;
    // The button pressed or released; Qt::NoButton for moves.
    Qt::MouseButton button = Qt::NoButton;
    // Whether the left button is held: a move with it held is a left-button drag.
    bool leftButtonHeld = false;
    // For presses: this application's own window under the pointer, if the press landed on one.
    QWindow* window = nullptr;
};

// Global pointer motion and button presses, in other applications and in our own windows.
// Nothing is consumed: every event still reaches its window. Events arrive on the main thread.
class PointerMonitor : public QObject, public SharedStart {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    virtual bool isRunning() const = 0;
    // The pointer now, in global coordinates; none when it cannot be read.
    virtual std::optional<QPointF> pointerLocation() const = 0;
    // The buttons held now (left, middle, right), asked of the window system whether or not the
    // monitor runs; none held when it cannot be read.
    virtual Qt::MouseButtons heldButtons() const = 0;

Q_SIGNALS:
    void pointerEvent(const velto::PointerEvent& event);

protected:
    // Through startFor() and stopFor() only. Starting twice keeps one registration; false when
    // the window system offers no monitor.
    bool start() override = 0;
    void stop() override = 0;
};

}  // namespace velto
