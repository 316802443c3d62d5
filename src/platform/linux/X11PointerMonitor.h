#pragma once

#include "platform/PointerMonitor.h"

#include <memory>

namespace velto {

class XcbConnection;

// Raw XInput 2 events on the root window: they reach us whichever window has the pointer,
// also during another client's grab, and are never taken from their window. A raw move carries no
// place: the move the root receives gives it where no other client takes the moves (the desktop,
// our overlays); elsewhere the place is asked of the server.
class X11PointerMonitor final : public PointerMonitor {
    Q_OBJECT
public:
    explicit X11PointerMonitor(QObject* parent = nullptr);
    ~X11PointerMonitor() override;

    bool isAvailable() const override;
    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_token != 0; }
    std::optional<QPointF> pointerLocation() const override;
    Qt::MouseButtons heldButtons() const override;

private:
    void handle(const void* event);
    void flushMotion();
    void moved(std::optional<QPointF> location);
    QWindow* ownWindowUnderPointer(bool* leftHeld) const;

    std::shared_ptr<XcbConnection> m_x;
    uint8_t m_opcode = 0;
    bool m_available = false;
    int m_token = 0;
    bool m_leftHeld = false;
    bool m_motionPending = false;
    bool m_flushQueued = false;  // a raw move waits for the events read with it
    bool m_asking = false;  // a question of the pointer's place is on its way
    uint32_t m_askedAt = 0;  // that question's request number
    std::optional<QPointF> m_lastMoved;
};

}  // namespace velto
