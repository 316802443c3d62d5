#pragma once

// The drop tray's menus and its actions column as plain lists: the Actions tile's menu, each
// item's context menu, and the column's rows. The views draw them (a QMenu with sections, a column
// of rows); tests read them.

#include "core/actions/DroppedItem.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace velto {

class TrayActions;

struct TrayMenuEntry {
    QString title;
    QString symbol;
    bool destructive = false;
    std::function<void()> action;
};

struct TrayMenuSection {
    std::optional<QString> header;
    std::vector<TrayMenuEntry> entries;
    // Set apart from the section before it by a divider (a section without header).
    bool divided = false;
};

using TrayMenu = std::vector<TrayMenuSection>;

struct TrayColumnRow {
    enum class Kind { action, header, share };
    Kind kind = Kind::action;
    QString title;
    QString symbol;
    std::function<void()> action;
};

namespace TrayMenus {

// The tools offered for the items (without zip) under their kind title; with files, the
// "Arquivo" section (ZIP, the further tools, Bluetooth, the Desktop) and the Trash.
TrayMenu actionsMenuItems(TrayActions& tray, const std::vector<DroppedItem>& items);
// One item's context menu: open and reveal for a file, the menu above for the item, and in the
// Shelf module the entry that takes it off the shelf.
TrayMenu actionsMenu(TrayActions& tray, const DroppedItem& item);
// The actions column for the tray's targets: the tools, the file section, "Compartilhar…".
std::vector<TrayColumnRow> actionsColumn(TrayActions& tray);

// Fills a menu with the sections (headers as section titles, destructive entries marked), each
// entry with its title as its accessible name.
void fill(QMenu& menu, const TrayMenu& content);

}  // namespace TrayMenus
}  // namespace velto
