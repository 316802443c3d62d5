#pragma once

#include "platform/KeyMonitor.h"

namespace velto {

// Keys played by a test; handed out only while started.
class MemoryKeyMonitor final : public KeyMonitor {
    Q_OBJECT
public:
    using KeyMonitor::KeyMonitor;

    bool isAvailable() const override { return true; }
    bool start() override {
        m_running = true;
        return true;
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

    void press(quint32 keysym, quint32 keycode = 0) { send({true, keycode, keysym}); }
    void release(quint32 keysym, quint32 keycode = 0) { send({false, keycode, keysym}); }

private:
    void send(const KeyEvent& event) {
        if (m_running) Q_EMIT keyEvent(event);
    }
    bool m_running = false;
};

}  // namespace velto
