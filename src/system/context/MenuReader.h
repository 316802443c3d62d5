#pragma once

// Another application's menu bar read through the accessibility layer: its commands as a flat list
// in menu order, a command pressed by its title path, and the path of a chosen item. Runs on the
// accessibility thread (Accessibility::run); each read waits at most the menu time-out, 1.5 s.
//
// The bar is the one of the application's active window (else its first window on screen). Its
// entries hold their items either under one untitled menu object (Qt) or directly (GTK); both are
// walked. Every entry is read: the bars here have no system menu at their left end.

#include "core/context/MenuCommand.h"
#include "platform/Accessibility.h"

#include <optional>
#include <vector>

namespace velto::MenuReader {

inline constexpr size_t maxCommands = 1500;
// Top-level menus are depth 1; an item with a submenu at depth 3 is a command itself.
inline constexpr int maxDepth = 3;
// A chosen item's climb looks at no more elements than this.
inline constexpr int climbLimit = 8;

std::optional<AccessibleElement> menuBar(AccessibleTree& tree, qint64 pid);

// At most 1500 commands; untitled items (separators) left out; an empty list when the application
// has no reachable menu bar or does not answer.
std::vector<MenuCommand> read(AccessibleTree& tree, qint64 pid);

// Presses the first entry, then the first item at each level, whose title equals the path's
// (exactly, letter case counting), through the item's first action. False for an empty path, a
// missing bar or title, or a disabled item.
bool press(AccessibleTree& tree, const QStringList& path, qint64 pid);

// The titles from the menu-bar entry down to a chosen item; empty unless it holds two or more.
QStringList path(AccessibleTree& tree, const AccessibleElement& selected);

// Menu items and the entries and submenus that hold items.
bool isMenuItemRole(quint32 role);

}  // namespace velto::MenuReader
