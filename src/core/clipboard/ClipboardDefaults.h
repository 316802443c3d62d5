#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velto::ClipboardDefaults {

// Applications in front of which nothing is recorded, by default: the password managers, by
// their macOS bundle identifiers and their desktop-file ids here. The setting
// clipboardIgnoredBundleIDs starts as this list.
const std::vector<QString>& ignoredBundleIDs();

// Clipboard types that mark a copy no history may keep: concealed, transient and generated
// content, 1Password's mark, and KeePassXC's password-manager hint. Matched exactly against the
// offered types. Fixed.
const QStringList& ignoredPasteboardTypes();

}  // namespace velto::ClipboardDefaults
