#pragma once

// The annotation editor's window: an ordinary application window, "Editar — <name>", 980 × 700 at
// first and at least 720 × 520, centred, raised and activated. The picture is read off the main
// thread; a file that is no readable picture (or declares more pixels than the reader admits)
// opens no window and posts "Não foi possível abrir a imagem". Every call opens a window of its
// own; a window lives while it is open.
//
//   AnnotationEditorWindow::open(path, activity, captures, pasteboard, clock, settings, desktop);

#include "ui/editor/AnnotationEditorView.h"

#include <QList>
#include <QString>

namespace velto::AnnotationEditorWindow {

// Returns at once; the window (or the failure, posted in `activity`) follows once the picture is
// read. The services outlive the windows.
void open(const QString& path, ActivityCenter& activity, CaptureStore& captures, Pasteboard& pasteboard, Clock& clock,
          SettingsStore& settings, DesktopPreferences& desktop);

// The editor windows open now, in opening order.
QList<QWidget*> windows();

}  // namespace velto::AnnotationEditorWindow
