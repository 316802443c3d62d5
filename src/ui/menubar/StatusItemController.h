#pragma once

#include "ui/menubar/StatusMenu.h"

#include <QObject>

class QMenu;
class QSystemTrayIcon;

namespace velto {

class AppCommands;
class AppUpdater;
class CaptureActions;
class DesktopPreferences;
class HotKeyController;
class NotchCoordinator;
class SettingsStore;

// The icon in the desktop's status area (a StatusNotifierItem, or the older tray) with its menu.
// It follows the setting showMenuBarIcon and rebuilds the menu each time the menu opens. Without
// a status area on the desktop the icon simply does not show. Main thread only.
class StatusItemController : public QObject {
    Q_OBJECT
public:
    // `coordinator` may be none (tests without windows): the panel entries then do nothing.
    // The icon takes the colour of text on the desktop's panels, light or dark as `desktop` says.
    StatusItemController(SettingsStore& settings, HotKeyController& hotKeys, AppUpdater& updater,
                         AppCommands& commands, DesktopPreferences& desktop, NotchCoordinator* coordinator,
                         CaptureActions& captures, QObject* parent = nullptr);
    ~StatusItemController() override;

    // Creates the icon with a new, empty menu, or removes it.
    void apply(bool visible);
    // Empties the menu and fills it for the current state.
    void menuNeedsUpdate();

    QSystemTrayIcon* item() const { return m_item; }
    QMenu* menu() const;
    StatusMenuState currentState() const;

    void perform(StatusMenuAction action);

private:
    HotKeyController& m_hotKeys;
    AppUpdater& m_updater;
    AppCommands& m_commands;
    DesktopPreferences& m_desktop;
    NotchCoordinator* m_coordinator;
    CaptureActions& m_captures;
    QSystemTrayIcon* m_item = nullptr;  // a child of this controller
    QMenu* m_menu = nullptr;            // owned here: a menu takes no QObject parent of another kind
};

}  // namespace velto
