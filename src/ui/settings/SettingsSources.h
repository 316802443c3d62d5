#pragma once

// What the settings window reads and calls, filled by the application: its stores and services,
// and the few acts that belong to the application itself (writing the stores, relaunching,
// re-checking the volume keys, the file choosers). The window never reaches the container.

#include <QString>

#include <functional>
#include <optional>

namespace velto {

class AppCommands;
class CalendarService;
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
};

}  // namespace velto
