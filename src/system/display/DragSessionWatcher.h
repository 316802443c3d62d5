#pragma once

#include <QtGlobal>

namespace velto {

class DragMonitor;

// What the drag under way is known to carry.
enum class DragOffer {
    none,     // no new drag since the press, or one whose types show no files, links or text
    unknown,  // a new drag whose types cannot be read: the drop target's own enter event decides
    content,  // files, links or text
};

// Tells a drag that carries content (files, links or text) from other drags, one gesture at a
// time: the press sets a baseline of the drag selection's counter, the drags compare with it,
// the release answers and forgets. Main thread.
class DragSessionWatcher {
public:
    explicit DragSessionWatcher(DragMonitor& monitor) : m_monitor(monitor) {}

    bool isDraggingContent() const { return m_draggingContent; }

    void mouseDown();
    // What the drag under way carries. Only a content answer is kept: content put up later in the
    // same gesture is still found, and types learnt later still decide an unknown drag.
    DragOffer mouseDragged();
    // Whether a drag that carried or may have carried content was under way; clears it.
    bool mouseUp();

private:
    DragMonitor& m_monitor;
    quint64 m_baseline = 0;
    bool m_draggingContent = false;
    bool m_seen = false;
};

}  // namespace velto
