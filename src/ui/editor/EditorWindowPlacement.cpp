#include "ui/editor/EditorWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velto::editor_window {

void present(QWidget* window, QSize size) {
    window->resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace velto::editor_window
