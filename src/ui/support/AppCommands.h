#pragma once

// The application's commands that views, modules and windows give without knowing who carries
// them out: the notch, the settings window, the search, the radial menu. One object implements
// them for the whole application and is handed to whatever needs it; a test hands its own.
//
//   commands.openSettings(SettingsPane::data);
//   if (!commands.isPanelOpen()) commands.showNotch();

#include "core/settings/SettingsPane.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace velto {

class AppCommands {
public:
    virtual ~AppCommands() = default;

    // Opens the settings window, on `pane` when one is given.
    virtual void openSettings(std::optional<SettingsPane> pane) = 0;
    // Opens the notch panel.
    virtual void showNotch() = 0;
    // Opens the panel on the module with that id.
    virtual void openModule(const QString& moduleID) = 0;
    // Whether any notch panel is open.
    virtual bool isPanelOpen() const = 0;
    virtual void openSearch() = 0;
    // Shows those files in the notch's drop tray.
    virtual void openFilesInNotch(const QList<QUrl>& files) = 0;
    // Opens the radial menu at the pointer.
    virtual void openRadial() = 0;
};

// Commands that do nothing, isPanelOpen answering false: what a view holds until it is given
// the application's (tests, the gallery).
AppCommands& noAppCommands();

}  // namespace velto
