#pragma once

// The page organiser's window: an ordinary application window, "Reorganizar — <name>", 860 × 620
// at first and at least 640 × 480, centred, in front. A PDF that cannot be opened or needs a
// password opens no window and posts "Não foi possível abrir o PDF". Every call opens a window of
// its own, even for a file already open; a window lives while it is open.
//
//   PDFOrganizerWindow::open(path, services.activity(), clock, services.settings(), services.desktop());

#include "ui/editor/PDFOrganizerView.h"

#include <QList>
#include <QString>

class QWidget;

namespace velto::PDFOrganizerWindow {

// The window opened, or none (the reason is posted in `activity`). The services outlive the windows.
QWidget* open(const QString& path, ActivityCenter& activity, Clock& clock, SettingsStore& settings,
              DesktopPreferences& desktop);

// The organiser windows open now.
QList<QWidget*> windows();

}  // namespace velto::PDFOrganizerWindow
