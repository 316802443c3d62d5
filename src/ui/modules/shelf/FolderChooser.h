#pragma once

// The two modal dialogs the notch opens: the folder picker (the tray's move, the forms'
// destination menu) and the archive password prompt (the extraction form). Both raise and
// activate themselves, since the notch's windows never take the keyboard. The caller keeps the
// notch open under them with a hold (AppCommands::holdOpenForSystemWindow) around the call.

#include "ui/modules/shelf/TrayDesktop.h"

#include <QString>

#include <optional>

namespace velto {

// The desktop's dialogs and folders, as the tray and its forms ask for them.
class DesktopPrompts final : public TrayDesktop {
public:
    std::optional<QString> chooseFolder(const QString& prompt, const QString& near) override;
    std::optional<QString> askPassword(const QString& fileName, bool wrong) override;
    // The menu at the pointer (NearbyDeviceMenu).
    void chooseDevice(const QList<NearbySend::Device>& devices, std::function<void(const NearbySend::Device&)> pick,
                      AppCommands& commands) override;
    // QStandardPaths' Desktop, when it is a folder.
    std::optional<QString> desktopFolder() const override;
    // QStandardPaths' first Downloads location.
    std::optional<QString> downloadsFolder() const override;
};

// The one the application hands to its trays and forms.
TrayDesktop& desktopPrompts();

}  // namespace velto

namespace velto::FolderChooser {

// A folder chosen by the user (folders only, new folders allowed, `prompt` on the accept button),
// the dialog opened at kit::chooserFolder(near); none when cancelled.
std::optional<QString> choose(const QString& prompt, const QString& near);

// The password for an archive: "“<fileName>” está protegido", or "Senha incorreta" after a wrong
// one; none when cancelled or left empty. Typed text comes back as typed. Never logged or kept.
std::optional<QString> askPassword(const QString& fileName, bool wrong);

// The dialog's texts, for tests.
QString passwordMessage(const QString& fileName, bool wrong);
inline const QString kPasswordInfo =
    QStringLiteral("Digite a senha para extrair. Ela é usada só nesta extração e não é guardada.");

}  // namespace velto::FolderChooser
