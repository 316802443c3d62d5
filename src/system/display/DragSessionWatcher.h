#pragma once

#include <QtGlobal>

namespace velto {

class DragMonitor;

// Tells a drag that carries content (files, links or text) from other drags, one gesture at a
// time: the press sets a baseline of the drag selection's counter, the drags compare with it,
// the release answers and forgets. Main thread.
class DragSessionWatcher {
public:
    explicit DragSessionWatcher(DragMonitor& monitor) : m_monitor(monitor) {}

    bool isDraggingContent() const { return m_draggingContent; }

    void mouseDown();
    // Whether the drag under way carries content. A no is not kept: content put up later in the
    // same gesture is still found.
    bool mouseDragged();
    // Whether a content drag was under way; clears it.
    bool mouseUp();

private:
    DragMonitor& m_monitor;
    quint64 m_baseline = 0;
    bool m_draggingContent = false;
};

}  // namespace velto
