#pragma once

#include "platform/WindowList.h"

namespace velto::test {

// An ordinary window on screen, as the window list has it.
inline WindowInfo window(quint32 id, qint64 pid, const QString& title, QRect bounds = {}, const QString& appID = {}) {
    WindowInfo w;
    w.id = id;
    w.pid = pid;
    w.title = title;
    w.bounds = bounds;
    w.applicationID = appID;
    w.isViewable = true;
    return w;
}

}  // namespace velto::test
