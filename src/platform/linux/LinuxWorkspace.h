#pragma once

#include "platform/Workspace.h"

namespace velto {

// The file manager through org.freedesktop.FileManager1.ShowItems on the session bus (the
// folder of the first file opened instead when no file manager answers), and files and
// addresses through the desktop's default applications (xdg-open's choices), and the freedesktop
// Trash (files/ and info/<name>.trashinfo in the Trash of the item's volume, the home Trash first);
// the settings are GNOME's settings tool, when it is installed.
//
// xdg-open is not waited for. What it and the application it starts write goes to the debug log
// only (it names every browser it looked for); when it ends without having opened anything,
// notOpened() tells so.
class LinuxWorkspace final : public Workspace {
public:
    using Workspace::Workspace;

    bool reveal(const QList<QUrl>& items) override;
    bool openItem(const QUrl& fileOrAddress) override;
    std::expected<QString, QString> trash(const QString& path) override;
    bool openSettings(const QString& panel) override;

private:
    // Hands `target` to xdg-open; `item` is what the user asked for (the file a folder is opened
    // for). False when there is no xdg-open; notOpened() comes then too.
    bool launch(const QUrl& target, Request request, const QUrl& item);
};

}  // namespace velto
