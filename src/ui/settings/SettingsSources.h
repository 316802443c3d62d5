#pragma once

// What the settings window reads and calls, filled by the application: its stores and services,
// and the few acts that belong to the application itself (writing the stores, relaunching,
// re-checking the volume keys, the file choosers). The window never reaches the container.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto {

class ActivityCenter;
class AppCatalog;
class AppCommands;
class CalendarService;
class ContextService;
class MenuBarService;
class ProfileStore;
class ClipboardStore;
class DataProtectionStatus;
class JobCenter;
class ScreenRecorder;
class SystemNotifier;
class Workspace;
struct AppPaths;
class DesktopPreferences;
class HotKeyController;
class KeyMap;
class LaunchAtLoginService;
class MediaKeyInterceptor;
class ModuleRegistry;
class PermissionsCenter;
class ScreenList;
class SettingsStore;
class SoundPlayer;

struct SettingsSources {
    SettingsStore* settings = nullptr;
    HotKeyController* hotKeys = nullptr;
    LaunchAtLoginService* launchAtLogin = nullptr;
    MediaKeyInterceptor* mediaKeys = nullptr;
    PermissionsCenter* permissions = nullptr;
    DesktopPreferences* desktop = nullptr;
    ScreenList* screens = nullptr;       // none: no screen is listed
    ModuleRegistry* modules = nullptr;
    CalendarService* calendar = nullptr;  // none: the Agenda rows are left out
    SoundPlayer* sounds = nullptr;        // none: the desktop's bell
    KeyMap* keyMap = nullptr;
    AppCommands* commands = nullptr;
    SystemNotifier* notifier = nullptr;                   // none: no test notification
    const DataProtectionStatus* dataProtection = nullptr;  // none: the section is left out
    ClipboardStore* clipboard = nullptr;                  // none: the clipboard section is left out
    ActivityCenter* activity = nullptr;                   // none: the history section is left out
    const AppPaths* paths = nullptr;                      // none: no storage section
    JobCenter* jobs = nullptr;                            // work that cleaning caches must wait for
    ScreenRecorder* recorder = nullptr;                   // likewise
    Workspace* workspace = nullptr;                       // reveals folders, opens the licences
    AppCatalog* apps = nullptr;                           // names of ignored applications
    ProfileStore* profiles = nullptr;                     // none: no profile is edited
    ContextService* context = nullptr;                    // the application in front, icons
    MenuBarService* menus = nullptr;                      // whether keys and menus may be driven

    // The captures folder in use: the chosen one, else the default.
    std::function<QString()> capturesFolder;
    // Writes every debounced store now.
    std::function<void()> flush;
    // Starts a fresh instance once this one has ended, then quits.
    std::function<void()> relaunch;
    // Starts or stops the volume keys' interception as the settings say.
    std::function<void()> applyVolumeSettings;
    // The choosers; none when cancelled. Tests hand their own.
    std::function<std::optional<QString>(const QString& current)> chooseFolder;
    std::function<std::optional<QString>(const QString& suggestedName)> chooseExportFile;
    std::function<std::optional<QString>()> chooseImportFile;
    // The desktop id of an application the user picks; none when cancelled.
    std::function<std::optional<QString>()> chooseApp;
    // Builds the radial menu's pane, afresh at each selection; none: the entry stays empty.
    std::function<QWidget*()> makeRadialPane;
};

}  // namespace velto
