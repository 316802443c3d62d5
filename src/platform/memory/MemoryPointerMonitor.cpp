#include "platform/memory/MemoryPointerMonitor.h"

namespace velto {

void MemoryPointerMonitor::send(PointerEvent event) {
    event.location = m_location.value_or(QPointF());
    event.leftButtonHeld = m_held.testFlag(Qt::LeftButton);
    if (m_running) Q_EMIT pointerEvent(event);
}

void MemoryPointerMonitor::moveTo(QPointF location) {
    m_location = location;
    send({PointerEvent::Kind::moved, {}, Qt::NoButton, false, nullptr});
}

void MemoryPointerMonitor::press(Qt::MouseButton button, QWindow* window) {
    m_held |= button;
    send({PointerEvent::Kind::pressed, {}, button, false, window});
}

void MemoryPointerMonitor::release(Qt::MouseButton button) {
    m_held &= ~Qt::MouseButtons(button);
    send({PointerEvent::Kind::released, {}, button, false, nullptr});
}

}  // namespace velto
