#pragma once

#include "app/AppCommandCenter.h"
#include "core/persistence/AppPaths.h"
#include "core/persistence/StoreFile.h"
#include "core/settings/SettingsPane.h"
#include "app/PlatformServices.h"
#include "system/security/DataProtectionStatus.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

class Accessories;
class ActionCatalog;
class ActivityCenter;
class AudioService;
class CalendarService;
class CaptureDeviceActivity;
class ConnectivityService;
class LaunchAtLoginService;
class MediaKeyInterceptor;
class MeetingActions;
class PermissionsCenter;
class PowerInfo;
class SystemNotifier;
class AppUpdater;
class ArtworkFetcher;
class CameraService;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class GlobalHotKeyCenter;
class HotKeyController;
class JobCenter;
class MailBannerState;
class MailService;
class MediaService;
class ModuleRegistry;
class NotesStore;
class SettingsStore;
class ShelfStore;
class StudioStore;
class TimerCenter;
class VolumeHUDState;
struct NotchDependencies;

// Owns every store and service of the running application and decides where each keeps its data
// and whether it is sealed. Built once on the main thread; never torn down before the process ends.
class AppServices {
public:
    // Every store loads its file here; construction never fails. The services work over
    // `platform`: this desktop's at start-up, in-memory ones in tests and a self-check's private
    // container. Each of its parts must be given.
    AppServices(AppPaths paths, DataProtectionStatus protection, Clock& clock, PlatformServices platform);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const AppPaths& paths() const { return m_paths; }
    DesktopPreferences& desktop() const { return *m_platform.desktop; }
    Workspace& workspace() const { return *m_platform.workspace; }
    // None in a container built without one.
    TextRecognizer* textRecognizer() const { return m_platform.textRecognizer.get(); }
    Share& share() const { return *m_platform.share; }
    SoundPlayer& sounds() const { return *m_platform.sounds; }
    Pasteboard& pasteboard() const { return *m_platform.pasteboard; }
    const DataProtectionStatus& dataProtection() const { return m_dataProtection; }
    Clock& clock() const { return m_clock; }

    SettingsStore& settings() const { return *m_settings; }
    ActivityCenter& activity() const { return *m_activity; }
    ModuleRegistry& modules() const { return *m_modules; }
    ActionCatalog& actions() const { return *m_actions; }
    HotKeyController& hotKeys() const { return *m_hotKeys; }
    VolumeHUDState& volumeHUD() const { return *m_volumeHUD; }
    AppUpdater& updater() const { return *m_updater; }
    TimerCenter& timers() const { return *m_timers; }
    // The clipboard history, and the monitor that feeds it and copies entries back.
    ClipboardStore& clipboard() const { return *m_clipboard; }
    ClipboardMonitor& clipboardMonitor() const { return *m_clipboardMonitor; }
    JobCenter& jobs() const { return *m_jobs; }
    MailService& mail() const { return *m_mail; }
    MailBannerState& mailBanner() const { return *m_mailBanner; }
    NotesStore& notes() const { return *m_notes; }
    ShelfStore& shelf() const { return *m_shelf; }
    // The studio projects, in studio.json.
    StudioStore& studio() const { return *m_studio; }
    PermissionsCenter& permissions() const { return *m_permissions; }
    SystemNotifier& notifier() const { return *m_notifier; }
    LaunchAtLoginService& launchAtLogin() const { return *m_launchAtLogin; }
    AudioService& audio() const { return *m_audio; }
    MediaService& media() const { return *m_media; }
    CameraService& camera() const { return *m_camera; }
    ConnectivityService& connectivity() const { return *m_connectivity; }
    MediaKeyInterceptor& mediaKeys() const { return *m_mediaKeys; }
    // The readers the panel polls: the internal battery, accessories, recording and cameras.
    PowerInfo& power() const { return *m_power; }
    Accessories& accessories() const { return *m_accessories; }
    CaptureDeviceActivity& captureActivity() const { return *m_captureActivity; }
    // The agenda: the desktop's calendars and the subscribed feeds; the meeting timer.
    CalendarService& calendar() const { return *m_calendar; }
    MeetingActions& meetings() const { return *m_meetings; }
    // The application's commands; start-up and the service wiring bind them.
    AppCommandCenter& commands() const { return *m_commands; }

    // What every notch window takes of the container.
    NotchDependencies notchDependencies() const;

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

    // Writes the pending saves now, in the order settings, activity history, notes, clipboard.
    void flush();

    // A profile id handed from the Tools module to the Dazez Adezu pane; emptied by the pane.
    std::optional<QString> dazezAdezuFocusProfileID;

private:
    Clock& m_clock;
    const AppPaths m_paths;
    const DataProtectionStatus m_dataProtection;
    PlatformServices m_platform;
    std::unique_ptr<VolumeHUDState> m_volumeHUD;
    std::unique_ptr<MediaKeyInterceptor> m_mediaKeys;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<MailBannerState> m_mailBanner;
    std::unique_ptr<AppCommandCenter> m_commands;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ActivityCenter> m_activity;
    std::unique_ptr<PermissionsCenter> m_permissions;
    std::unique_ptr<SystemNotifier> m_notifier;
    std::unique_ptr<LaunchAtLoginService> m_launchAtLogin;
    std::unique_ptr<ModuleRegistry> m_modules;
    std::unique_ptr<ActionCatalog> m_actions;
    std::unique_ptr<GlobalHotKeyCenter> m_hotKeyCenter;
    std::unique_ptr<HotKeyController> m_hotKeys;
    std::unique_ptr<TimerCenter> m_timers;
    std::unique_ptr<CalendarService> m_calendar;
    std::unique_ptr<MeetingActions> m_meetings;
    std::unique_ptr<NotesStore> m_notes;
    std::unique_ptr<ClipboardStore> m_clipboard;
    std::unique_ptr<ClipboardMonitor> m_clipboardMonitor;
    std::unique_ptr<AudioService> m_audio;
    std::unique_ptr<ArtworkFetcher> m_artwork;
    std::unique_ptr<MediaService> m_media;
    std::unique_ptr<CameraService> m_camera;
    std::unique_ptr<ConnectivityService> m_connectivity;
    std::unique_ptr<PowerInfo> m_power;
    std::unique_ptr<Accessories> m_accessories;
    std::unique_ptr<CaptureDeviceActivity> m_captureActivity;
    std::unique_ptr<JobCenter> m_jobs;
    std::unique_ptr<MailService> m_mail;
    std::optional<QString> m_notchFolder;
    std::unique_ptr<ShelfStore> m_shelf;
    std::unique_ptr<StudioStore> m_studio;
    QUuid m_retentionObserver;
};

}  // namespace velto
