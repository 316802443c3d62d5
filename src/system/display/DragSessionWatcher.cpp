#include "system/display/DragSessionWatcher.h"

#include "platform/DragMonitor.h"

namespace velto {

void DragSessionWatcher::mouseDown() {
    m_baseline = m_monitor.changeCount();
    m_draggingContent = false;
}

bool DragSessionWatcher::mouseDragged() {
    if (m_draggingContent) return true;
    if (m_monitor.changeCount() == m_baseline) return false;
    m_draggingContent = offersContent(m_monitor.offeredTypes());
    return m_draggingContent;
}

bool DragSessionWatcher::mouseUp() {
    const bool was = m_draggingContent;
    m_draggingContent = false;
    return was;
}

}  // namespace velto
