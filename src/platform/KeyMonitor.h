#pragma once

#include "platform/SharedStart.h"

#include <QObject>

namespace velto {

// One key pressed or released on the keyboard, whichever application has the focus.
struct KeyEvent {
    bool pressed = true;
    quint32 keycode = 0;  // the window system's key code
    quint32 keysym = 0;   // what the key carries unshifted in the current layout (XK_Return, XK_a)
};

// Global key presses and releases, read as the keyboard sends them; nothing is consumed and the
// focused application still gets every key. Events arrive on the main thread.
class KeyMonitor : public QObject, public SharedStart {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void keyEvent(const velto::KeyEvent& event);

protected:
    // Through startFor() and stopFor() only. Starting twice keeps one registration; false when
    // the window system offers no monitor.
    bool start() override = 0;
    void stop() override = 0;
};

}  // namespace velto
