#pragma once

// How an editor window comes up: at its first size, centred on the primary screen, in front and
// active (the application has no taskbar entry to bring it forward otherwise).

#include <QSize>

class QWidget;

namespace velto::editor_window {

void present(QWidget* window, QSize size);

}  // namespace velto::editor_window
