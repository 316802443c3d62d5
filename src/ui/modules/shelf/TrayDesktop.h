#pragma once

// What the drop tray and its forms ask of the desktop: the folder picker, the archive password
// prompt, the menu of paired devices, and the Desktop and Downloads folders. DesktopPrompts
// (FolderChooser.h) is the desktop's; tests give their own.

#include "platform/NearbySend.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velto {

class AppCommands;

class TrayDesktop {
public:
    virtual ~TrayDesktop() = default;

    // The folder picker with `prompt` on its accept button, opened at `near` (a file: its own
    // folder; empty: the home folder; kit::chooserFolder); none when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& prompt, const QString& near) = 0;
    // The archive password prompt ("Senha incorreta" when `wrong`); none when cancelled or empty.
    virtual std::optional<QString> askPassword(const QString& fileName, bool wrong) = 0;
    // The menu of paired devices when several take files; it keeps the panel of `commands` open
    // while it is up.
    virtual void chooseDevice(const QList<NearbySend::Device>& devices,
                              std::function<void(const NearbySend::Device&)> pick, AppCommands& commands) = 0;
    // The Desktop folder; none when it does not exist.
    virtual std::optional<QString> desktopFolder() const = 0;
    // The user's Downloads folder; none when the desktop names none.
    virtual std::optional<QString> downloadsFolder() const = 0;
};

}  // namespace velto
