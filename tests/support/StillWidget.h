#pragma once

#include "support/X11Client.h"

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

namespace velto::test {

// Waits until the widget has held its place on screen for a moment: a tab or key still sliding
// in with the panel would be missed by a click at where it was.
inline bool waitUntilStill(QWidget* widget, int heldMs = 150) {
    QRect last;
    QElapsedTimer held;
    return waitFor([&] {
        const QRect now(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (now != last || !held.isValid()) {
            last = now;
            held.start();
        }
        return widget->isVisible() && held.elapsed() >= heldMs;
    });
}

}  // namespace velto::test
