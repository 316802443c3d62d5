#include "platform/memory/MemoryPointerMonitor.h"

namespace velto {

void MemoryPointerMonitor::send(PointerEvent event) {
    event.location = m_location.value_or(QPointF());
    event.leftButtonHeld = m_leftHeld;
    if (m_running) Q_EMIT pointerEvent(event);
}

void MemoryPointerMonitor::moveTo(QPointF location) {
    m_location = location;
    send({PointerEvent::Kind::moved, {}, Qt::NoButton, false, nullptr});
}

void MemoryPointerMonitor::press(Qt::MouseButton button, QWindow* window) {
    if (button == Qt::LeftButton) m_leftHeld = true;
    send({PointerEvent::Kind::pressed, {}, button, false, window});
}

void MemoryPointerMonitor::release(Qt::MouseButton button) {
    if (button == Qt::LeftButton) m_leftHeld = false;
    send({PointerEvent::Kind::released, {}, button, false, nullptr});
}

}  // namespace velto
