#pragma once

#include <QString>

#include <expected>
#include <optional>

namespace velto::CapturesFolder {

// Why `path` may not hold screenshots and recordings, or none when it may. Refused: something
// that is not a folder, a folder of another user, a folder other users can reach and write (or,
// while it does not exist, a parent where they could make it first), and a folder below one they
// can reach and write without the sticky bit (they could rename it away). Reaching counts: a
// folder behind a parent others cannot enter (a removable disk under /media/<user>) is private
// whatever its own mode. A group of the user's own name (a private group) counts as the user.
// Blocking (it reads the folder and its parents).
std::optional<QString> refusal(const QString& path);

// Where captures go while the user chose none: "Velto Deck" in the pictures folder.
QString defaultPath();

// Where captures go: the folder the user chose (the settings' path), or the default while none is.
QString resolve(const QString& chosen);

// "A pasta das capturas “<path>” foi recusada: <reason>."
QString refusalText(const QString& path, const QString& reason);

// "Não foi possível criar a pasta das capturas “<path>”: <reason>."
QString notMadeText(const QString& path, const QString& reason);

// Makes the folder ready for a new file: refused as above, else made when it is missing, with
// mode 0700 (missing parents as any folder is made); an existing folder keeps its mode. Returns
// the text of the refusal, or notMadeText with the file system's refusal in our words
// (FileFailure::writeReason; the system's own words go to the log). Blocking.
std::expected<void, QString> prepare(const QString& path);

}  // namespace velto::CapturesFolder
