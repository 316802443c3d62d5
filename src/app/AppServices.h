#pragma once

#include "app/AppCommandCenter.h"
#include "core/persistence/AppPaths.h"
#include "core/persistence/StoreFile.h"
#include "core/settings/SettingsPane.h"
#include "app/PlatformServices.h"
#include "system/security/DataProtectionStatus.h"
#include "ui/context/ToolbarServices.h"

#include <QDateTime>
#include <QFuture>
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
class DropStores;
class FavoriteApps;
class ContextService;
class KeystrokeSender;
class MenuBarService;
class LaunchAtLoginService;
class MediaKeyInterceptor;
class MeetingActions;
class PermissionsCenter;
class PowerInfo;
class SystemNotifier;
class AppUpdater;
class ApplicationFocus;
class CursorTracking;
class ArtworkFetcher;
class CameraService;
class CaptureActions;
class DesktopRecordingSources;
class Codecs;
class ScreenRecorder;
class CaptureStore;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class GlobalHotKeyCenter;
class HotKeyController;
class JobCenter;
class NearbySender;
class MailBannerState;
class MailService;
class MailAnnouncer;
class MediaService;
class ModuleRegistry;
class NotesStore;
class ProfileStore;
class SettingsStore;
class ShelfStore;
class StudioStore;
class StudioIntake;
class UnfinishedOutputs;
class TimerCenter;
class VolumeHUDState;
class TimerAnnouncer;
class OpenFailures;
class TaskReminders;
class EventAlerts;
class VolumeIndicator;
class ClipboardUpkeep;
class ShelfUpkeep;
class MenuLearning;
struct NotchDependencies;
struct ToolbarServices;
class SearchEngine;
class SmartContextSource;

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
    AudioPlayback& playback() const { return *m_platform.playback; }
    Pasteboard& pasteboard() const { return *m_platform.pasteboard; }
    // The keyboard layout; none when the platform gave none.
    KeyMap* keyMap() const { return m_platform.keyMap.get(); }
    // The installed applications (desktop entries), and the Home row's favourites among them.
    AppCatalog& apps() const { return *m_platform.apps; }
    FavoriteApps& favorites() const { return *m_favorites; }
    WindowList& windows() const { return *m_platform.windows; }
    Accessibility& accessibility() const { return *m_platform.accessibility; }
    SyntheticInput& input() const { return *m_platform.input; }
    ScreenGrabber* grabber() const { return m_platform.grabber.get(); }
    // The desktop's file index (none: the floating search walks the home folder).
    const std::shared_ptr<FileIndex>& fileIndex() const { return m_platform.fileIndex; }
    ScreenList& screens() const { return *m_platform.screens; }
    const DataProtectionStatus& dataProtection() const { return m_dataProtection; }
    Clock& clock() const { return m_clock; }

    SettingsStore& settings() const { return *m_settings; }
    ActivityCenter& activity() const { return *m_activity; }
    ModuleRegistry& modules() const { return *m_modules; }
    ActionCatalog& actions() const { return *m_actions; }
    HotKeyController& hotKeys() const { return *m_hotKeys; }
    // The global shortcuts' grabber: the time of the press being delivered.
    HotKeyGrabber& hotKeyGrabber() const { return *m_platform.hotKeys; }
    VolumeHUDState& volumeHUD() const { return *m_volumeHUD; }
    AppUpdater& updater() const { return *m_updater; }
    TimerCenter& timers() const { return *m_timers; }
    // The clipboard history, and the monitor that feeds it and copies entries back.
    ClipboardStore& clipboard() const { return *m_clipboard; }
    ClipboardMonitor& clipboardMonitor() const { return *m_clipboardMonitor; }
    JobCenter& jobs() const { return *m_jobs; }
    // Files to a nearby device over Bluetooth, as jobs.
    NearbySender& nearby() const { return *m_nearby; }
    MailService& mail() const { return *m_mail; }
    MailBannerState& mailBanner() const { return *m_mailBanner; }
    // New mail to the banner, failed mail actions to the notch.
    MailAnnouncer& mailAnnouncer() const { return *m_mailAnnouncer; }
    NotesStore& notes() const { return *m_notes; }
    ShelfStore& shelf() const { return *m_shelf; }
    // The screenshots and recordings made, in captures.json.
    CaptureStore& captures() const { return *m_captures; }
    // Screenshots, from every surface that offers one.
    CaptureActions& captureActions() const { return *m_captureActions; }
    // The format modules, each loaded on its first use.
    const Codecs& codecs() const { return *m_codecs; }
    // The screen recorder: one recording at a time, in segments joined at the stop.
    ScreenRecorder& recorder() const { return *m_recorder; }
    // The studio projects, in studio.json.
    StudioStore& studio() const { return *m_studio; }
    // Finished studio-mode recordings into projects of the studio.
    StudioIntake& studioIntake() const { return *m_studioIntake; }
    // The hidden joined movies and exports being written in the user's folders.
    UnfinishedOutputs& unfinishedOutputs() const { return *m_unfinished; }
    // Sweeps what an earlier run left of unfinished outputs, on a worker; the container waits for
    // it before it goes, as the sweep works on its store.
    void sweepUnfinishedOutputs(const QStringList& joinFolders);
    // When this container was made: what an earlier run left is older.
    const QDateTime& startedAt() const { return m_startedAt; }
    PermissionsCenter& permissions() const { return *m_permissions; }
    SystemNotifier& notifier() const { return *m_notifier; }
    // The rules that follow the services' changes, connected by the service wiring: finished
    // timers and task reminders told, the calendar's alerts, the volume indicator and keys, the
    // clipboard history's limits, the shelf's upkeep, the menu picks learnt and what the desktop
    // did not open.
    TimerAnnouncer& timerAnnouncer() const { return *m_timerAnnouncer; }
    TaskReminders& taskReminders() const { return *m_taskReminders; }
    EventAlerts& eventAlerts() const { return *m_eventAlerts; }
    VolumeIndicator& volumeIndicator() const { return *m_volumeIndicator; }
    ClipboardUpkeep& clipboardUpkeep() const { return *m_clipboardUpkeep; }
    ShelfUpkeep& shelfUpkeep() const { return *m_shelfUpkeep; }
    OpenFailures& openFailures() const { return *m_openFailures; }
    MenuLearning& menuLearning() const { return *m_menuLearning; }
    LaunchAtLoginService& launchAtLogin() const { return *m_launchAtLogin; }
    AudioService& audio() const { return *m_audio; }
    MediaService& media() const { return *m_media; }
    CameraService& camera() const { return *m_camera; }
    ConnectivityService& connectivity() const { return *m_connectivity; }
    // The user's toolbar profiles and the menu commands learned per application.
    ProfileStore& profiles() const { return *m_profiles; }
    MediaKeyInterceptor& mediaKeys() const { return *m_mediaKeys; }
    // The application in front and its web meeting; its menus; keys typed into it.
    ContextService& context() const { return *m_context; }
    MenuBarService& menus() const { return *m_menus; }
    KeystrokeSender& keystrokes() const { return *m_keystrokes; }
    // The design applications' scripts (none runs here).
    ScriptRunner& scripts() const { return *m_platform.scripts; }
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
    // What the toolbar's keys and tools drive.
    ToolbarServices toolbarServices() const;
    // What both search surfaces search: one engine, with one set of folded copies, for the container.
    SearchEngine& searchEngine() const { return *m_searchEngine; }
    // What only the radial menu reads of the desktop; none when the desktop offers no such service.
    KeyTap* keyTap() const { return m_platform.keyTap.get(); }
    PointerMonitor* pointerMonitor() const { return m_platform.pointer.get(); }
    DesktopControl* desktopControl() const { return m_platform.desktopControl.get(); }
    // The toolbar as the notch windows read it; it signals every change of the smart context.
    SmartContextSource& smartContext() const { return *m_smartContext; }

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

private:
    Clock& m_clock;
    std::unique_ptr<SearchEngine> m_searchEngine;
    const AppPaths m_paths;
    const QDateTime m_startedAt = QDateTime::currentDateTimeUtc();
    const DataProtectionStatus m_dataProtection;
    PlatformServices m_platform;
    std::unique_ptr<Codecs> m_codecs;
    std::unique_ptr<VolumeHUDState> m_volumeHUD;
    std::unique_ptr<MediaKeyInterceptor> m_mediaKeys;
    std::unique_ptr<ContextService> m_context;
    std::unique_ptr<SmartContextSource> m_smartContext;
    std::unique_ptr<MenuBarService> m_menus;
    std::unique_ptr<KeystrokeSender> m_keystrokes;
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
    std::unique_ptr<ProfileStore> m_profiles;
    std::unique_ptr<PowerInfo> m_power;
    std::unique_ptr<Accessories> m_accessories;
    std::unique_ptr<CaptureDeviceActivity> m_captureActivity;
    std::unique_ptr<FavoriteApps> m_favorites;
    std::unique_ptr<JobCenter> m_jobs;
    std::unique_ptr<NearbySender> m_nearby;
    std::unique_ptr<MailService> m_mail;
    std::unique_ptr<MailAnnouncer> m_mailAnnouncer;
    std::optional<QString> m_notchFolder;
    std::unique_ptr<ShelfStore> m_shelf;
    std::unique_ptr<DropStores> m_dropStores;
    std::unique_ptr<CaptureStore> m_captures;
    std::unique_ptr<UnfinishedOutputs> m_unfinished;
    QFuture<void> m_unfinishedSweep;
    std::unique_ptr<DesktopRecordingSources> m_recordingSources;
    std::unique_ptr<ScreenRecorder> m_recorder;
    std::unique_ptr<ApplicationFocus> m_keyboardFocus;
    std::unique_ptr<CursorTracking> m_cursorTracking;
    std::unique_ptr<CaptureActions> m_captureActions;
    std::unique_ptr<StudioStore> m_studio;
    std::unique_ptr<StudioIntake> m_studioIntake;
    QUuid m_retentionObserver;
    std::unique_ptr<TimerAnnouncer> m_timerAnnouncer;
    std::unique_ptr<TaskReminders> m_taskReminders;
    std::unique_ptr<OpenFailures> m_openFailures;
    std::unique_ptr<EventAlerts> m_eventAlerts;
    std::unique_ptr<VolumeIndicator> m_volumeIndicator;
    std::unique_ptr<ClipboardUpkeep> m_clipboardUpkeep;
    std::unique_ptr<ShelfUpkeep> m_shelfUpkeep;
    std::unique_ptr<MenuLearning> m_menuLearning;
};

}  // namespace velto
