#pragma once

#include "platform/PointerMonitor.h"

namespace velto {

// Pointer events played by a test or a probe. Events are handed out only while started.
class MemoryPointerMonitor final : public PointerMonitor {
    Q_OBJECT
public:
    using PointerMonitor::PointerMonitor;

    bool isAvailable() const override { return true; }
    bool start() override {
        if (!m_running) ++m_starts;
        m_running = true;
        return true;
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    std::optional<QPointF> pointerLocation() const override { return m_location; }
    Qt::MouseButtons heldButtons() const override { return m_held; }

    // Moves the pointer and reports a move (a drag while the left button is held).
    void moveTo(QPointF location);
    void press(Qt::MouseButton button, QWindow* window = nullptr);
    void release(Qt::MouseButton button);
    // How many times start() actually registered.
    int starts() const { return m_starts; }

private:
    void send(PointerEvent event);

    bool m_running = false;
    Qt::MouseButtons m_held;
    int m_starts = 0;
    std::optional<QPointF> m_location;
};

}  // namespace velto
