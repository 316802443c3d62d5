#pragma once

#include "core/persistence/AppPaths.h"
#include "platform/HotKeyGrabber.h"
#include "system/security/DataProtectionStatus.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

class ActionCatalog;
class ActivityCenter;
class AppUpdater;
class Clock;
class GlobalHotKeyCenter;
class HotKeyController;
class JobCenter;
class ModuleRegistry;
class SettingsStore;
class VolumeHUDState;

// The panes of the settings window, stored by their case names.
enum class SettingsPane { general, appearance, displays, modules, dazezAdezu, radial, privacy, data, about };

namespace settingspane {
const std::array<SettingsPane, 9>& allCases();
QString rawValue(SettingsPane pane);
std::optional<SettingsPane> fromRawValue(const QString& raw);
}  // namespace settingspane

// Every file and folder that a store keeps in the support folder, and whether it is sealed.
enum class StoreFile {
    settings,
    activityHistory,
    timers,
    notes,
    clipboard,
    calendarSubscriptions,
    profiles,
    shelf,
    captures,
    mailAccounts,
    studio,
};

struct StoreFileEntry {
    StoreFile file;
    const char* name;  // inside the support folder
    bool isFolder;
    bool sealed;  // gets the data cipher when protection is enabled
};

// The application's on-disk layout, in one place.
const std::array<StoreFileEntry, 11>& storeFileTable();

// Owns every store and service of the running application and decides where each keeps its data
// and whether it is sealed. Built once on the main thread; never torn down before the process ends.
class AppServices {
public:
    // Every store loads its file here; construction never fails. The global shortcuts are grabbed
    // through `hotKeyGrabber`; without one they stay in memory (tests, self-checks).
    AppServices(AppPaths paths, DataProtectionStatus protection, Clock& clock,
                std::unique_ptr<HotKeyGrabber> hotKeyGrabber = nullptr);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const AppPaths& paths() const { return m_paths; }
    const DataProtectionStatus& dataProtection() const { return m_dataProtection; }
    Clock& clock() const { return m_clock; }

    SettingsStore& settings() const { return *m_settings; }
    ActivityCenter& activity() const { return *m_activity; }
    ModuleRegistry& modules() const { return *m_modules; }
    ActionCatalog& actions() const { return *m_actions; }
    HotKeyController& hotKeys() const { return *m_hotKeys; }
    VolumeHUDState& volumeHUD() const { return *m_volumeHUD; }
    AppUpdater& updater() const { return *m_updater; }
    JobCenter& jobs() const { return *m_jobs; }

    // Where a store keeps its data, and the cipher it gets: the data cipher for a sealed entry
    // while protection is enabled, none otherwise.
    QString location(StoreFile file) const;
    std::optional<DataCipher> cipherFor(StoreFile file) const;

    // The shelf's folder for files moved into the notch: "No Notch" in the home folder, only when
    // the support folder lies inside the home folder (a self-check's private container gets none).
    const std::optional<QString>& notchFolder() const { return m_notchFolder; }
    static std::optional<QString> notchFolderFor(const QString& support, const QString& home);

    // Where screenshots and recordings go: the setting when set, else Pictures + "Velto Deck".
    // Nothing is created.
    QString capturesFolder() const;

    // Writes the pending saves now, in the order settings, activity history.
    void flush();

    // A profile id handed from the Tools module to the Dazez Adezu pane; emptied by the pane.
    std::optional<QString> dazezAdezuFocusProfileID;

    // Bound after construction by start-up and the service wiring, each holding its target weakly.
    std::function<void(std::optional<SettingsPane>)> openSettings;
    std::function<void()> showNotch;
    std::function<void(const QString& moduleID)> openModule;
    std::function<bool()> isPanelOpen;
    std::function<void()> openSearch;
    std::function<void(const QList<QUrl>& files)> openFilesInNotch;
    std::function<void()> openRadial;

private:
    Clock& m_clock;
    const AppPaths m_paths;
    const DataProtectionStatus m_dataProtection;
    std::unique_ptr<VolumeHUDState> m_volumeHUD;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ActivityCenter> m_activity;
    std::unique_ptr<ModuleRegistry> m_modules;
    std::unique_ptr<ActionCatalog> m_actions;
    std::unique_ptr<HotKeyGrabber> m_hotKeyGrabber;
    std::unique_ptr<GlobalHotKeyCenter> m_hotKeyCenter;
    std::unique_ptr<HotKeyController> m_hotKeys;
    std::unique_ptr<JobCenter> m_jobs;
    std::optional<QString> m_notchFolder;
    QUuid m_retentionObserver;
};

}  // namespace velto
