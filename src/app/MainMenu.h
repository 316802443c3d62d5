#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMenu;

namespace velto {

// The application's commands with their shortcuts. Linux has no global menu bar, and Qt runs an
// action's shortcut only while a visible widget carries the action, so this menu is never shown:
// each window of the application adds its actions (`window->addActions(menu->actions())` of the
// submenus) to get them. The edit commands act on the focused text field, the window commands on
// the active window.
std::unique_ptr<QMenu> buildMainMenu(std::function<void()> showSettings, std::function<void()> quit);

}  // namespace velto
