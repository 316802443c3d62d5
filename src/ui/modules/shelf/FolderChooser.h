#pragma once

// The two modal dialogs the notch opens: the folder picker (the tray's move, the forms'
// destination menu) and the archive password prompt (the extraction form). Both raise and
// activate themselves, since the notch's windows never take the keyboard, and keep the notch open
// while they are up through `presenting` (the view model's isPresentingSystemUI), which they set
// before and clear after, whatever the outcome.

#include <QString>

#include <functional>
#include <optional>

namespace velto::FolderChooser {

using Presenting = std::function<void(bool)>;

// A folder chosen by the user (folders only, new folders allowed, `prompt` on the accept button);
// none when cancelled.
std::optional<QString> choose(const Presenting& presenting, const QString& prompt);

// The password for an archive: "“<fileName>” está protegido", or "Senha incorreta" after a wrong
// one; none when cancelled or left empty. Typed text comes back as typed. Never logged or kept.
std::optional<QString> askPassword(const Presenting& presenting, const QString& fileName, bool wrong);

// The dialog's texts, for tests.
QString passwordMessage(const QString& fileName, bool wrong);
inline const QString kPasswordInfo =
    QStringLiteral("Digite a senha para extrair. Ela é usada só nesta extração e não é guardada.");

}  // namespace velto::FolderChooser
