#include "system/display/DragSessionWatcher.h"

#include "platform/DragMonitor.h"

namespace velto {

void DragSessionWatcher::mouseDown() {
    m_baseline = m_monitor.changeCount();
    m_draggingContent = false;
    m_seen = false;
}

DragOffer DragSessionWatcher::mouseDragged() {
    if (m_draggingContent) return DragOffer::content;
    if (m_monitor.changeCount() == m_baseline) return DragOffer::none;
    // A source with three types or fewer lists them only in its messages to the window under the
    // pointer, and may not answer for its selection in time: no types is not no content.
    const QStringList types = m_monitor.offeredTypes();
    if (types.isEmpty()) {
        m_seen = true;
        return DragOffer::unknown;
    }
    m_draggingContent = offersContent(types);
    m_seen = m_seen || m_draggingContent;
    return m_draggingContent ? DragOffer::content : DragOffer::none;
}

bool DragSessionWatcher::mouseUp() {
    const bool was = m_seen;
    m_draggingContent = false;
    m_seen = false;
    return was;
}

}  // namespace velto
