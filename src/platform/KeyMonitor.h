#pragma once

#include <QObject>
#include <QSet>

namespace velto {

// One key pressed or released on the keyboard, whichever application has the focus.
struct KeyEvent {
    bool pressed = true;
    quint32 keycode = 0;  // the window system's key code
    quint32 keysym = 0;   // what the key carries unshifted in the current layout (XK_Return, XK_a)
};

// Global key presses and releases, read as the keyboard sends them; nothing is consumed and the
// focused application still gets every key. Events arrive on the main thread.
class KeyMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    // Starting twice keeps one registration; false when the window system offers no monitor.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // For a monitor shared by several parts: each starts and stops it for itself, and it goes on
    // listening while any of them still does, so one part's stop never silences another.
    bool startFor(const void* user) {
        if (!start()) return false;
        m_users.insert(user);
        return true;
    }
    void stopFor(const void* user) {
        if (m_users.remove(user) && m_users.isEmpty()) stop();
    }

Q_SIGNALS:
    void keyEvent(const velto::KeyEvent& event);

private:
    QSet<const void*> m_users;
};

}  // namespace velto
