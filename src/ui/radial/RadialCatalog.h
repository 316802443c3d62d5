#pragma once

// The actions a user can place on the radial menu, and the factory that turns one id into a live
// item read from the state of this moment (the clipboard's length, the desktop's toggles, the
// keyboard layouts, the player). The general ring and the user's ring are built from it; the
// file-manager ring shares its conversion item and its key sending. Main thread.
//
//   std::optional<RadialItem> item = RadialCatalog::item(QStringLiteral("darkMode"), services, std::nullopt);

#include "ui/radial/RadialItem.h"
#include "ui/radial/RadialServices.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <vector>

namespace velto {

struct Shortcut;

namespace RadialCatalog {

struct Entry {
    QString id;
    QString title;
    QString symbol;
    QString category;
};

// The 27 entries in their fixed order.
const std::vector<Entry>& entries();

// The entry's item built now; none for an id no entry has (exact, case-sensitive). `selection`:
// the file manager's selection, none while it has not been read.
std::optional<RadialItem> item(const QString& id, const RadialServices& services,
                               const std::optional<QList<QUrl>>& selection);

// "Converter": one child per writable image format when every file is an image, else disabled
// with why (`loading`: the selection is still being read).
RadialItem convertItem(const RadialFileServices& services, const QList<QUrl>& selection, bool loading);

// Types the combination into the application in front; nothing without one. A failure is reported
// as the toolbar reports its keys'.
void keystroke(const Shortcut& shortcut, const ToolbarServices& services);

// The file manager's id, which nothing here answers to (the selection is asked only for it).
inline const QString kFinderID = QStringLiteral("com.apple.finder");

}  // namespace RadialCatalog
}  // namespace velto
